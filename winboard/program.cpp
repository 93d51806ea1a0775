// The program entry: start-up, the console log, the front end the first line asks for, and the
// end.
#include "game/game.h"
#include "platform/platform.h"
#include "winboard/winboard.h"

namespace korvel {

namespace {

// Waits for the first line; true (the line taken) when it is "uci". Any other line stays for
// the WinBoard handshake.
bool FirstLineAsksForUci() {
  while (!PollInput(true)) {
  }
  if (NormaliseText(InputLine) != "UCI") return false;
  InputLine.clear();
  return true;
}

}  // namespace

int RunProgram(BuildVariant variant, void (*uciSession)()) {
  SelectBuild(variant);
  StartUp();
  InitFrontEnd();
  IgnoreInterrupts();
  OpenConsoleLog(StatusLine);
  if (uciSession != nullptr && FirstLineAsksForUci()) {
    uciSession();
  } else {
    RunMainLoop();
  }
  CloseConsoleLog();
  return 0;
}

}  // namespace korvel
