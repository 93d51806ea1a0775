// Searches a fixed set of positions to a fixed depth with each build's rules and reports the
// speed. The node count is deterministic: it is printed as the search's signature
// ("Nodes searched: N") and changes only when the search or the evaluation decides differently.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "eval/eval.h"
#include "game/game.h"
#include "position/position.h"
#include "search/search.h"

using namespace korvel;

namespace {

struct BenchPosition {
  const char* Fen;
  int Depth;
};

// Opening, middlegames with both kinds of castling, a tactical position and endgames.
constexpr BenchPosition BenchPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 10},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8", 8},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 8},
    {"2r3k1/pp3ppp/4p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 b - - 0 25", 10},
    {"8/5pk1/6p1/8/3K4/6P1/5P2/8 w - - 0 40", 14},
    {"8/8/4k3/8/2R5/8/4K3/8 w - - 0 60", 12},
};

void InitOnce() {
  static bool done = false;
  if (done) return;
  InitEngineTables(8);
  OutputMuted = true;
  done = true;
}

Position RootOf(const char* fen) {
  Position position;
  bool whiteCodedToMove = true;
  const bool blackToMove = std::string(fen).find(" b ") != std::string::npos;
  ReadPerftFen(fen, blackToMove, position, whiteCodedToMove);
  return position;
}

std::uint64_t SearchAll(benchmark::State& state) {
  std::uint64_t nodes = 0;
  for (const BenchPosition& bench : BenchPositions) {
    state.PauseTiming();  // clearing the table is no search work
    ClearTransTable();
    state.ResumeTiming();
    nodes += SearchFixedDepth(RootOf(bench.Fen), bench.Depth).Nodes;
  }
  return nodes;
}

void SearchBench(benchmark::State& state, BuildVariant variant, const char* name) {
  InitOnce();
  SelectBuild(variant);
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    nodes = SearchAll(state);
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = double(nodes);
  state.counters["nps"] =
      benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
  std::printf("%s Nodes searched: %llu\n", name, static_cast<unsigned long long>(nodes));
}

void BM_SearchKorvelChess(benchmark::State& state) {
  SearchBench(state, BuildVariant::KorvelChess, "KorvelChess");
}
void BM_SearchFastKorvel(benchmark::State& state) {
  SearchBench(state, BuildVariant::FastKorvel, "FastKorvel");
}

}  // namespace

BENCHMARK(BM_SearchKorvelChess)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SearchFastKorvel)->Unit(benchmark::kMillisecond)->MinTime(3.0);
