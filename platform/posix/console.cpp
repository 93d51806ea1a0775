// Console input and output on POSIX: the descriptors are used directly, so that poll and read see
// the same bytes (no C stream buffer sits in between).
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace korvel {

namespace {

// Writes everything or reports failure; retries after signals and partial writes.
bool WriteAll(int descriptor, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t count = write(descriptor, text.data() + done, text.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::string WithLineFeed(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  return text;
}

}  // namespace

void InitConsole() {}

int ReadInputByte() {
  unsigned char byte = 0;
  for (;;) {
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return -1;  // end of input or a read error
  }
}

// The end of input and errors count as waiting, so that the reader goes on to see them.
bool InputWaiting() {
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&entry, 1, 0);
  if (ready < 0) return errno != EINTR;
  return ready > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The interface has gone when its pipe no longer takes our lines; nothing is left to do then.
void WriteOutputLine(std::string_view line) {
  if (!WriteAll(STDOUT_FILENO, WithLineFeed(line))) ExitProcess(1);
}

void WriteErrorLine(std::string_view line) { WriteAll(STDERR_FILENO, WithLineFeed(line)); }

}  // namespace korvel
