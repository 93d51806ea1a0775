// bench [DEPTH] [--fast]
// The bench the programs ship ("KorvelChess bench") at any depth, with the node count of each
// position and the search time before the total, the search's signature, and the speed. --fast
// selects the rules of the second build (FastKorvel). A change that is meant to change the
// search ends its commit message with "Bench: N" for the default depth.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"

using namespace korvel;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: bench [DEPTH] [--fast]   (DEPTH 3..30, default %d)\n",
               BenchDefaultDepth);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int depth = BenchDefaultDepth;
  BuildVariant variant = BuildVariant::KorvelChess;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fast") == 0) {
      variant = BuildVariant::FastKorvel;
    } else {
      char* end = nullptr;
      const long value = std::strtol(argv[i], &end, 10);
      if (end == argv[i] || *end != '\0' || value < 3 || value > 30) return Usage();
      depth = int(value);
    }
  }

  return RunBenchCommand(variant, depth, true);
}
