// The program entry: start-up, the console log, the protocol loop, and the end.
#include "game/game.h"
#include "platform/platform.h"
#include "winboard/winboard.h"

namespace korvel {

int RunProgram(BuildVariant variant) {
  SelectBuild(variant);
  StartUp();
  InitFrontEnd();
  IgnoreInterrupts();
  OpenConsoleLog(StatusLine);
  RunMainLoop();
  CloseConsoleLog();
  return 0;
}

}  // namespace korvel
