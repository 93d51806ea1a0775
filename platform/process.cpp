// Ending the process: the message goes to standard error, never to the protocol output.
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace korvel {

void StopWithMessage(std::string_view message, int exitCode) {
  WriteErrorLine(message);
  ExitProcess(exitCode);
}

// std::exit closes the open files (and so flushes the logs) on the way out.
void ExitProcess(int exitCode) {
  std::fflush(nullptr);
  std::exit(exitCode);
}

}  // namespace korvel
