// Clock, file look-up, signals and the program's folders on POSIX.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/platform.h"

#ifndef KORVEL_DATA_DIR
#define KORVEL_DATA_DIR "/usr/local/share/korvel/"
#endif

namespace korvel {

namespace {

bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (y == 0) return false;
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return b[i] == 0;
}

}  // namespace

// Local time, as the clock of the game works with times of day that wrap at midnight.
long double TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  long milliseconds =
      ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L + now.tv_nsec / 1000000L;
  return static_cast<long double>(milliseconds) / 86400000.0L;
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

// The entry of the folder whose name equals the given one but for letter case ("" when none);
// the smallest such name wins so that the choice does not depend on the folder's order.
std::string EntryIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return "";
  std::string best;
  while (dirent* entry = readdir(directory)) {
    if (SameIgnoringCase(name, entry->d_name) && (best.empty() || best > entry->d_name)) {
      best = entry->d_name;
    }
  }
  closedir(directory);
  return best;
}

}  // namespace

// The engine upper-cases the names it builds, folders included, while files on disk keep their
// own case: every part of the path that does not exist as written is looked up ignoring case.
std::string FindFileIgnoringCase(const std::string& path) {
  if (path.empty() || FileExists(path)) return path;
  std::string found;
  std::size_t start = 0;
  if (path[0] == '/') {
    found = "/";
    start = 1;
  }
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    const bool last = slash == std::string::npos;
    const std::string part = path.substr(start, last ? std::string::npos : slash - start);
    if (!part.empty()) {
      struct stat info {};
      std::string candidate = found + part;
      if (::stat(candidate.c_str(), &info) != 0) {
        const std::string entry = EntryIgnoringCase(found, part);
        if (entry.empty()) return path;
        candidate = found + entry;
      }
      found = candidate;
      if (!last) found += '/';
    }
    if (last) break;
    start = slash + 1;
  }
  return FileExists(found) ? found : path;
}

std::string FallbackDirectory() {
  std::string folder = KORVEL_DATA_DIR;
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

// Linux names the running program's file in /proc; elsewhere the folder stays unknown.
std::string ProgramDirectory() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
  const std::string file(path, static_cast<std::size_t>(length));
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

// Interfaces may send SIGINT before each move; a vanished interface must not kill us mid-write
// either (the failed write ends the program instead).
void IgnoreInterrupts() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace korvel
