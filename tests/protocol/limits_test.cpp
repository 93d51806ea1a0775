// The engine at its limits, through real pipes: the largest table size, a game longer than the
// game record, overlong and binary input lines, input that ends without a line feed, and the end
// of input while the engine waits after a finished ponder search.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/protocol/session.h"

namespace korvel {
namespace {

TEST(LimitsTest, LargestHashStartsAndPlays) {
  Session session;
  ASSERT_TRUE(session.Start("HASH=64\nQUIT=0\nKIBS=0\nCLOG=0\n"));
  Referee referee;
  session.Send("usermove e2e4");
  ASSERT_TRUE(referee.Play("e2e4"));
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// Knights out and back: a game of 1100 move pairs (more than the game record and the force-mode
// list hold) that returns to the start position every four plies, written into the pipe in one
// stream. After "go" the real process still answers, legally, and then plays a new game as if
// nothing had happened. (What the replay makes of the dropped moves, exactly, is checked
// in-process.)
TEST(LimitsTest, ForceModeGameOfTwoThousandLinesInOneStreamIsAnswered) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  session.Send("force");
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int ply = 0; ply < 2200; ++ply) {
    const char* move = cycle[ply % 4];
    ASSERT_TRUE(referee.Play(move));
    ASSERT_TRUE(session.Engine().WriteLine(std::string("usermove ") + move));
  }
  session.Send("level 0 0:30 0");
  session.Send("go");
  std::optional<std::string> answer = session.NextAnswer(120s);
  ASSERT_TRUE(answer) << "no answer after the long game";
  if (answer->rfind("move ", 0) == 0) {
    EXPECT_TRUE(referee.IsLegal(answer->substr(5))) << *answer;
  } else {
    EXPECT_TRUE(answer->rfind("1/2-1/2 {", 0) == 0 || answer->rfind("tellusererror ", 0) == 0)
        << *answer;
  }

  session.Send("new");
  session.Send("level 0 0:20 0");
  Referee fresh;
  session.Send("usermove d2d4");
  ASSERT_TRUE(fresh.Play("d2d4"));
  std::optional<std::string> reply;
  // A move of the long game may still arrive before the new game's answer.
  for (int i = 0; i < 3; ++i) {
    reply = session.NextAnswer();
    if (!reply || fresh.IsLegal(reply->substr(std::min<std::size_t>(5, reply->size())))) break;
  }
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->rfind("move ", 0), 0u) << *reply;
  EXPECT_TRUE(fresh.IsLegal(reply->substr(5))) << *reply;
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// Lines longer than the input line, and lines of arbitrary bytes (a zero byte, bytes above 127,
// control characters), change nothing: the next move is answered legally.
TEST(LimitsTest, OverlongAndBinaryLinesLeaveTheEngineAnswering) {
  std::string binary;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\n') binary.push_back(char(byte));
  }
  const std::vector<std::string> lines = {
      std::string(251, 'a'),
      std::string(300, ' ') + "usermove e2e4",  // only blanks are left of it
      binary,
      std::string(1, '\0') + "usermove e2e4",
      "setboard " + std::string(400, '/'),
      "level " + std::string(260, '9') + " 1 0",
      "time " + std::string(300, '9'),
  };
  for (const std::string& line : lines) {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send(line);
    session.Send("level 0 0:20 0");
    session.Send("time 2000");
    Referee referee;
    session.Send("usermove e2e4");
    ASSERT_TRUE(referee.Play("e2e4"));
    std::optional<std::string> answer = session.NextAnswer();
    // A refused set-up position is reported before the move.
    if (answer && answer->rfind("tellusererror ", 0) == 0) answer = session.NextAnswer();
    ASSERT_TRUE(answer) << "after a line of " << line.size() << " bytes";
    ASSERT_EQ(answer->rfind("move ", 0), 0u) << *answer;
    EXPECT_TRUE(referee.Play(answer->substr(5))) << *answer;
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// Runs the program on a pipe that carries exactly the given bytes and then ends; the exit code
// and what the program wrote to standard output.
int RunOnBytes(const std::string& bytes, std::string& output) {
  ScratchDirectory scratch;
  if (!scratch.Valid()) return -1;
  std::ofstream(scratch.Path() / "korvelinit.txt") << Session::DefaultSettings;
  std::ofstream(scratch.Path() / "input.bin", std::ios::binary) << bytes;
  const std::string command = "cd '" + scratch.Path().string() + "' && cat input.bin | '" +
                              KORVEL_CHESS_PROGRAM + "' > output.txt 2> error.txt";
  const int status = std::system(command.c_str());
  std::ifstream file(scratch.Path() / "output.txt");
  std::ostringstream text;
  text << file.rdbuf();
  output = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The last line of the input has no line feed: it still counts, and the end of input that
// follows it ends the process cleanly in whatever state the line left.
TEST(LimitsTest, LastLineWithoutLineFeed) {
  const std::string handshake = "xboard\nprotover 2\nnew\nlevel 0 0:05 0\n";
  struct Case {
    const char* last;
    bool answersMove;  // the engine must have replied with a move
  };
  const Case cases[] = {
      {"quit", false},
      {"usermove e2e4", false},  // the search that starts is ended by the end of input
      {"force\nusermove e2e4\ngo", false},
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
      {"usermove e2e4\n?", true},
  };
  for (const Case& test : cases) {
    std::string output;
    EXPECT_EQ(RunOnBytes(handshake + test.last, output), 0) << test.last;
    std::istringstream lines(output);
    bool moved = false;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(IsProtocolLine(line)) << test.last << ": " << line;
      if (line.rfind("move ", 0) == 0) {
        Referee referee;
        ASSERT_TRUE(referee.Play("e2e4"));
        EXPECT_TRUE(referee.IsLegal(line.substr(5))) << line;
        moved = true;
      }
    }
    if (test.answersMove) {
      EXPECT_TRUE(moved) << test.last;
    }
  }
}

// The engine mates in two whatever Black does; after its first move the ponder search on the
// predicted reply finds the mate and ends, and the engine waits for the opponent's move. "quit"
// and the end of input both end it there.
TEST(LimitsTest, EndOfInputAfterAFinishedPonderSearch) {
  for (bool endOfInput : {false, true}) {
    Session session;
    ASSERT_TRUE(session.Start());
    Referee referee;
    ASSERT_TRUE(referee.SetUp("7k/8/R7/1R6/8/8/8/2K5 w - - 0 1"));
    session.Send("hard");
    session.Send("setboard 7k/8/R7/1R6/8/8/8/2K5 w - - 0 1");
    session.Send("level 0 1 0");
    session.Send("go");
    ASSERT_FALSE(session.ExpectMove(referee).empty());
    // Thinking lines of the ponder search, then nothing: it has ended.
    std::this_thread::sleep_for(3s);
    session.ExpectSilence(1s);
    const std::optional<int> code = session.EndAndWait(endOfInput);
    EXPECT_EQ(code, 0) << (endOfInput ? "end of input" : "quit");
  }
}

}  // namespace
}  // namespace korvel
