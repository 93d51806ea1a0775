// Standard input and output through pipes put in place of descriptors 0 and 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace korvel {
namespace {

// Puts the read end of a pipe in place of a descriptor for the life of the object.
class RedirectedDescriptor {
 public:
  explicit RedirectedDescriptor(int target) : target_(target) {
    std::fflush(nullptr);
    saved_ = dup(target_);
    if (pipe(ends_) == 0) dup2(target == STDIN_FILENO ? ends_[0] : ends_[1], target_);
  }
  ~RedirectedDescriptor() {
    std::fflush(nullptr);
    dup2(saved_, target_);
    close(saved_);
    CloseWriteEnd();
    if (ends_[0] >= 0) close(ends_[0]);
  }
  void Write(const std::string& text) {
    ASSERT_EQ(write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  std::string ReadAvailable() {
    char buffer[256];
    ssize_t count = read(ends_[0], buffer, sizeof buffer);
    return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
  }
  void CloseWriteEnd() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int target_;
  int saved_ = -1;
  int ends_[2] = {-1, -1};
};

TEST(ConsoleTest, InputWaitingOnPipeDoesNotConsume) {
  RedirectedDescriptor input(STDIN_FILENO);
  InitConsole();
  EXPECT_FALSE(InputWaiting());
  input.Write("go\n");
  EXPECT_TRUE(InputWaiting());
  EXPECT_TRUE(InputWaiting());  // asking again leaves the bytes in place
  EXPECT_EQ(ReadInputByte(), 'g');
  EXPECT_TRUE(InputWaiting());
  EXPECT_EQ(ReadInputByte(), 'o');
  EXPECT_EQ(ReadInputByte(), '\n');
  EXPECT_FALSE(InputWaiting());
  // The end of input counts as waiting so that the reader sees it, and then reads -1 each time.
  input.Write("\xff");
  input.CloseWriteEnd();
  EXPECT_TRUE(InputWaiting());
  EXPECT_EQ(ReadInputByte(), 0xff);
  EXPECT_TRUE(InputWaiting());
  EXPECT_EQ(ReadInputByte(), -1);
  EXPECT_EQ(ReadInputByte(), -1);
}

TEST(ConsoleTest, OutputLinesEndWithOneLineFeed) {
  std::string written;
  {
    RedirectedDescriptor output(STDOUT_FILENO);
    WriteOutputLine("feature done=1");
    WriteOutputLine("");
    written = output.ReadAvailable();
  }
  EXPECT_EQ(written, "feature done=1\n\n");
}

}  // namespace
}  // namespace korvel
