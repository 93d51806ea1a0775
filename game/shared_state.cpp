#include "game/shared_state.h"

namespace korvel {}  // namespace korvel
