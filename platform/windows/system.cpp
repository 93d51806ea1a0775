// Clock, files, the console break key, the fixed fall-back folder and the program's folder on
// Windows.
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

std::string ProgramDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  const std::string file(path, length);
  const std::size_t separator = file.find_last_of("\\/");
  return separator == std::string::npos ? "" : file.substr(0, separator + 1);
}

// Ctrl+C in the console must not end a game; interfaces on Windows send no signals.
void IgnoreInterrupts() { SetConsoleCtrlHandler(nullptr, TRUE); }

}  // namespace korvel
