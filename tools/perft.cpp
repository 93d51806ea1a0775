// perft "FEN" DEPTH [--mirror] [--divide] [--generators NAME]
// Prints the number of leaf positions of legal moves DEPTH plies below the FEN position.
//   --mirror      store the position mirrored with the colours swapped, as when the engine has
//                 Black (the real white pieces are then the black-coded ones)
//   --divide      print the count below each legal move of the position first
//   --generators  the move generators to count with (see GeneratorSets below)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "position/position.h"

using namespace korvel;

namespace {

// The generator sets the tool can count with; each names how the moves of the white-coded and
// of the black-coded side are produced.
struct GeneratorSet {
  const char* Name;
  const char* Description;
  PerftGenerators Generators;
};
const GeneratorSet GeneratorSets[] = {
    {"opponent", "the opponent generator for both sides (mirrored board for the white-coded side)",
     PerftGenerators{}},
};

const GeneratorSet* FindGeneratorSet(const std::string& name) {
  for (const GeneratorSet& set : GeneratorSets) {
    if (name == set.Name) return &set;
  }
  return nullptr;
}

int Usage() {
  std::fprintf(stderr,
               "usage: perft \"FEN\" DEPTH [--mirror] [--divide] [--generators NAME]\n"
               "generator sets:\n");
  for (const GeneratorSet& set : GeneratorSets) {
    std::fprintf(stderr, "  %-10s %s\n", set.Name, set.Description);
  }
  return 2;
}

// The per-move counts below the root, in the generator's order, with real coordinates.
std::uint64_t Divide(const Position& root, bool whiteCodedToMove, int depth,
                     const PerftGenerators& generators) {
  Move moves[PerftMoveListSize];
  const int count =
      whiteCodedToMove ? generators.WhiteCoded(root, moves) : generators.BlackCoded(root, moves);
  std::uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    Position after;
    if (!PlayLegalMove(root, moves[i], whiteCodedToMove, after)) continue;
    const std::uint64_t nodes = Perft(after, !whiteCodedToMove, depth - 1, generators);
    std::printf("%s %llu\n", MoveToText(moves[i]).c_str(), static_cast<unsigned long long>(nodes));
    total += nodes;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fen;
  int depth = -1;
  bool mirrored = false, divide = false;
  const GeneratorSet* set = &GeneratorSets[0];

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mirror") {
      mirrored = true;
    } else if (arg == "--divide") {
      divide = true;
    } else if (arg == "--generators" && i + 1 < argc) {
      set = FindGeneratorSet(argv[++i]);
      if (set == nullptr) return Usage();
    } else if (fen.empty()) {
      fen = arg;
    } else if (depth < 0) {
      char* end = nullptr;
      const long value = std::strtol(arg.c_str(), &end, 10);
      if (*end != '\0' || value < 0 || value > 20) return Usage();
      depth = int(value);
    } else {
      return Usage();
    }
  }
  if (fen.empty() || depth < 0) return Usage();

  InitBoardTables();
  InitHashKeys();

  Position root;
  bool whiteCodedToMove = true;
  if (!ReadPerftFen(fen, mirrored, root, whiteCodedToMove)) {
    std::fprintf(stderr, "perft: cannot read the FEN \"%s\"\n", fen.c_str());
    return 1;
  }
  EngineHasWhite = !mirrored;  // move texts in real coordinates

  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t nodes = divide && depth > 0
                                  ? Divide(root, whiteCodedToMove, depth, set->Generators)
                                  : Perft(root, whiteCodedToMove, depth, set->Generators);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (divide) std::printf("\n");
  std::printf("%llu\n", static_cast<unsigned long long>(nodes));
  std::fprintf(stderr, "%.3f s, %.0f nodes/s\n", seconds, seconds > 0 ? nodes / seconds : 0.0);
  return 0;
}
