// bench [DEPTH] [--fast]
// Searches the bench positions with the engine's root search to a fixed depth and prints the
// node count of each position, then the total as the search's signature and the speed. --fast
// selects the rules of the second build (FastKorvel). A change that is meant to change the
// search ends its commit message with "Bench: N" for the default depth.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/bench_run.h"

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
