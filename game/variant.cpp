/*
 * Switches the build variant and its version text together, so they agree.
 */
#include "game/game.h"

namespace korvel {

ShortText VersionText = "070603";

void SelectBuild(BuildVariant variant) {
  Build = variant;
  VersionText = variant == BuildVariant::FastKorvel ? "070525" : "070603";
}

}  // namespace korvel
