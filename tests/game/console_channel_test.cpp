// The console channel every front end shares: SendLine writes whole lines (cut, muted), and
// PollInput reads whole lines without their line ends, with the end of input read as "quit".
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/support/standard_streams.h"

namespace korvel {
namespace {

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputLine.clear();
    InputEnded = false;
    OutputMuted = false;
    ConsoleLogOn = false;
  }
  void TearDown() override {
    InputLine.clear();
    InputEnded = false;
    OutputMuted = false;
  }

  void WriteInput(const std::string& bytes) { input_.Write(bytes); }
  void CloseInput() { input_.Close(); }
  template <typename Action>
  static std::vector<std::string> Caught(Action action) {
    return CatchStandardOutput(action);
  }

 private:
  StandardInputPipe input_;
};

TEST_F(ChannelTest, SendLineWritesOneCutLineWithALineFeedUnlessMuted) {
  const std::string longText(300, 'x');
  std::vector<std::string> sent = Caught([&] {
    SendLine("move e2e4");
    SendLine("");
    SendLine(longText);
    OutputMuted = true;
    SendLine("move d2d4");
    OutputMuted = false;
  });
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "move e2e4");
  EXPECT_EQ(sent[1], std::string(249, 'x'));
}

TEST_F(ChannelTest, PollInputReadsWholeLinesWithoutLineEnds) {
  WriteInput("usermove e2e4\r\n \t\r\nlevel 0 5 3 \r\n" + std::string(300, 'a') + "\n");
  ASSERT_TRUE(PollInput(true));
  EXPECT_EQ(InputLine, "usermove e2e4");
  // A line waiting is handed over again without a read.
  ASSERT_TRUE(PollInput(false));
  EXPECT_EQ(InputLine, "usermove e2e4");
  InputLine.clear();
  EXPECT_FALSE(PollInput(true));  // only blanks and a CR
  ASSERT_TRUE(PollInput(true));
  EXPECT_EQ(InputLine, "level 0 5 3");
  InputLine.clear();
  ASSERT_TRUE(PollInput(false));
  EXPECT_EQ(InputLine, std::string(250, 'a'));
  InputLine.clear();
  EXPECT_FALSE(PollInput(false));  // nothing waiting: no read
}

// Any run of blanks, tabs and CRs reads as one blank, none left at either end, so that every
// reader may split at single blanks; only the words count towards the limit, and a cut line says
// how much of it was dropped.
TEST_F(ChannelTest, RunsOfBlanksReadAsOneAndOnlyWordsCountTowardsTheLimit) {
  const std::size_t limit = InputLineLimit;
  InputLineLimit = 12;
  WriteInput("\t go \t\tmovetime\v\f 200 \r\n" + std::string(30, ' ') + "stop" +
             std::string(30, ' ') + "\nposition startpos moves\n");
  struct Expected {
    const char* line;
    std::size_t dropped;
  } lines[] = {{"go movetime", 4}, {"stop", 0}, {"position sta", 11}};
  for (const Expected& expected : lines) {
    ASSERT_TRUE(PollInput(true));
    EXPECT_EQ(InputLine, expected.line);
    EXPECT_EQ(InputLineDropped, expected.dropped);
    InputLine.clear();
  }
  InputLineLimit = limit;
}

TEST_F(ChannelTest, EndOfInputReadsAsQuitEveryTime) {
  WriteInput("new");  // a last line without its line feed still counts
  CloseInput();
  ASSERT_TRUE(PollInput(true));
  EXPECT_EQ(InputLine, "new");
  for (bool blocking : {true, false, true}) {
    InputLine.clear();
    ASSERT_TRUE(PollInput(blocking));
    EXPECT_EQ(InputLine, "quit");
  }
  EXPECT_TRUE(InputEnded);
}

}  // namespace
}  // namespace korvel
