// The test-suite runner: which lines of a test file are searched, the result file they give, and
// the names of both files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "game/game.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Each test runs in a fresh folder that is also the settings folder (SettingsDir empty, as when
// the settings file lies in the current directory). Searches stop at depth 4.
class SuiteRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_test::StartGame(true);
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() /
              ("korvel-suite-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
    SettingsDir.clear();
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
    TestMode = false;
    SettingsDir.clear();
  }

  static void WriteFile(const fs::path& path, const Lines& lines) {
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines) file << line << "\n";
  }
  static Lines ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    Lines lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The runner, with the engine's protocol lines kept off the test output; told receives the
  // messages it sent to the user.
  static bool Run(const std::string& name, Lines* told = nullptr) {
    bool error = false;
    ::testing::internal::CaptureStdout();
    RunTestSuite(name, error);
    std::istringstream output(::testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(output, line);) {
      if (told != nullptr && line.rfind("tellusererror ", 0) == 0) told->push_back(line);
    }
    return error;
  }
  Lines ResultFiles() const {
    Lines names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("TESTRESULTAAT_", 0) == 0) names.push_back(name);
    }
    return names;
  }

  fs::path previous_;
  fs::path folder_;
};

// The node count of a block's "kn=" line.
std::uint64_t NodesOf(const std::string& line) {
  EXPECT_EQ(line.rfind("kn=", 0), 0u) << line;
  return std::stoull(line.substr(3));
}

TEST_F(SuiteRunnerTest, FilesWithoutTestLinesGiveOnlyTheFrame) {
  const Lines files[] = {
      {},
      {"\\ a comment line", "# a comment line", "", "   ", "\\E2E4E7E5", "  # indented"},
  };
  for (const Lines& contents : files) {
    WriteFile("empty.epd", contents);
    ASSERT_FALSE(Run("empty.epd"));
    const Lines expected = {
        "EMPTY.EPD", "maxh = 4", "", "", "Gebruikte tijd: 0.0 sec", "Aantal vars/posities: 0"};
    EXPECT_EQ(ReadFile("TESTRESULTAAT_EMPTY.TXT"), expected);
  }
}

TEST_F(SuiteRunnerTest, EpdLinesAreSearchedAndWrittenWithTheirOperations) {
  const std::string withPercent =
      "%1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - bm Qd1+; id \"BK.01\";";
  const std::string standard = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate\";";
  const std::string noSide = "%8/8/8/8/8/8/8/8 x - -";
  // King and rooks at home without rights: the comment's letters must not give castling.
  const std::string commented = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - \\ kq KQ";
  WriteFile("suite.epd", {withPercent, "# skipped", standard, noSide, commented});
  ASSERT_FALSE(Run("suite.epd"));

  const Lines result = ReadFile("TESTRESULTAAT_SUITE.TXT");
  ASSERT_EQ(result.size(), 3u + 3 * 3 + 3) << ::testing::PrintToString(result);
  EXPECT_EQ(result[0], "SUITE.EPD");
  EXPECT_EQ(result[1], "maxh = 4");
  EXPECT_EQ(result[2], "");
  const std::string tests[] = {withPercent, standard, commented};
  for (int block = 0; block < 3; ++block) {
    const std::size_t first = 3 + 3 * block;
    EXPECT_EQ(result[first], tests[block]);
    EXPECT_GT(NodesOf(result[first + 1]), 0u);
    EXPECT_EQ(result[first + 2].rfind("posities in ht: ", 0), 0u) << result[first + 2];
  }
  EXPECT_EQ(result[12], "");
  EXPECT_EQ(result[13].rfind("Gebruikte tijd: ", 0), 0u);
  EXPECT_EQ(result[13].substr(result[13].size() - 4), " sec");
  // The line without a side to move is counted although nothing is written for it.
  EXPECT_EQ(result[14], "Aantal vars/posities: 4");

  EXPECT_EQ(GameStartPosition.CastleWhite, 0);
  EXPECT_EQ(GameStartPosition.CastleBlack, 0);
  // The engine played White's move in the last position, as in a game.
  EXPECT_EQ(GameRecordCount, 1);
  EXPECT_TRUE(BookOn);
}

TEST_F(SuiteRunnerTest, PositionFileLinesReadTheirFileFromTheSettingsFolder) {
  WriteFile("POS1.txt", {"WT=0", "K1=E1", "K2=E8", "D1=D1", "B2=E7"});
  WriteFile("suite.txt", {"pos1", "p missing"});
  ASSERT_FALSE(Run("suite.txt"));

  const Lines result = ReadFile("TESTRESULTAAT_SUITE.TXT");
  ASSERT_EQ(result.size(), 3u + 3 + 3) << ::testing::PrintToString(result);
  EXPECT_EQ(result[3], "pos1");
  EXPECT_GT(NodesOf(result[4]), 0u);
  EXPECT_EQ(result.back(), "Aantal vars/posities: 2");
  EXPECT_FALSE(EngineHasWhite);
}

TEST_F(SuiteRunnerTest, MoveSequencesPlayFromTheStartAndLetTheSideToMoveSearch) {
  WriteFile("vars.txt", {"e2e4 e7e5", "E2E4E7E5G1F3", "E2E4K7K5", "E2E4 \\ comment"});
  ASSERT_FALSE(Run("vars.txt"));

  const Lines result = ReadFile("TESTRESULTAAT_VARS.TXT");
  ASSERT_EQ(result.size(), 3u + 4 + 4 + 2 + 4 + 3) << ::testing::PrintToString(result);
  const std::size_t searched[] = {3, 7, 13};
  const char* moves[] = {"E2E4E7E5", "E2E4E7E5G1F3", "E2E4"};
  for (int i = 0; i < 3; ++i) {
    const std::size_t first = searched[i];
    EXPECT_EQ(result[first], moves[i]);
    // "\> k = <nodes> <seconds> sec " and the message line with score and main line.
    const std::string& text = result[first + 1];
    const std::uint64_t nodes = NodesOf(result[first + 2]);
    const std::string head = "\\> k = " + std::to_string(nodes) + " ";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find(" sec  e = ", head.size()), std::string::npos) << text;
    EXPECT_EQ(result[first + 3].rfind("posities in ht: ", 0), 0u);
  }
  // K is no file: the moves cannot be played, and nothing is searched.
  EXPECT_EQ(result[11], "E2E4K7K5");
  EXPECT_EQ(result[12], "\\> variant fout ");
  EXPECT_EQ(result.back(), "Aantal vars/posities: 4");
  // After one move the engine plays Black, on the position stored mirrored.
  EXPECT_FALSE(EngineHasWhite);
}

// The moves of a sequence are not checked for legality; a position the engine cannot play (a
// pawn on the first rank, a king taken, the side not to move in check) is refused like a
// sequence that cannot be read, and nothing is searched.
TEST_F(SuiteRunnerTest, MoveSequencesReachingAnUnplayablePositionAreNotSearched) {
  const Lines sequences = {"E2E4E7E5G1F3E5G1", "E2E4E7E5E1E8", "E2E4F7F6D1H5A7A6"};
  WriteFile("broken.txt", sequences);
  ASSERT_FALSE(Run("broken.txt"));
  const Lines result = ReadFile("TESTRESULTAAT_BROKEN.TXT");
  ASSERT_EQ(result.size(), 3u + 3 * 2 + 3) << ::testing::PrintToString(result);
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    EXPECT_EQ(result[3 + 2 * i], sequences[i]);
    EXPECT_EQ(result[4 + 2 * i], "\\> variant fout ");
  }
}

TEST_F(SuiteRunnerTest, ThreeMovesLetTheEnginePlayBlack) {
  WriteFile("black.txt", {"E2E4E7E5G1F3"});
  ASSERT_FALSE(Run("black.txt"));
  EXPECT_FALSE(EngineHasWhite);
  // The real white pawn on e4 is a black-coded pawn on e5's index in the mirrored board.
  EXPECT_EQ(GameStartPosition.Board[65], BlackPawn);
  EXPECT_EQ(GameRecordCount, 1);
}

TEST_F(SuiteRunnerTest, ThinkingLinesOfTestModeAreCopiedWithoutTrailingBlanks) {
  TestMode = true;
  MaxHorizon = 5;
  FixedTimeOn = false;
  const std::string line1 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  WriteFile("deep.epd", {line1});
  ASSERT_FALSE(Run("deep.epd"));

  const Lines result = ReadFile("TESTRESULTAAT_DEEP.TXT");
  ASSERT_GT(result.size(), 8u);
  EXPECT_EQ(result[1], "maxh = 5");
  EXPECT_EQ(result[3], line1);
  // The thinking lines of depth 5 follow the test line, up to "kn=".
  std::size_t line = 4;
  EXPECT_EQ(result[line].rfind("05  ", 0), 0u) << result[line];
  for (; line < result.size() && result[line].rfind("kn=", 0) != 0; ++line) {
    EXPECT_NE(result[line].back(), ' ') << result[line];
  }
  EXPECT_LT(line, result.size());
}

TEST_F(SuiteRunnerTest, ResultFileIsNamedFromTheBaseNameUpToItsFirstDot) {
  WriteFile("a.b.epd", {});
  fs::create_directories("SUB");
  WriteFile("SUB/wac.epd", {});
  ASSERT_FALSE(Run("a.b.epd"));
  ASSERT_FALSE(Run("sub/Wac.epd"));
  EXPECT_EQ(ResultFiles().size(), 2u);
  EXPECT_EQ(ReadFile("TESTRESULTAAT_A.TXT").front(), "A.B.EPD");
  // The folder of the test file does not carry over to the result file.
  EXPECT_EQ(ReadFile("TESTRESULTAAT_WAC.TXT").front(), "SUB/WAC.EPD");
}

TEST_F(SuiteRunnerTest, ResultFileLandsInTheSettingsFolder) {
  fs::create_directories("settings");
  SettingsDir = (folder_ / "settings").string() + "/";
  WriteFile("settings/wac.epd", {"E2E4E7E5"});
  ASSERT_FALSE(Run("wac.epd"));
  const Lines result = ReadFile("settings/TESTRESULTAAT_WAC.TXT");
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result.front(), SettingsDir + "WAC.EPD");
}

TEST_F(SuiteRunnerTest, NamesThatCannotBeUsedAreRefusedWithoutTouchingAFile) {
  const std::string cases[] = {
      "",
      "  ",
      std::string(300, 'x') + ".epd",
      // The test file's name fits, the result file's name would not: never cut to another name.
      std::string(240, 'y'),
  };
  for (const std::string& name : cases) {
    EXPECT_TRUE(Run(name)) << name.size();
    EXPECT_TRUE(ResultFiles().empty());
  }
}

TEST_F(SuiteRunnerTest, MissingTestFileFailsAndSwitchesTheBookBackOn) {
  BookOn = false;
  EXPECT_TRUE(Run("nothing.epd"));
  EXPECT_TRUE(ResultFiles().empty());
  EXPECT_TRUE(BookOn);
}

// A run that cannot start, or cannot write its results, tells the user why.
TEST_F(SuiteRunnerTest, FailuresAreToldToTheUser) {
  WriteFile("locked.epd", {"E2E4E7E5"});
  fs::create_directory("TESTRESULTAAT_LOCKED.TXT");    // a folder where the result file belongs
  fs::create_symlink("/proc/self/mem", "broken.epd");  // reading it at 0 fails
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"nothing.epd", "tellusererror Test file not found (NOTHING.EPD)"},
      {std::string(300, 'x') + ".epd", "tellusererror Test file name too long (304 characters)"},
      {"locked.epd", "tellusererror Cannot write the result file (TESTRESULTAAT_LOCKED.TXT)"},
      {"broken.epd", "tellusererror Cannot read the test file (BROKEN.EPD)"},
  };
  for (const Case& test : cases) {
    Lines told;
    EXPECT_TRUE(Run(test.name, &told));
    EXPECT_EQ(told, Lines{test.message}) << test.name.size();
  }
}

// "quit" (or another stop command) typed ahead of a run ends it before its next line: the result
// file is closed with what was done and says it stopped, the user is told how far the run got,
// and the command stays for the main loop.
TEST_F(SuiteRunnerTest, StopCommandWaitingEndsTheRunCleanly) {
  WriteFile("three.epd", {"E2E4E7E5", "D2D4D7D5", "G1F3"});
  game_test::TypeAhead("time 500\nquit\n");
  Lines told;
  EXPECT_FALSE(Run("three.epd", &told));
  const Lines expected = {"THREE.EPD",
                          "maxh = 4",
                          "",
                          "",
                          "Gebruikte tijd: 0.0 sec",
                          "Aantal vars/posities: 0",
                          "Stopped by a command after 0 test lines"};
  EXPECT_EQ(ReadFile("TESTRESULTAAT_THREE.TXT"), expected);
  EXPECT_EQ(told, Lines{"tellusererror Test run stopped by a command after 0 test lines; results "
                        "so far in TESTRESULTAAT_THREE.TXT"});
  EXPECT_EQ(NormaliseText(InputLine), "QUIT");
  InputLine.clear();
  EXPECT_TRUE(BookOn);
}

// A stop command that cuts a line's search short: that line has no answer and is neither written
// nor counted; the lines before it stay.
TEST_F(SuiteRunnerTest, LineCutShortByAStopCommandIsLeftOut) {
  // The front end's input as a script: the stop command arrives at the first poll of the second
  // line's search, and from then on it waits in the input.
  static int linesStarted = 0;
  static bool stopWaiting = false;
  linesStarted = 0;
  stopWaiting = false;
  const FrontEndLinks real = FrontEnd;
  FrontEnd.StopCommandWaiting = [] {
    ++linesStarted;
    return stopWaiting;
  };
  FrontEnd.TakeInput = [] {
    if (linesStarted != 2 || stopWaiting) return;
    stopWaiting = true;
    StopSearch = true;
    StopByInput = true;
    MoveNowRequested = false;
  };
  const int horizon = MaxHorizon;
  MaxHorizon = 9;  // deep enough for the second line's search to reach a poll
  WriteFile("cut.epd", {"E2E4E7E5", "D2D4D7D5", "G1F3"});
  Lines told;
  const bool error = Run("cut.epd", &told);
  FrontEnd = real;
  MaxHorizon = horizon;
  EXPECT_FALSE(error);
  const Lines result = ReadFile("TESTRESULTAAT_CUT.TXT");
  ASSERT_EQ(result.size(), 3u + 4 + 4);
  EXPECT_EQ(result[3], "E2E4E7E5");
  EXPECT_EQ(result[5].rfind("kn=", 0), 0u);
  EXPECT_EQ(result[9], "Aantal vars/posities: 1");
  EXPECT_EQ(result[10], "Stopped by a command after 1 test lines");
  EXPECT_EQ(linesStarted, 2);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("tellusererror Test run stopped by a command after 1 test lines", 0), 0u);
}

TEST_F(SuiteRunnerTest, DispatcherRunsTheFileAndAddsTxtToANameWithoutADot) {
  WriteFile("short.txt", {"E2E4E7E5"});
  game_test::Issue("/V short");
  const Lines result = ReadFile("TESTRESULTAAT_SHORT.TXT");
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result.front(), "SHORT.TXT");
  EXPECT_EQ(result.back(), "Aantal vars/posities: 1");
}

}  // namespace
}  // namespace korvel
