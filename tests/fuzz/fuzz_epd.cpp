// ReadEpd on arbitrary text (the "setboard" line and the test-suite lines reach it); a position
// it accepts must be playable, so the engine then makes a move on it.
#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the engine's side before the line is read.
  fuzz::ResetGame((data[0] & 1) != 0);
  const ShortText line(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool sideBefore = EngineHasWhite;
  bool error = false;
  ReadEpd(line, error);
  if (error) {
    // A refused line leaves the orientation as it was.
    if (EngineHasWhite != sideBefore) __builtin_trap();
    return 0;
  }
  fuzz::EngineMove();
  return 0;
}
