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

// The start-up steps the search needs, without the settings file, the books or the console.
void InitTables() {
  InitBoardTables();
  InitEvaluationGeometry();
  InitClock();
  InitOutputTexts();
  InitTransTable(BenchTableFactor);
  InitHashKeys();
  InitEvaluationTables();
  SetClockDefaults();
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

  InitTables();
  SelectBuild(variant);
  const BenchReport report = RunBench(depth);
  if (!report.Ok) {
    std::fprintf(stderr, "bench: a bench position was refused by the position reader\n");
    return 1;
  }
  std::printf("%s, depth %d\n", VersionText.c_str(), depth);
  for (int i = 0; i < BenchPositionCount; ++i) {
    std::printf("Position %d: %llu nodes  %s\n", i + 1,
                static_cast<unsigned long long>(report.Nodes[i]), BenchPositions[i]);
  }
  const double seconds = report.Seconds > 0 ? report.Seconds : 1e-9;
  std::printf("Search time (ms, processor): %.0f\n", report.Seconds * 1000);
  std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(report.TotalNodes));
  std::printf("Nodes/second: %llu\n",
              static_cast<unsigned long long>(double(report.TotalNodes) / seconds));
  return 0;
}
