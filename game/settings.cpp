// The settings file "korvelinit.txt": where it lies and the two passes that read its keys.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/book.h"
#include "game/game.h"
#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

ShortText SettingsDir;
bool QuitAfterGame = false;
bool KibitzOn = false;
bool ConsoleLogOn = false;
bool SettingsUnreadable = false;

namespace {

constexpr const char* SettingsFileName = "korvelinit.txt";
constexpr std::size_t SettingsKeyLength = 5;
constexpr std::size_t SettingsValueMax = 40;
constexpr int DefaultHashFactor = 8;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the settings file line by line and hands every line whose value converts to visit(key,
// value). A line is cut to 255 characters before it is normalised, as a ShortText holds no more.
template <typename Visit>
void ForEachSetting(Visit visit) {
  TextFileReader file;
  if (!file.Open(SettingsDir + SettingsFileName)) {
    SettingsUnreadable = true;
    return;
  }
  std::string raw;
  while (file.ReadLine(raw)) {
    if (raw.size() > ShortTextMax) raw.resize(ShortTextMax);
    const ShortText line = NormaliseText(raw);
    if (line.size() < SettingsKeyLength) continue;
    std::int32_t value = 0;
    if (!ConvertSettingValue(line.substr(SettingsKeyLength, SettingsValueMax), value)) continue;
    visit(line.substr(0, SettingsKeyLength), value);
  }
  if (file.Failed()) SettingsUnreadable = true;
}

// Every value of the long key (written in any case and with blanks, like the short ones) in the
// file's order, as written after the "=" with the blanks around it taken off.
template <typename Visit>
void ForEachLongSetting(const char* key, Visit visit) {
  TextFileReader file;
  if (!file.Open(SettingsDir + SettingsFileName)) return;
  std::string raw;
  while (file.ReadLine(raw)) {
    const std::size_t equals = raw.find('=');
    if (equals == std::string::npos || NormaliseText(raw.substr(0, equals)) != key) continue;
    std::string value = raw.substr(equals + 1);
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= ' ') value.pop_back();
    std::size_t first = 0;
    while (first < value.size() && static_cast<unsigned char>(value[first]) <= ' ') ++first;
    value.erase(0, first);
    visit(value);
  }
}

// BOOKFILE=path names a Polyglot book for the engine's book moves. Unlike the other keys its value
// is a text, taken as written (letter case and inner blanks kept, quotes taken off); a relative
// path lies in the settings folder. The last line counts; an empty value keeps the own books.
void ReadBookFileSetting() {
  bool given = false;
  std::string path;
  ForEachLongSetting("BOOKFILE", [&](std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    path = value;
    given = true;
  });
  if (!given) return;
  const bool absolute =
      !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
  if (!path.empty() && !absolute) path = SettingsDir + path;
  ShortText message;
  if (!SetPolyglotBook(path, message)) WriteErrorLine(message);
}

// MOVEOVERHEAD=ms: the clock's margin, as the UCI option sets it. The last line that reads counts;
// a value that does not read or lies outside the range is reported and changes nothing, and an
// empty one is no setting.
void ReadMoveOverheadSetting() {
  ForEachLongSetting("MOVEOVERHEAD", [](const std::string& value) {
    if (value.empty()) return;
    std::int32_t ms = 0;
    if (ConvertSettingValue(NormaliseText(value), ms) && ms >= 0 && ms <= MaxMoveOverhead) {
      MoveOverhead = ms;
    } else {
      WriteErrorLine("MOVEOVERHEAD=" + value.substr(0, SettingsValueMax) + ": not 0.." +
                     std::to_string(MaxMoveOverhead) + " ms, the overhead stays " +
                     std::to_string(MoveOverhead));
    }
  });
}

}  // namespace

// Hexadecimal values take all 32 bits ($FFFFFFFF is -1); decimal ones must lie in the signed
// range. Anything longer is refused rather than wrapped into some other value.
bool ConvertSettingValue(const ShortText& text, std::int32_t& value) {
  if (text.empty()) return false;
  if (text[0] == '$') {
    if (text.size() == 1) return false;
    std::uint64_t result = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) return false;
      result = result * 16 + static_cast<std::uint64_t>(digit);
      if (result > 0xFFFFFFFFULL) return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
    return true;
  }
  long long result = 0;
  if (!ReadWholeNumber(text, result) || result < INT32_MIN || result > INT32_MAX) return false;
  value = static_cast<std::int32_t>(result);
  return true;
}

// Interfaces start engines in folders of their own choosing (their own, the user's, "/"), so the
// settings file is also looked for where the program is installed or built.
void LocateSettingsFile() {
  const std::vector<std::string> folders = DataFolderCandidates();
  for (const std::string& folder : folders) {
    if (FileExists(folder + SettingsFileName)) {
      SettingsDir = folder;
      return;
    }
  }
  // Nothing can run without the settings; the interface must see a failure, and standard output
  // stays free of anything that is not protocol.
  std::string message = "File not found (korvelinit.txt) in any of these folders:";
  for (const std::string& folder : folders) message += "\n  " + FolderForMessage(folder);
  StopWithMessage(message, 1);
}

ShortText SettingsFilePath() { return SettingsDir + SettingsFileName; }

namespace {

// THREADS=n, the search's threads, brought into 1..the machine's threads. Its key is longer than
// the five characters of the keys above, so it has a pass of its own; the last line counts.
void ReadThreadsSetting() {
  constexpr std::string_view key = "THREADS=";
  TextFileReader file;
  if (!file.Open(SettingsDir + SettingsFileName)) return;
  std::string raw;
  while (file.ReadLine(raw)) {
    if (raw.size() > ShortTextMax) raw.resize(ShortTextMax);
    const ShortText line = NormaliseText(raw);
    std::int32_t value = 0;
    if (line.starts_with(key) &&
        ConvertSettingValue(line.substr(key.size(), SettingsValueMax), value)) {
      SetSearchThreads(value);
    }
  }
}

}  // namespace

int ReadHashSetting() {
  int factor = DefaultHashFactor;
  ForEachSetting([&factor](const ShortText& key, std::int32_t value) {
    if (key == "HASH=" && IsTableFactor(value)) factor = value;
  });
  return factor;
}

void ReadGameSettings() {
  ForEachSetting([](const ShortText& key, std::int32_t value) {
    if (key == "QUIT=") {
      QuitAfterGame = value != 0;
    } else if (key == "KIBS=") {
      KibitzOn = value != 0;
    } else if (key == "CLOG=") {
      ConsoleLogOn = value != 0;
    } else if (key == "RATE=") {
      // A chosen strength for interfaces without options: the rating, 0 for full strength.
      StrengthLimited = value > 0;
      if (value > 0) StrengthElo = std::clamp(int(value), WeakestElo, FullStrengthElo);
    } else if (key == "GSEL=" && !SecondBuild()) {
      GSEL = value == 0 ? 0 : -1;
    }
  });
  ReadBookFileSetting();
  ReadMoveOverheadSetting();
  ReadThreadsSetting();
}

}  // namespace korvel
