// ExtractGames and BuildBook on arbitrary PGN text. The first line of the input is the selection
// text of the extraction; its first byte also picks the move limit and the colour of the book.
#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const ShortText selection = input.substr(0, std::min<std::size_t>(lineEnd, 200));
  fuzz::WriteWholeFile("games.pgn", data, size);

  const int extracted = ExtractGames("games.pgn", "selected.pgn", selection);
  if (extracted < 0) __builtin_trap();  // every file here can be opened and written

  const int choice = size > 0 ? data[0] : 0;
  const int built = BuildBook("games.pgn", "book.txt", choice % 20 - 3, (choice & 0x80) != 0);
  if (built < 0) __builtin_trap();
  return 0;
}
