// The settings file reader and the two logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

// These tests write a small settings file or call a log function, then compare the resulting
// globals or the exact bytes of the log. Everything happens in a scratch folder that SettingsDir
// points to, so reader and logs find their files there. The fixture's ReadSettings sets the
// defaults, then runs the two passes in start-up order: the hash size first, the remaining keys
// second. A key that is absent or ignored therefore shows up as its default. Settings the helper
// does not reset, such as strength, overhead and threads, are reset by the tests that use them.
std::string ReadRaw(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file, so tests about
  // absence ask the file system instead.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each case runs on a fresh settings file in a scratch folder, starting from the values the
// start-up sets before the two passes.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.Valid());
    // The closing slash is part of the value, because file names are appended to it directly.
    SettingsDir = scratch.Path().string() + "/";
  }
  // These globals outlive the fixture object, so they are put back for the tests that follow.
  void TearDown() override {
    SelectBuild(BuildVariant::KorvelChess);
    SettingsDir.clear();
    ConsoleLogOn = false;
    KibitzOn = false;
    MoveOverhead = DefaultMoveOverhead;
    CloseConsoleLog();
  }
  // Returns the table factor the first pass read.
  int ReadSettings(const std::string& contents, BuildVariant build) {
    // The temporary stream closes at the end of this statement, so the contents are on file before
    // the first pass opens it. Binary mode keeps CR, nul and control bytes as the case wrote them.
    std::ofstream(scratch.Path() / "korvelinit.txt", std::ios::binary) << contents;
    SelectBuild(build);
    // Both passes only change what a valid line sets, so the defaults must be in place before they
    // run.
    QuitAfterGame = KibitzOn = ConsoleLogOn = false;
    GSEL = -1;
    const int factor = ReadHashSetting();
    ReadGameSettings();
    return factor;
  }

  ScratchDirectory scratch;
};

TEST_F(SettingsTest, ValuesFromFile) {
  // Sits right at the 40-character cut: 38 zeros and "16" fit and read as 16, while 38 zeros and
  // "001" lose the final 1 and read as 0.
  const std::string zeros38(38, '0');
  struct Case {
    const char* name;
    std::string file;
    // The accepted sizes are powers of two up to 64. Any other value is skipped and does not fall
    // back to the default, so HASH=3 after HASH=16 leaves 16.
    int hash;
    bool quit, kibitz, log;
    int gselChess;  // FastKorvel has no GSEL key: always -1 there
  };
  // Lines are cut to 255 characters before blanks are removed: "KIBS=" and 250 blanks use all of
  // them, so the 1 behind them is lost. The rest of an overlong line is not read as a new line,
  // which is why HASH=4 after a million digits still counts. The nul case passes its length
  // because the literal would otherwise end at the nul.
  const Case cases[] = {
      {"empty file keeps the defaults", "", 8, 0, 0, 0, -1},
      {"shipped defaults", "HASH=8\nQUIT=0\nKIBS=0\nCLOG=0\nGSEL=-1\n", 8, 0, 0, 0, -1},
      {"blanks and lower case", "hash = 16\n kibs = 1\n\tClOg\t=\t1\n", 16, 0, 1, 1, -1},
      {"every key set", "HASH=64\nQUIT=1\nKIBS=1\nCLOG=1\nGSEL=0\n", 64, 1, 1, 1, 0},
      {"hash size not a power of two is ignored", "HASH=16\nHASH=3\n", 16, 0, 0, 0, -1},
      {"hash sizes out of range are ignored", "HASH=0\nHASH=128\nHASH=-8\n", 8, 0, 0, 0, -1},
      {"hexadecimal", "HASH=$10\nQUIT=$0\nKIBS=$1F\n", 16, 0, 1, 0, -1},
      {"signs", "HASH=+32\nQUIT=-1\nGSEL=+0\n", 32, 1, 0, 0, 0},
      {"any non-zero value sets a flag", "QUIT=2\nKIBS=-7\nCLOG=$FFFFFFFF\n", 8, 1, 1, 1, -1},
      {"any non-zero GSEL is on", "GSEL=0\nGSEL=5\n", 8, 0, 0, 0, -1},
      {"text values are ignored", "KIBS=1\nKIBS=yes\nQUIT=1\nQUIT=0x0\n", 8, 1, 1, 0, -1},
      {"empty and bare sign values are ignored", "QUIT=1\nQUIT=\nQUIT=-\nQUIT=$\nQUIT=+$1\n", 8, 1,
       0, 0, -1},
      {"values beyond 32 bits are ignored",
       "QUIT=1\nQUIT=4294967296\nKIBS=1\nKIBS=2147483648\nCLOG=1\nCLOG=$100000000\n"
       "GSEL=0\nGSEL=-2147483649\n",
       8, 1, 1, 1, 0},
      {"32-bit limits are accepted", "QUIT=-2147483648\nKIBS=2147483647\nCLOG=$80000000\n", 8, 1, 1,
       1, -1},
      {"the last line of each key wins", "QUIT=1\nCLOG=0\nQUIT=0\nCLOG=7\nHASH=1\nHASH=2\n", 2, 0,
       0, 1, -1},
      {"other lines are ignored", "HAS\nHASH\nHASH8\nHASHX=4\n[HASH=4]\n# HASH=4\n", 8, 0, 0, 0,
       -1},
      {"CR LF and no final line feed", "HASH=2\r\nKIBS=1\r\nCLOG=1", 2, 0, 1, 1, -1},
      {"control bytes vanish, other bytes spoil",
       std::string("HA\x01SH=\x7f") + "4\nHA\x01SH=\t4\n\xffKIBS=1\nKIBS=1\xff\n", 4, 0, 0, 0, -1},
      {"nul bytes vanish", std::string("KI\0BS=1\n", 8), 8, 0, 1, 0, -1},
      {"values are cut to 40 characters", "HASH=" + zeros38 + "16\nKIBS=" + zeros38 + "001\n", 16,
       0, 0, 0, -1},
      {"lines are cut to 255 characters before blanks go",
       "KIBS=" + std::string(250, ' ') + "1\nCLOG=1" + std::string(249, ' ') + "x\n", 8, 0, 0, 1,
       -1},
      {"a huge line spoils only itself", "QUIT=1" + std::string(1000000, '7') + "\nHASH=4\n", 4, 0,
       0, 0, -1},
  };
  for (const Case& c : cases) {
    for (BuildVariant build : {BuildVariant::KorvelChess, BuildVariant::FastKorvel}) {
      SCOPED_TRACE(std::string(c.name) +
                   (build == BuildVariant::FastKorvel ? " (FastKorvel)" : " (KorvelChess)"));
      // Has to come first, as this call fills the globals that the next checks read.
      EXPECT_EQ(ReadSettings(c.file, build), c.hash);
      EXPECT_EQ(QuitAfterGame, c.quit);
      EXPECT_EQ(KibitzOn, c.kibitz);
      EXPECT_EQ(ConsoleLogOn, c.log);
      // The flag is stored as 0 or -1 whatever number the file holds, so GSEL=5 gives -1.
      EXPECT_EQ(GSEL, build == BuildVariant::FastKorvel ? -1 : c.gselChess);
    }
  }
}

// RATE= switches the chosen strength: a rating plays at that rating (kept within the range), 0
// or less at full strength; the last line counts.
TEST_F(SettingsTest, RatingKeySetsTheChosenStrength) {
  // The switch and the rating are separate: RATE=0 after RATE=1500 turns the limit off but leaves
  // 1500 stored. A rating above the range is lowered to FullStrengthElo and still counts as
  // limited.
  struct Case {
    const char* file;
    bool limited;
    int elo;
  } cases[] = {
      {"QUIT=0\n", false, FullStrengthElo}, {"RATE=1500\n", true, 1500},
      {"RATE=400\n", true, WeakestElo},     {"RATE=99999\n", true, FullStrengthElo},
      {"RATE=1500\nRATE=0\n", false, 1500}, {"RATE=-5\n", false, FullStrengthElo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // ReadSettings does not touch these two, so without the reset a case would start from the
    // rating of the one before it.
    StrengthLimited = false;
    StrengthElo = FullStrengthElo;
    ReadSettings(c.file, BuildVariant::KorvelChess);
    EXPECT_EQ(StrengthLimited, c.limited);
    EXPECT_EQ(StrengthElo, c.elo);
  }
  // TearDown does not restore the strength either.
  StrengthLimited = false;
  StrengthElo = FullStrengthElo;
}

// MOVEOVERHEAD= in milliseconds; a value that does not read or lies outside 0..10000 is told on
// standard error and keeps the value before it.
TEST_F(SettingsTest, MoveOverheadFromFile) {
  // Blanks inside the key are dropped and case is ignored, so " Move Overhead = $64 " sets 100. An
  // empty value keeps the earlier one without a message, unlike a text or a number outside the
  // range.
  struct Case {
    const char* name;
    std::string file;
    int overhead;
    bool told;
  } cases[] = {
      {"no key keeps the default", "HASH=8\n", 1100, false},
      {"milliseconds", "MOVEOVERHEAD=50\n", 50, false},
      {"blanks, case and hexadecimal", " Move Overhead = $64 \r\n", 100, false},
      {"the range's ends", "MOVEOVERHEAD=10000\nMOVEOVERHEAD=0\n", 0, false},
      {"an empty value is no setting", "MOVEOVERHEAD=70\nMOVEOVERHEAD=\n", 70, false},
      {"the short keys do not see it", "MOVEOVERHEAD=1\nMOVEO=5\n", 1, false},
      {"below the range", "MOVEOVERHEAD=70\nMOVEOVERHEAD=-1\n", 70, true},
      {"above the range", "MOVEOVERHEAD=10001\n", 1100, true},
      {"a text", "MOVEOVERHEAD=70\nMOVEOVERHEAD=fast\n", 70, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveOverhead = DefaultMoveOverhead;
    ::testing::internal::CaptureStderr();
    ReadSettings(c.file, BuildVariant::KorvelChess);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(MoveOverhead, c.overhead);
    // Compares both ways: a message must appear for a refused value and must be absent for an
    // accepted one.
    EXPECT_EQ(errors.find("MOVEOVERHEAD=") != std::string::npos, c.told) << errors;
  }
}

// THREADS= takes 1 up to the machine's threads; anything beyond is brought into that range.
TEST_F(SettingsTest, ThreadsFromFile) {
  // Depends on the machine, so expectations go through std::min: with a single thread available,
  // THREADS=2 must give 1.
  const int most = ThreadsAvailable();
  const struct {
    std::string file;
    int threads;
  } cases[] = {
      {"", 1},
      {"THREADS=1\n", 1},
      {"threads = 2\n", std::min(2, most)},
      {"THREADS=4\nTHREADS=3\n", std::min(3, most)},
      {"THREADS=0\n", 1},
      {"THREADS=-5\n", 1},
      {"THREADS=100000\n", most},
      {"THREADS=many\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SetSearchThreads(1);
    ReadSettings(c.file, BuildVariant::KorvelChess);
    EXPECT_EQ(SearchThreads, c.threads);
    // The table is shared exactly when more than one thread searches, so this follows the number
    // after it was limited, not the one in the file.
    EXPECT_EQ(TableShared, c.threads > 1);
  }
  // The thread count is not part of TearDown and would carry over to later tests.
  SetSearchThreads(1);
}

// Calls the first pass alone, without the helper, to show that it needs nothing from the second.
TEST_F(SettingsTest, ReadHashSettingReturnsTheFactor) {
  std::ofstream(scratch.Path() / "korvelinit.txt") << "HASH=32\n";
  EXPECT_EQ(ReadHashSetting(), 32);
  std::filesystem::remove(scratch.Path() / "korvelinit.txt");
  EXPECT_EQ(ReadHashSetting(), 8);  // a file that cannot be read leaves the default
}

// Accepts decimal digits with an optional sign, or "$" and hexadecimal digits without one.
// Hexadecimal covers the full 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is INT32_MIN, while
// decimal stops at the signed limits.
TEST(ConvertSettingValueTest, Conversions) {
  struct Case {
    const char* text;
    bool valid;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"16", true, 16},
      {"+16", true, 16},
      {"-16", true, -16},
      {"007", true, 7},
      {"$10", true, 16},
      {"$ff", true, 255},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"-$1", false, 0},
      {"1-", false, 0},
      {"12A", false, 0},
      {"$G", false, 0},
      {"0X10", false, 0},
      {"1 2", false, 0},
      {"99999999999999999999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects: if it is still there after a failed conversion, the output was left
    // alone. The reader's rule that a bad line keeps the earlier setting fits with this.
    std::int32_t value = 12345;
    EXPECT_EQ(ConvertSettingValue(c.text, value), c.valid) << c.text;
    EXPECT_EQ(value, c.valid ? c.value : 12345) << c.text;
  }
}

// The settings file in the current directory wins, and the logs then go to that directory.
TEST_F(SettingsTest, LocateInCurrentDirectory) {
  std::ofstream(scratch.Path() / "korvelinit.txt") << "HASH=8\n";
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.Path());
  // A wrong folder on purpose, so the empty result can only come from the call itself.
  SettingsDir = "somewhere/";
  LocateSettingsFile();
  // The current directory belongs to the whole process, so it is put back at once.
  std::filesystem::current_path(previous);
  EXPECT_EQ(SettingsDir, "");
}

TEST_F(SettingsTest, LocateWithoutFileStopsWithMessageAndFailure) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.Path());
  // The call runs in a child process, because it ends the program with code 1; the pattern is
  // matched against its standard error. The test needs a machine where none of the folders
  // searched holds a settings file. The final slash checks that the first folder listed is an
  // absolute path.
  EXPECT_EXIT(LocateSettingsFile(), ::testing::ExitedWithCode(1),
              "^File not found \\(korvelinit.txt\\) in any of these folders:\n  /");
  std::filesystem::current_path(previous);
}

// Both cases write to the same file, and the second expects none of the first one's text, so
// opening the log must start it afresh.
TEST_F(SettingsTest, ConsoleLogHeader) {
  struct Case {
    BuildVariant build;
    bool kibitz;
    const char* expected;
  };
  const Case cases[] = {
      {BuildVariant::KorvelChess, false,
       "KorvelChess 070603 P+ E0 L12 O11 C0\nKibitz uit\nin:  xboard\n"},
      {BuildVariant::FastKorvel, true,
       "KorvelChess 070525 P+ E0 L12 O11 C0\nKibitz aan\nin:  xboard\n"},
  };
  for (const Case& c : cases) {
    SelectBuild(c.build);
    ConsoleLogOn = true;
    KibitzOn = c.kibitz;
    // The status text brings its own leading blank, which separates it from the number before it.
    OpenConsoleLog(" P+ E0 L12 O11 C0");
    LogLine("in:  xboard");
    CloseConsoleLog();
    // A line logged after closing must vanish without an error and without opening the file again.
    LogLine("uit: lost after closing");
    EXPECT_EQ(ReadRaw(scratch.Path() / "conlogbestand.txt"), c.expected);
  }
}

// With the log switched off the file is not even created, which is stronger than an empty one.
TEST_F(SettingsTest, ConsoleLogOffWritesNothing) {
  ConsoleLogOn = false;
  OpenConsoleLog(" P+ E0 L12 O11 C0");
  LogLine("in:  xboard");
  CloseConsoleLog();
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "conlogbestand.txt"));
}

// Logging must not disturb a game, so an unusable folder gives no error here, and the folder is
// not created either.
TEST_F(SettingsTest, LogErrorsAreSwallowed) {
  SettingsDir = (scratch.Path() / "no-such-folder").string() + "/";
  ConsoleLogOn = true;
  OpenConsoleLog(" P+ E0 L12 O11 C0");
  LogLine("in:  xboard");
  const ShortText lines[] = {"line"};
  WriteThinkingLog(lines, 1);
  CloseConsoleLog();
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "no-such-folder"));
}

// Only blanks at the end go; the leading one stays. An empty entry and one of blanks both give an
// empty line, so the number of lines is kept. Each call replaces the file, and a count of 0 with a
// null pointer leaves it empty.
TEST_F(SettingsTest, ThinkingLogIsRewrittenWithoutTrailingBlanks) {
  const ShortText first[] = {" 5 +12   3 1000  e2e4 e7e5   ", "", "   ", "last"};
  WriteThinkingLog(first, 4);
  EXPECT_EQ(ReadRaw(scratch.Path() / "logbestand.txt"), " 5 +12   3 1000  e2e4 e7e5\n\n\nlast\n");
  const ShortText second[] = {"06 +3"};
  WriteThinkingLog(second, 1);
  EXPECT_EQ(ReadRaw(scratch.Path() / "logbestand.txt"), "06 +3\n");
  WriteThinkingLog(nullptr, 0);
  EXPECT_EQ(ReadRaw(scratch.Path() / "logbestand.txt"), "");
}

}  // namespace
}  // namespace korvel
