#include "game/shared_state.h"

namespace korvel {

// Input polling.
bool StopByTime = false;

// stand-in until the test-suite runner lands: reports every run as failed.
void RunTestSuite(const ShortText& fileName, bool& error) {
  (void)fileName;
  error = true;
}

}  // namespace korvel
