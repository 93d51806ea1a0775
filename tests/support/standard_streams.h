// Standard input as a pipe the test writes to, and standard output caught in a file: the
// engine's channel reads and writes the real descriptors, so its tests swap them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korvel {

// Replaces standard input with an empty pipe while it lives; what the test writes to the pipe is
// what the engine reads.
class StandardInputPipe {
 public:
  StandardInputPipe() {
    int ends[2];
    if (pipe(ends) != 0) return;
    savedInput_ = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    input_ = ends[1];
  }
  ~StandardInputPipe() {
    Close();
    if (savedInput_ >= 0) {
      dup2(savedInput_, STDIN_FILENO);
      close(savedInput_);
    }
  }
  StandardInputPipe(const StandardInputPipe&) = delete;
  StandardInputPipe& operator=(const StandardInputPipe&) = delete;

  void Write(const std::string& bytes) {
    ASSERT_EQ(write(input_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // The end of input, as when the interface goes away.
  void Close() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

 private:
  int input_ = -1;
  int savedInput_ = -1;
};

// Runs the action with standard output caught; returns the lines sent (without line feeds), a
// last line without its line feed marked "(unterminated) ".
template <typename Action>
std::vector<std::string> CatchStandardOutput(Action action) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  std::FILE* file = std::tmpfile();
  dup2(fileno(file), STDOUT_FILENO);
  action();
  std::fflush(stdout);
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
  if (start < text.size()) lines.push_back("(unterminated) " + text.substr(start));
  return lines;
}

}  // namespace korvel
