// ReadPositionFile on an arbitrary file; a position it accepts must be playable, so the engine
// then makes a move on it.
#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetGame(size > 0 && (data[0] & 1) != 0);
  fuzz::WriteWholeFile("position.txt", data, size);
  const bool sideBefore = EngineHasWhite;
  bool error = false;
  ReadPositionFile("position.txt", error);
  if (error) {
    if (EngineHasWhite != sideBefore) __builtin_trap();
    return 0;
  }
  fuzz::EngineMove();
  return 0;
}
