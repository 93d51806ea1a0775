// The settings file "korvelinit.txt": where it lies and the two passes that read its keys.
#include <cstdint>
#include <string_view>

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

// BOOKFILE=path names a Polyglot book for the engine's book moves. Unlike the other keys its value
// is a text, taken as written (letter case and inner blanks kept, quotes taken off); a relative
// path lies in the settings folder. The last line counts; an empty value keeps the own books.
void ReadBookFileSetting() {
  TextFileReader file;
  if (!file.Open(SettingsDir + SettingsFileName)) return;
  bool given = false;
  std::string path, raw;
  while (file.ReadLine(raw)) {
    const std::size_t equals = raw.find('=');
    if (equals == std::string::npos || NormaliseText(raw.substr(0, equals)) != "BOOKFILE") continue;
    std::string value = raw.substr(equals + 1);
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= ' ') value.pop_back();
    std::size_t first = 0;
    while (first < value.size() && static_cast<unsigned char>(value[first]) <= ' ') ++first;
    value.erase(0, first);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    path = value;
    given = true;
  }
  if (!given) return;
  const bool absolute =
      !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
  if (!path.empty() && !absolute) path = SettingsDir + path;
  ShortText message;
  if (!SetPolyglotBook(path, message)) WriteErrorLine(message);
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

void LocateSettingsFile() {
  if (FileExists(SettingsFileName)) {
    SettingsDir.clear();
  } else if (FileExists(FallbackDirectory() + SettingsFileName)) {
    SettingsDir = FallbackDirectory();
  } else {
    // Nothing can run without the settings; the interface must see a failure, and standard
    // output stays free of anything that is not protocol.
    StopWithMessage("File not found (korvelinit.txt)", 1);
  }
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
    } else if (key == "GSEL=" && !SecondBuild()) {
      GSEL = value == 0 ? 0 : -1;
    }
  });
  ReadBookFileSetting();
  ReadThreadsSetting();
}

}  // namespace korvel
