// Game control and console: start-up, settings and logs; the command language; the game loop;
// the thinking output and status texts; the clock and time allocation.
#pragma once

#include <cstdint>

#include "position/position.h"

namespace korvel {

// ---------------------------------------------------------------------------------------------
// Build variant. Both programs share every source; each program's main selects its variant,
// which decides the version text, whether the "GSEL=" key exists and the second build's depth
// rules of the search.
enum class BuildVariant : std::uint8_t { KorvelChess, FastKorvel };
extern BuildVariant Build;
inline bool SecondBuild() { return Build == BuildVariant::FastKorvel; }
void SelectBuild(BuildVariant variant);  // also sets VersionText
extern ShortText VersionText;

// ---------------------------------------------------------------------------------------------
// Start-up, settings file and logs.

// ---------------------------------------------------------------------------------------------
// Command language and dispatcher.

// ---------------------------------------------------------------------------------------------
// Game loop: move entry, engine reply, game end.

// ---------------------------------------------------------------------------------------------
// Search output and status texts.

// ---------------------------------------------------------------------------------------------
// Clock and time allocation.

}  // namespace korvel
