// The test-suite runner ("/V") on an arbitrary test file: EPD lines, position-file names and move
// sequences, each played as in a game (horizon 1) and written to the result file.
#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  // A position file the lines can name ("P1" reads p1.txt).
  fuzz::WriteWholeFile("p1.txt", "WT=1\nK1=E1\nK2=E8\nD1=D1\nB2=D7\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetGame(false);
  fuzz::WriteWholeFile("suite.txt", data, size);
  bool error = false;
  RunTestSuite("suite.txt", error);
  // Every file here can be read and written.
  if (error) __builtin_trap();
  return 0;
}
