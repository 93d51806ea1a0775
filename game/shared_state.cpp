#include "game/shared_state.h"

namespace korvel {

// Input polling.
bool StopByTime = false;

}  // namespace korvel
