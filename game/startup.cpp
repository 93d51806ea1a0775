// Start-up: every table is built once, in an order where each step finds the tables of the
// earlier ones. The steps up to the new game run here; the program entry then starts its front
// end, opens the console log and runs the protocol loop.
#include <string>

#include "book/book.h"
#include "eval/eval.h"
#include "game/game.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {

namespace {

// A missing or damaged book costs the engine its opening play without any other sign, so the
// user hears of it once, on standard error (standard output carries protocol only).
void LoadBookAndReport(int side) {
  const ShortText name = SettingsDir + BookFileNames[side];
  const char* colour = side == 0 ? "White" : "Black";
  if (!LoadBookFile(side, SettingsDir)) {
    WriteErrorLine("Book file not found (" + name + "): the engine plays " + colour +
                   " without a book");
    return;
  }
  const int unreadable = UnreadableBookLines(side);
  if (unreadable > 0) {
    WriteErrorLine("Book file damaged (" + name + "): " + std::to_string(unreadable) + " of " +
                   std::to_string(StoredBookLines(side)) +
                   " lines do not read as legal moves; only legal book moves are played");
  }
}

}  // namespace

void StartUp() {
  // 1. The settings file decides the folder of every other file; without it nothing starts.
  LocateSettingsFile();

  // 2. Clock values.
  InitClock();

  // 3. Input/output state: the texts of the output, the logs off until the settings say
  // otherwise, and standard input made ready for polling.
  InitOutputTexts();
  KibitzOn = false;
  ConsoleLogOn = false;
  InitConsole();

  // 4. The board and evaluation tables, with the transposition tables of the size the settings
  // ask for. The engine still plays with less memory than asked; the user learns it on standard
  // error, as standard output carries nothing but protocol.
  if (!InitEngineTables(ReadHashSetting())) WriteErrorLine(TableAllocationText());

  // 5. The game-control defaults before the first game. The engine starts with Black, so that
  // an interface's first "go" gives it White.
  SetClockDefaults();
  EngineHasWhite = false;
  QuitAfterGame = false;

  // 6. The game's routines that the search and the position readers call up through.
  InstallGameLinks();

  // 7. Opening books from the settings folder.
  LoadBookAndReport(0);
  LoadBookAndReport(1);

  // 8. The remaining settings.
  GSEL = -1;
  ReadGameSettings();
  // A file that is there but cannot be read would otherwise drop settings such as QUIT=1 without
  // a sign.
  if (SettingsUnreadable) {
    WriteErrorLine("Cannot read " + SettingsFilePath() + ": the engine runs on default settings");
  }

  // 9. A new game: depth level, remaining time, clock and status line.
  NewGame();
}

}  // namespace korvel
