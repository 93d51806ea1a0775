// The book loader on arbitrary book files, then BookLookup on every position the loaded lines
// lead to, and an engine move with the book on for either side.
#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The white book gets the first half of the bytes, the black book the rest.
  const std::size_t half = size / 2;
  fuzz::WriteWholeFile(BookFileNames[0], data, half);
  fuzz::WriteWholeFile(BookFileNames[1], data + half, size - half);
  LoadBooks("");

  for (int side = 0; side < BookSideCount; ++side) {
    const bool white = side == 0;
    fuzz::ResetGame(white);
    for (int number = 1; number <= 8; ++number) {
      const BookLine& line = BookLines[side][number];
      if (line.Length == 0) break;
      for (int pairs = 0; pairs <= 15; ++pairs) {
        GamePosition = StartPosition;
        const int plies = 2 * pairs + (white ? 0 : 1);
        if (!ReplayBookLine(line, 2 * plies)) break;
        Move hints[BookHintCount];
        bool pureBook = false;
        const Position before = GamePosition;
        const Move move = BookLookup(pairs, hints, pureBook);
        if (!SamePosition(before, GamePosition)) __builtin_trap();
        if (move != NoMove && !(move == hints[0])) __builtin_trap();
      }
    }
    // The search takes the book's hints only among the moves it generates itself.
    fuzz::ResetGame(white);
    BookOn = true;
    fuzz::EngineMove();
  }
  return 0;
}
