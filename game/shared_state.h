// Values read across subsystems whose owning module has not landed yet. Each entry moves to the
// header of its owner when that module arrives; append only.
#pragma once

#include "position/position.h"

namespace korvel {}  // namespace korvel
