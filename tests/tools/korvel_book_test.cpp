// korvel-book, the users' book builder: its arguments, its report on standard error and the
// books it writes, which the engine loads without a complaint.
#define KORVEL_BOOK_TOOL_NO_MAIN
#include "tools/korvel_book.cpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvel {
namespace {

// The two streams are kept apart because the tests check which one a text goes to: usage asked for
// with --help belongs in output, while reports and complaints belong in errors.
struct ToolRun {
  int exitCode = 0;
  std::string output;
  std::string errors;
};

// Calls the tool's main function inside the test process, with both streams captured around the
// call. The arguments come by value because the list is extended here and its strings supply the
// writable characters argv needs.
ToolRun RunTool(std::vector<std::string> arguments) {
  // The program name must go in before the pointers are gathered, since inserting moves the
  // strings they would point to.
  arguments.insert(arguments.begin(), "korvel-book");
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  // The closing null is not counted in argc: {"--help"} gives an argc of 2 and three pointers.
  pointers.push_back(nullptr);
  ToolRun run;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  run.exitCode = KorvelBookMain(int(arguments.size()), pointers.data());
  // Each of these calls also ends its capture and gives the stream back, so both must run before
  // another RunTool can start.
  run.errors = ::testing::internal::GetCapturedStderr();
  run.output = ::testing::internal::GetCapturedStdout();
  return run;
}

// Empties the folder first, so a book found there later was written by this run and not left by an
// earlier one. Each test needs a name of its own, or it would delete another's files.
std::filesystem::path Folder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::path(KORVEL_BINARY_DIR) / "korvel_book_test_files" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string Fixture(const char* name) {
  return std::string(KORVEL_SOURCE_DIR) + "/tests/book/" + name;
}

// A final line feed adds no empty line: "a\nb" and "a\nb\n" both give two lines, and empty text
// gives none.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(KorvelBook, WrongArgumentsAreNamedAndExitWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{}, "korvel-book: name at least one PGN file"},
      {{"--depth", "31", "games.pgn"}, "korvel-book: --depth takes a number of plies from 1 to 30"},
      {{"--depth", "x", "games.pgn"}, "korvel-book: --depth takes a number of plies from 1 to 30"},
      {{"--min-games", "0", "games.pgn"}, "korvel-book: --min-games takes a number of games"},
      {{"--min-elo", "-5", "games.pgn"}, "korvel-book: --min-elo takes a rating"},
      {{"--colour", "red", "games.pgn"}, "korvel-book: --colour is white, black or both"},
      {{"games.pgn", "--player"}, "korvel-book: --player needs a value"},
      {{"--bogus", "games.pgn"}, "korvel-book: unknown option --bogus"},
  };
  for (const Case& test : cases) {
    // The exit code 2 shows the arguments were refused; a PGN file that cannot be opened ends with
    // 1, as the last test expects.
    const ToolRun run = RunTool(test.arguments);
    EXPECT_EQ(run.exitCode, 2);
    // Searching backwards from position 0 can match only at the very start, so a message further
    // down does not count.
    EXPECT_EQ(run.errors.rfind(test.message, 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("usage: korvel-book"), std::string::npos);
  }
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: korvel-book [options] GAMES.pgn ...\n", 0), 0u);
  EXPECT_NE(help.output.find("--min-games N"), std::string::npos);
}

// Two PGN files into both books, with the report of each: every game read, none left out, and
// books the engine loads whole.
TEST(KorvelBook, BuildsBothBooksFromPgnFilesAndReports) {
  const std::filesystem::path folder = Folder("both");
  // Without --colour the run builds both books, which is why two report lines for each are
  // expected.
  const ToolRun run = RunTool({"--out", folder.string(), "--min-games", "1",
                               Fixture("classics.pgn"), Fixture("pinned-knights.pgn")});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string white = "korvel-book: " + folder.string() + "/KorvelWhite.bk: ";
  const std::string black = "korvel-book: " + folder.string() + "/KorvelBlack.bk: ";
  const std::vector<std::string> lines = LinesOf(run.errors);
  ASSERT_EQ(lines.size(), 4u) << run.errors;
  EXPECT_EQ(lines[0], white + "read 11 games, used 11");
  // Only the start is compared, so the number of lines written may change with the book's
  // contents.
  EXPECT_EQ(lines[1].rfind(white + "wrote ", 0), 0u);
  EXPECT_EQ(lines[2], black + "read 11 games, used 11");
  EXPECT_EQ(lines[3].rfind(black + "wrote ", 0), 0u);

  InitBoardTables();
  for (int side = 0; side < BookSideCount; ++side) {
    // The loader gets a side and a folder, not a file name, so this also checks that the tool
    // names its books as the engine looks for them.
    ASSERT_TRUE(LoadBookFile(side, folder.string() + "/"));
    EXPECT_EQ(UnreadableBookLines(side), 0);
    EXPECT_GT(StoredBookLines(side), 10);
  }
}

TEST(KorvelBook, WritesNothingForAnEmptyBookOrAFileItCannotRead) {
  const std::filesystem::path folder = Folder("nothing");
  // No White player in the fixture matches the name, so the filter drops every game and the report
  // must give that as the reason.
  const ToolRun empty = RunTool({"--out", folder.string(), "--colour", "white", "--player",
                                 "Nobody", Fixture("classics.pgn")});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.errors.find("KorvelWhite.bk: the book is empty: every game was left out: White "
                              "is none of the players named"),
            std::string::npos)
      << empty.errors;
  EXPECT_FALSE(std::filesystem::exists(folder / "KorvelWhite.bk"));

  // The folder was emptied at the start and nothing creates none.pgn, so opening it must fail.
  const ToolRun missing = RunTool({"--out", folder.string(), (folder / "none.pgn").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.errors.find("cannot open " + (folder / "none.pgn").string()), std::string::npos)
      << missing.errors;
  // The first run asked for white only, so a black book here could come only from this second run.
  EXPECT_FALSE(std::filesystem::exists(folder / "KorvelBlack.bk"));
}

}  // namespace
}  // namespace korvel
