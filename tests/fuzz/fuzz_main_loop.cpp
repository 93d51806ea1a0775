// The protocol main loop fed arbitrary lines through the platform's console: the input is
// written to a file that becomes standard input, after a handshake and a horizon of 1 that keeps
// every search short. Lines that would lengthen the searches (another horizon, fixed time) are
// turned into harmless ones; everything else reaches the engine as typed.
#include <algorithm>
#include <cctype>

#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

namespace {

bool LengthensSearch(const std::string& line) {
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (word.empty()) continue;
      break;
    }
    word.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    if (word.size() == 2) break;
  }
  return word == "/H" || word == "\\H" || word == "/T" || word == "\\T";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FeedLines("xboard\nprotover 2\n/H=1\n", data, size, [](const std::string& line) {
    return LengthensSearch(line) ? std::string("/H=1") : line;
  });

  fuzz::ResetGame(false);
  QuitAfterGame = false;
  PonderEnabled = false;
  RunMainLoop();
  // The loop ends only by "quit" or the end of input.
  if (!QuitRequested && !InputEnded) __builtin_trap();
  return 0;
}
