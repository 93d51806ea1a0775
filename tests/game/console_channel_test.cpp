// The console channel every front end shares: SendLine writes whole lines (cut, muted), and
// PollInput reads whole lines without their line ends, with the end of input read as "quit".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/platform.h"

namespace korvel {
namespace {

// Standard input becomes a pipe the test writes to; standard output is caught in a file.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    savedInput_ = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    input_ = ends[1];
    InputLine.clear();
    InputEnded = false;
    OutputMuted = false;
    ConsoleLogOn = false;
  }
  void TearDown() override {
    CloseInput();
    dup2(savedInput_, STDIN_FILENO);
    close(savedInput_);
    InputLine.clear();
    InputEnded = false;
    OutputMuted = false;
  }

  void WriteInput(const std::string& bytes) {
    ASSERT_EQ(write(input_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Runs the action with standard output caught; returns the lines sent (without line feeds).
  template <typename Action>
  static std::vector<std::string> Caught(Action action) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    std::FILE* file = std::tmpfile();
    dup2(fileno(file), STDOUT_FILENO);
    action();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
    std::fclose(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

 private:
  int input_ = -1;
  int savedInput_ = -1;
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
