// The two optional logs: the protocol dialogue ("conlogbestand.txt", open for the whole run) and
// the thinking of the last move in test mode ("logbestand.txt", rewritten after every move).
// Neither may ever stop a game, so every file error is swallowed.
#include <cmath>
#include <string>

#include "game/game.h"
#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

namespace {

TextFileWriter ConsoleLog;

constexpr std::size_t ConsoleLogTitleMax = 32;

}  // namespace

void OpenConsoleLog(const ShortText& statusLine) {
  if (!ConsoleLogOn) return;
  if (!ConsoleLog.Create(SettingsDir + "conlogbestand.txt")) return;
  ShortText title = "KorvelChess " + VersionText;
  if (title.size() > ConsoleLogTitleMax) title.resize(ConsoleLogTitleMax);
  ConsoleLog.WriteLine(title + statusLine);
  ConsoleLog.WriteLine(KibitzOn ? "Kibitz aan" : "Kibitz uit");
}

void LogLine(const ShortText& text) {
  if (ConsoleLogOn && ConsoleLog.IsOpen()) ConsoleLog.WriteLine(text);
}

void CloseConsoleLog() { ConsoleLog.Close(); }

void LogSpeed() {
  if (!ConsoleLogOn) return;
  const long double seconds = (Elapsed() + PonderTime) * 86400.0L;
  if (seconds > 0) {
    LogLine("k/s: " + std::to_string(std::llround(double(SearchedNodes() / seconds))));
  } else {
    LogLine("k/s: -");
  }
}

void WriteThinkingLog(const ShortText* lines, int count) {
  TextFileWriter log;
  if (!log.Create(SettingsDir + "logbestand.txt")) return;
  for (int i = 0; i < count && lines != nullptr; ++i) {
    const ShortText& line = lines[i];
    const std::size_t end = line.find_last_not_of(' ');
    log.WriteLine(end == ShortText::npos ? ShortText() : line.substr(0, end + 1));
  }
}

}  // namespace korvel
