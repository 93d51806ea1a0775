// The program entry above both front ends: "bench" on the command line runs the search
// benchmark; otherwise the first input line picks the front end ("uci", or WinBoard).
#include <cstdio>
#include <cstring>

#include "tools/bench_run.h"
#include "uci/uci.h"
#include "winboard/winboard.h"

namespace {

// The bench at its default depth with the bench's own table size and no settings file, as
// testing frameworks run it: the node count is the search's signature.
int RunBenchCommand(korvel::BuildVariant variant) {
  using namespace korvel;
  InitBoardTables();
  InitEvaluationGeometry();
  InitClock();
  InitOutputTexts();
  InitTransTable(BenchTableFactor);
  InitHashKeys();
  InitEvaluationTables();
  SetClockDefaults();
  SelectBuild(variant);
  const BenchReport report = RunBench(BenchDefaultDepth);
  if (!report.Ok) {
    std::fprintf(stderr, "bench: a bench position was refused by the position reader\n");
    return 1;
  }
  const double seconds = report.Seconds > 0 ? report.Seconds : 1e-9;
  std::printf("%s %s, depth %d\n", SecondBuild() ? "FastKorvel" : "KorvelChess",
              VersionText.c_str(), BenchDefaultDepth);
  std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(report.TotalNodes));
  std::printf("Nodes/second: %llu\n",
              static_cast<unsigned long long>(double(report.TotalNodes) / seconds));
  return 0;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  const korvel::BuildVariant variant =
      KORVEL_SECOND_BUILD ? korvel::BuildVariant::FastKorvel : korvel::BuildVariant::KorvelChess;
  if (argumentCount == 2 && std::strcmp(arguments[1], "bench") == 0) {
    return RunBenchCommand(variant);
  }
  return korvel::RunProgram(variant, argumentCount, arguments, korvel::RunUciSession);
}
