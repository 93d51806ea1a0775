// WinBoard front end: the program's main loop, the protocol handshake, force mode and the
// protocol move notation; reading input while the engine thinks.
#pragma once

#include "game/game.h"

namespace korvel {

// Runs the whole program for the selected build: start-up, the main loop, and the end.
int RunProgram(BuildVariant variant);

}  // namespace korvel
