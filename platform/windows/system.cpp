// Clock, files, the console break key and the fixed fall-back folder on Windows.
#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace korvel {

long double TimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  long milliseconds =
      ((local.wHour * 60L + local.wMinute) * 60L + local.wSecond) * 1000L + local.wMilliseconds;
  return static_cast<long double>(milliseconds) / 86400000.0L;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// File names on Windows are not case-sensitive already.
std::string FindFileIgnoringCase(const std::string& path) { return path; }

std::string FallbackDirectory() { return "c:\\kalimex\\"; }

// Ctrl+C in the console must not end a game; interfaces on Windows send no signals.
void IgnoreInterrupts() { SetConsoleCtrlHandler(nullptr, TRUE); }

}  // namespace korvel
