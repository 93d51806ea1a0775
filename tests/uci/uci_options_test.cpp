// The UCI option table: the option lines and "setoption" served from the rows, for every type,
// and the engine's own rows where they do more than keep a value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/standard_streams.h"
#include "uci/uci.h"

namespace korvel {
namespace {

// What the rows of the test table set.
struct TestSettings {
  // These initial values are also what a designated initialiser leaves in the fields it does not
  // name: {.Lines = 12} still has Size 8 and Flag false. The expected settings in the tests rely
  // on that.
  long long Lines = 1;
  long long Size = 8;
  bool Flag = false;
  // A count rather than a flag, so that a button set off twice by one command would show.
  int Presses = 0;
  ShortText BookFile;
  bool HiddenOffered = false;
};
// Global because the option rows' functions capture nothing and can reach the settings only this
// way. Each test that uses the test table assigns it first, so nothing carries over from another
// test.
TestSettings Settings;

UciOptionValue Number(long long number) { return {.Number = number}; }

// One row for each kind of behaviour: a spin that refuses numbers out of range, a spin that clamps
// them, a check, a button, a string whose setter may refuse, and a row that is offered only on
// demand.
constexpr UciOption TestOptions[] = {
    {.Name = "Lines",
     .Type = UciOptionType::Spin,
     .Min = 1,
     .Max = 500,
     .Current = [] { return Number(Settings.Lines); },
     .Set =
         [](const UciOptionValue& value) {
           // Stores whatever arrives. The test that sends 0 expects a refusal and Lines still at
           // 1, so the range has to be checked before this setter is called.
           Settings.Lines = value.Number;
           return true;
         }},
    {.Name = "Size",
     .Type = UciOptionType::Spin,
     .Min = 4,
     .Max = 64,
     .ClampToRange = true,
     .Current = [] { return Number(Settings.Size); },
     .Set =
         [](const UciOptionValue& value) {
           // The number must already be clamped when it gets here: 100 is expected to be stored as
           // 64 and -3 as 4, with no info string.
           Settings.Size = value.Number;
           return true;
         }},
    {.Name = "Flag",
     .Type = UciOptionType::Check,
     .Current = [] { return UciOptionValue{.On = Settings.Flag}; },
     .Set =
         [](const UciOptionValue& value) {
           Settings.Flag = value.On;
           return true;
         }},
    {.Name = "Press",
     .Type = UciOptionType::Button,
     .Set =
         [](const UciOptionValue&) {
           // The value is ignored, so "setoption name press value now" counts as one press just
           // like the form without a value.
           ++Settings.Presses;
           return true;
         }},
    // Refuses one name of its own, as a setter that checks its value does.
    {.Name = "Book File",
     .Type = UciOptionType::String,
     .Current = [] { return UciOptionValue{.Text = Settings.BookFile}; },
     .Set =
         [](const UciOptionValue& value) {
           if (value.Text == "missing.bin") {
             // The setter gives its own reason and returns false. The test expects exactly this
             // one line, so the caller must pass the refusal on without adding a message of its
             // own.
             SendLine("info string Book File: no such file");
             return false;
           }
           Settings.BookFile = value.Text;
           return true;
         }},
    {.Name = "Hidden",
     .Type = UciOptionType::Check,
     .Current = [] { return UciOptionValue{}; },
     .Offered = [] { return Settings.HiddenOffered; }},
};

TEST(UciOptionsTest, OptionLinesShowEachTypeWithTheSettingAsDefault) {
  Settings = {};
  const std::vector<std::string> expected = {
      "option name Lines type spin default 1 min 1 max 500",
      "option name Size type spin default 8 min 4 max 64",
      "option name Flag type check default false",
      "option name Press type button",
      "option name Book File type string default <empty>",
  };
  // The whole list is compared, so order and count matter too. Hidden is absent because
  // HiddenOffered is false, and the button shows no default.
  EXPECT_EQ(CatchStandardOutput([] { SendOptionLines(TestOptions); }), expected);
  // Size is not named and falls back to 8. The table itself stays the same, so the new defaults
  // can appear only if each line asks its row for the current value when it is sent.
  Settings = {.Lines = 3, .Flag = true, .BookFile = "a b.bin", .HiddenOffered = true};
  const std::vector<std::string> changed = {
      "option name Lines type spin default 3 min 1 max 500",
      "option name Size type spin default 8 min 4 max 64",
      "option name Flag type check default true",
      "option name Press type button",
      "option name Book File type string default a b.bin",
      "option name Hidden type check default false",
  };
  EXPECT_EQ(CatchStandardOutput([] { SendOptionLines(TestOptions); }), changed);
}

TEST(UciOptionsTest, SetOptionReadsTheValueForTheTypeAndRefusesTheRest) {
  struct Case {
    const char* line;
    bool accepted;
    // Without the leading "info string ", which the loop puts in front before comparing.
    const char* infoString;  // "" for none
    // A refused line names only BookFile here, which says that nothing changed. The two clearing
    // lines and "<empty>" expect {}, where BookFile is empty as well.
    TestSettings after;      // from the settings {Lines 1, Size 8, BookFile "old.bin"}
  } cases[] = {
      {"setoption name Lines value 12", true, "", {.Lines = 12, .BookFile = "old.bin"}},
      {"setoption name lines value +500", true, "", {.Lines = 500, .BookFile = "old.bin"}},
      {"setoption name Lines value 0",
       false,
       "Lines: 0 is outside 1..500",
       {.BookFile = "old.bin"}},
      {"setoption name Lines value 7x",
       false,
       "unknown option or value: Lines value 7x",
       {.BookFile = "old.bin"}},
      {"setoption name Lines", false, "unknown option or value: Lines", {.BookFile = "old.bin"}},
      {"setoption name Size value 100", true, "", {.Size = 64, .BookFile = "old.bin"}},
      {"setoption name SIZE value -3", true, "", {.Size = 4, .BookFile = "old.bin"}},
      {"setoption name Flag value TRUE", true, "", {.Flag = true, .BookFile = "old.bin"}},
      {"setoption name Flag value yes",
       false,
       "unknown option or value: Flag value yes",
       {.BookFile = "old.bin"}},
      {"setoption name Press", true, "", {.Presses = 1, .BookFile = "old.bin"}},
      {"setoption name press value now", true, "", {.Presses = 1, .BookFile = "old.bin"}},
      // A string keeps its case and inner blanks; "<empty>" and no value both empty it.
      {"setoption name book file value  My Books/Open.bin ",
       true,
       "",
       {.BookFile = "My Books/Open.bin"}},
      {"setoption name Book File value <empty>", true, "", {}},
      {"setoption name Book File", true, "", {}},
      {"setoption name Book File value missing.bin",
       false,
       "Book File: no such file",
       {.BookFile = "old.bin"}},
      {"setoption name Hidden value true",
       false,
       "unknown option or value: Hidden value true",
       {.BookFile = "old.bin"}},
      {"setoption name Contempt value 10",
       false,
       "unknown option or value: Contempt value 10",
       {.BookFile = "old.bin"}},
      {"setoption name", false, "setoption without a name", {.BookFile = "old.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Reset for each case, so the rows do not depend on their order. The book name starts
    // non-empty because otherwise clearing it could not be seen.
    Settings = {.BookFile = "old.bin"};
    // Set from inside the lambda, as CatchStandardOutput returns the lines caught and not the
    // action's result.
    bool accepted = false;
    const std::vector<std::string> lines =
        CatchStandardOutput([&] { accepted = SetOptionIn(TestOptions, c.line); });
    EXPECT_EQ(accepted, c.accepted);
    // An empty infoString becomes an empty list, so an accepted option must print nothing at all.
    const std::vector<std::string> info =
        *c.infoString ? std::vector<std::string>{std::string("info string ") + c.infoString}
                      : std::vector<std::string>{};
    EXPECT_EQ(lines, info);
    EXPECT_EQ(Settings.Lines, c.after.Lines);
    EXPECT_EQ(Settings.Size, c.after.Size);
    EXPECT_EQ(Settings.Flag, c.after.Flag);
    EXPECT_EQ(Settings.Presses, c.after.Presses);
    EXPECT_EQ(Settings.BookFile, c.after.BookFile);
  }
}

// The engine's rows: Hash resizes the tables to what fits (any number taken), Threads takes 1 up
// to the machine's threads and refuses the rest, and FastKorvel has no search switch.
TEST(UciOptionsTest, EngineOptionsReachTheirSettings) {
  // The build, the table size and the thread count are globals shared with the rest of the
  // program, so the test puts them in a known state before the first case.
  SelectBuild(BuildVariant::KorvelChess);
  InitEngineTables(1);
  SearchThreads = 1;
  const std::string most = std::to_string(ThreadsAvailable());
  const std::string tooMany = std::to_string(ThreadsAvailable() + 1);
  // Unlike the cases above, these run as a chain without a reset: each expects the settings the
  // earlier ones left. The refused "Threads value 0" therefore still finds ThreadsAvailable()
  // threads, set two cases before. The Hash number is not the factor itself: 9 gives a factor of
  // 2.
  struct Case {
    std::string line;
    bool accepted;
    int tableFactor;
    int threads;
  } cases[] = {
      {"setoption name Hash value 9", true, 2, 1},
      {"setoption name Hash value 1", true, 1, 1},
      {"setoption name Threads value " + most, true, 1, ThreadsAvailable()},
      {"setoption name Threads value " + tooMany, false, 1, ThreadsAvailable()},
      {"setoption name Threads value 0", false, 1, ThreadsAvailable()},
      {"setoption name Threads value 1", true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool accepted = false;
    // The caught lines are dropped; catching them only keeps the engine's messages out of the
    // test's own output.
    CatchStandardOutput([&] { accepted = SetOption(c.line); });
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(TableSizeFactor, c.tableFactor);
    EXPECT_EQ(SearchThreads, c.threads);
  }
  // Relies on the last case having put the thread count back to 1, which the line shows as its
  // default.
  const std::vector<std::string> options = CatchStandardOutput([] { SendOptions(); });
  EXPECT_NE(std::find(options.begin(), options.end(),
                      "option name Threads type spin default 1 min 1 max " + most),
            options.end());
  for (BuildVariant build : {BuildVariant::KorvelChess, BuildVariant::FastKorvel}) {
    SelectBuild(build);
    // Must be set again for each build. The first pass leaves 0 behind, and without the reset the
    // FastKorvel pass would find that 0 instead of the untouched -1 it expects.
    GSEL = -1;
    bool accepted = false;
    CatchStandardOutput(
        [&] { accepted = SetOption("setoption name Selective Search value false"); });
    EXPECT_EQ(accepted, build == BuildVariant::KorvelChess);
    EXPECT_EQ(GSEL, build == BuildVariant::KorvelChess ? 0 : -1);
  }
  // Undoes the loop's last build and switch for tests that follow in the same process; the cases
  // above have already brought the table factor and the threads back to 1.
  SelectBuild(BuildVariant::KorvelChess);
  GSEL = -1;
}

}  // namespace
}  // namespace korvel
