// What the user is told when something is wrong, through real pipes: start-up problems on
// standard error (standard output stays protocol only), test-run problems as "tellusererror".
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/protocol/session.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path DataFolder = fs::path(KORVEL_SOURCE_DIR) / "data";

void CopyShipped(const fs::path& folder, const char* name) {
  fs::copy_file(DataFolder / name, folder / name, fs::copy_options::overwrite_existing);
}

// Starts the engine in the folder, runs the handshake and quits; returns standard error.
std::string StartAndQuit(const fs::path& folder, std::string* protocol = nullptr) {
  EngineProcess engine;
  if (!engine.Start(KORVEL_CHESS_PROGRAM, folder)) return "(not started)";
  engine.WriteLine("xboard");
  engine.WriteLine("protover 2");
  engine.WriteLine("quit");
  EXPECT_EQ(engine.WaitForExit(10s), 0);
  const std::string output = engine.ReadRemainingOutput(1s);
  if (protocol != nullptr) *protocol = output;
  return engine.ReadError(1s);
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(StartUpMessagesTest, MissingBooksAreNamedOnceEach) {
  ScratchDirectory scratch;
  CopyShipped(scratch.Path(), "korvelinit.txt");
  CopyShipped(scratch.Path(), "KorvelBlack.bk");
  std::string protocol;
  const std::string error = StartAndQuit(scratch.Path(), &protocol);
  EXPECT_EQ(error, "Book file not found (KorvelWhite.bk): the engine plays White without a book\n");
  EXPECT_EQ(protocol.rfind("feature done=0\n", 0), 0u) << protocol;

  fs::remove(scratch.Path() / "KorvelBlack.bk");
  const std::string both = StartAndQuit(scratch.Path());
  EXPECT_EQ(CountOf(both, "Book file not found (KorvelWhite.bk)"), 1u) << both;
  EXPECT_EQ(CountOf(both, "Book file not found (KorvelBlack.bk)"), 1u) << both;
}

TEST(StartUpMessagesTest, ShippedFilesStartWithoutAWord) {
  ScratchDirectory scratch;
  for (const char* name : {"korvelinit.txt", "KorvelWhite.bk", "KorvelBlack.bk"}) {
    CopyShipped(scratch.Path(), name);
  }
  EXPECT_EQ(StartAndQuit(scratch.Path()), "");
}

// A settings file that is there but cannot be read: the engine still starts, on its defaults,
// and says which file it could not read.
class UnreadableSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyShipped(scratch.Path(), "KorvelWhite.bk");
    CopyShipped(scratch.Path(), "KorvelBlack.bk");
  }
  ScratchDirectory scratch;
  const fs::path settings = scratch.Path() / "korvelinit.txt";
  const std::string expected = "Cannot read korvelinit.txt: the engine runs on default settings\n";
};

// A file whose reading fails, whoever runs the test: the process's own memory, read at 0.
TEST_F(UnreadableSettingsTest, ReadErrorIsNamed) {
  fs::create_symlink("/proc/self/mem", settings);
  std::string protocol;
  EXPECT_EQ(StartAndQuit(scratch.Path(), &protocol), expected);
  EXPECT_NE(protocol.find("feature reuse=1\n"), std::string::npos) << protocol;
}

TEST_F(UnreadableSettingsTest, FileWithoutReadPermissionIsNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  std::ofstream(settings) << "QUIT=1\n";
  fs::permissions(settings, fs::perms::none);
  std::string protocol;
  EXPECT_EQ(StartAndQuit(scratch.Path(), &protocol), expected);
  // QUIT=1 was not read: the engine offers to be reused.
  EXPECT_NE(protocol.find("feature reuse=1\n"), std::string::npos) << protocol;
}

// A folder of that name is no settings file: the engine passes over it to the next folder that
// has one (for the program in its build folder, the sources' data/, with the shipped books).
TEST_F(UnreadableSettingsTest, FolderOfThatNameIsNotTakenForTheFile) {
  fs::create_directory(settings);
  std::string protocol;
  EXPECT_EQ(StartAndQuit(scratch.Path(), &protocol), "");
  EXPECT_EQ(protocol.rfind("feature done=0\n", 0), 0u) << protocol;
}

// A book of random bytes: start-up says it is damaged, and the engine plays legal moves whose
// thinking names only legal book moves.
TEST(StartUpMessagesTest, DamagedBookIsReportedAndOffersOnlyLegalMoves) {
  Session session;
  std::mt19937 random(19);
  std::string bytes(61 * 800, '\0');
  for (char& byte : bytes) byte = char(random());
  // Some records of plausible squares, so that lines replay for a move or two.
  for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
    if (i % 61 != 0) bytes[i] = char(21 + random() % 78);
  }
  std::ofstream(session.Folder() / "KorvelWhite.bk", std::ios::binary) << bytes;
  std::ofstream(session.Folder() / "KorvelBlack.bk", std::ios::binary) << bytes;
  ASSERT_TRUE(session.Start());

  Referee referee;
  session.Send("level 0 0:06 0");
  session.Send("go");
  for (int move = 0; move < 4; ++move) {
    for (;;) {
      std::optional<std::string> line = session.Next(20s);
      ASSERT_TRUE(line.has_value());
      const std::size_t book = line->find("(book ");
      if (IsThinkingLine(*line) && book != std::string::npos) {
        // "(book e2-e4 d2-d4 e7xd8d)": each hint must be a legal move of the engine.
        std::istringstream hints(line->substr(book + 6));
        for (std::string hint; hints >> hint && hint != ")";) {
          if (hint.back() == ')') hint.pop_back();
          ASSERT_GE(hint.size(), 5u) << *line;
          const std::string squares = hint.substr(0, 2) + hint.substr(3, 2);
          bool legal = false;
          for (const std::string& text : referee.LegalMoves())
            legal |= text.substr(0, 4) == squares;
          EXPECT_TRUE(legal) << "book hint " << hint << " in " << *line;
        }
      }
      if (line->rfind("move ", 0) == 0) {
        ASSERT_TRUE(referee.Play(line->substr(5))) << *line;
        break;
      }
    }
    // The opponent answers with its first legal move.
    const std::string reply = referee.LegalMoves().front();
    ASSERT_TRUE(referee.Play(reply));
    session.Send("usermove " + reply);
  }
  session.Send("force");
  EXPECT_EQ(session.QuitAndWait(), 0);
  const std::string error = session.Engine().ReadError(1s);
  EXPECT_EQ(CountOf(error, "Book file damaged (KorvelWhite.bk): "), 1u) << error;
  EXPECT_EQ(CountOf(error, "Book file damaged (KorvelBlack.bk): "), 1u) << error;
  EXPECT_NE(error.find(" lines do not read as legal moves; only legal book moves are played"),
            std::string::npos)
      << error;
}

// /V from the console: a file that is not there and a name too long are told, and "quit" typed
// ahead of a run stops it before its first line, which the result file and the user are told.
TEST(TestRunMessagesTest, FailuresAndAStopAreTold) {
  Session session;
  std::ofstream(session.Folder() / "three.txt") << "E2E4E7E5\nD2D4D7D5\nG1F3\n";
  ASSERT_TRUE(session.Start());
  session.Send("/H=49");
  session.Send("/T=1");

  session.Send("/Vnothere");
  EXPECT_EQ(session.NextAnswer(), "tellusererror Test file not found (NOTHERE.TXT)");
  // Input lines are cut at 250 characters; the name left is still too long for its result file.
  session.Send("/V" + std::string(260, 'x'));
  EXPECT_EQ(session.NextAnswer(), "tellusererror Test file name too long (248 characters)");

  session.Send("/Vthree\nquit");
  EXPECT_EQ(session.NextAnswer(),
            "tellusererror Test run stopped by a command after 0 test lines; results so far in "
            "TESTRESULTAAT_THREE.TXT");
  EXPECT_EQ(session.Engine().WaitForExit(10s), 0);
  std::ifstream result(session.Folder() / "TESTRESULTAAT_THREE.TXT");
  std::string line, last;
  int lines = 0;
  for (; std::getline(result, line); ++lines) last = line;
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(last, "Stopped by a command after 0 test lines");
}

}  // namespace
}  // namespace korvel
