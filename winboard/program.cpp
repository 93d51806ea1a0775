#include "winboard/winboard.h"

namespace korvel {

int RunProgram(BuildVariant variant) {
  SelectBuild(variant);
  return 0;
}

}  // namespace korvel
