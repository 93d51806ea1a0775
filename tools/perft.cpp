// perft "FEN" DEPTH [--mirror] [--divide] [--search]
// perft --table FILE [--max-nodes N] [--search]
// Counts the leaf positions of legal moves DEPTH plies below the FEN position.
//   --mirror   store the position mirrored with the colours swapped, as when the engine has
//              Black (the real white pieces are then the black-coded ones)
//   --divide   print the count below each legal move of the position first
//   --search   count through the search's own generators, pickers, make-move and legality test
//              instead of the generator the console's moves are checked with
//   --table    check every line "fen<TAB>depth<TAB>nodes" of FILE (tests/data/perft.tsv, the
//              published counts) whose count is at most N (default 10 million), in both
//              orientations; one result line per check, exit code 1 on any failure
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "position/position.h"
#include "search/search.h"

using namespace korvel;

namespace {

bool SearchGenerators = false;

int Usage() {
  std::fprintf(stderr,
               "usage: perft \"FEN\" DEPTH [--mirror] [--divide] [--search]\n"
               "       perft --table FILE [--max-nodes N] [--search]\n");
  return 2;
}

std::uint64_t Count(const Position& position, bool whiteCodedToMove, int depth) {
  return SearchGenerators ? SearchPerft(position, whiteCodedToMove, depth)
                          : Perft(position, whiteCodedToMove, depth);
}

// The per-move counts below the root, in the console generator's order, with real coordinates.
std::uint64_t Divide(const Position& root, bool whiteCodedToMove, int depth) {
  const PerftGenerators generators;
  Move moves[PerftMoveListSize];
  const int count =
      whiteCodedToMove ? generators.WhiteCoded(root, moves) : generators.BlackCoded(root, moves);
  std::uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    Position after;
    if (!PlayLegalMove(root, moves[i], whiteCodedToMove, after)) continue;
    const std::uint64_t nodes = Count(after, !whiteCodedToMove, depth - 1);
    std::printf("%s %llu\n", MoveToText(moves[i]).c_str(), static_cast<unsigned long long>(nodes));
    total += nodes;
  }
  return total;
}

int RunTable(const char* path, std::uint64_t maxNodes) {
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "perft: cannot read %s\n", path);
    return 2;
  }
  std::string line;
  int passed = 0, failed = 0;
  while (std::getline(file, line)) {
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
    const std::string fen = line.substr(0, tab1);
    const int depth = std::atoi(line.substr(tab1 + 1, tab2 - tab1 - 1).c_str());
    const std::uint64_t expected = std::strtoull(line.substr(tab2 + 1).c_str(), nullptr, 10);
    if (depth <= 0 || expected > maxNodes) continue;  // also the heading line
    for (bool mirrored : {false, true}) {
      Position position;
      bool whiteCodedToMove = true;
      std::uint64_t nodes = 0;
      const bool read = ReadPerftFen(fen, mirrored, position, whiteCodedToMove);
      if (read) nodes = Count(position, whiteCodedToMove, depth);
      const bool ok = read && nodes == expected;
      std::printf("%s %s depth %d: %llu (expected %llu)%s\n", ok ? "ok  " : "FAIL", fen.c_str(),
                  depth, static_cast<unsigned long long>(nodes),
                  static_cast<unsigned long long>(expected), mirrored ? " mirrored" : "");
      ok ? ++passed : ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fen, table;
  int depth = -1;
  std::uint64_t maxNodes = 10'000'000;
  bool mirrored = false, divide = false;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mirror") {
      mirrored = true;
    } else if (arg == "--divide") {
      divide = true;
    } else if (arg == "--search") {
      SearchGenerators = true;
    } else if (arg == "--table" && i + 1 < argc) {
      table = argv[++i];
    } else if (arg == "--max-nodes" && i + 1 < argc) {
      char* end = nullptr;
      maxNodes = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0') return Usage();
    } else if (fen.empty() && table.empty()) {
      fen = arg;
    } else if (depth < 0 && !fen.empty()) {
      char* end = nullptr;
      const long value = std::strtol(arg.c_str(), &end, 10);
      if (*end != '\0' || value < 0 || value > 20) return Usage();
      depth = int(value);
    } else {
      return Usage();
    }
  }
  if (table.empty() == (fen.empty() || depth < 0)) return Usage();

  InitEngineTables(1);
  if (!table.empty()) return RunTable(table.c_str(), maxNodes);

  Position root;
  bool whiteCodedToMove = true;
  if (!ReadPerftFen(fen, mirrored, root, whiteCodedToMove)) {
    std::fprintf(stderr, "perft: cannot read the FEN \"%s\"\n", fen.c_str());
    return 1;
  }
  EngineHasWhite = !mirrored;  // move texts in real coordinates

  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t nodes = divide && depth > 0 ? Divide(root, whiteCodedToMove, depth)
                                                  : Count(root, whiteCodedToMove, depth);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (divide) std::printf("\n");
  std::printf("%llu\n", static_cast<unsigned long long>(nodes));
  std::fprintf(stderr, "%.3f s, %.0f nodes/s\n", seconds, seconds > 0 ? nodes / seconds : 0.0);
  return 0;
}
