// Speed of the static evaluation over a fixed set of middlegame and endgame positions: the full
// evaluation (pawn structure and king danger recomputed) and the cheap one a quiet piece move
// gets (pawn fields inherited, king danger kept). Reports evaluations per second.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {
namespace {

struct BenchPosition {
  std::string_view placement;  // FEN piece placement, white-coded pieces in upper case
  int castleWhite;
  int castleBlack;
};

constexpr std::array<BenchPosition, 10> Positions = {{
    {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", 3, 3},
    {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R", 1, 0},
    {"r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1", 0, 0},
    {"2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1", 0, 0},
    {"r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R", 3, 3},
    {"8/5pk1/6p1/3P4/2p2P2/6P1/5K2/8", 0, 0},
    {"8/8/4k3/3r1p2/8/3K4/3R1P2/8", 0, 0},
    {"8/p4pk1/1p4p1/8/8/1P3NP1/P4PKP/3n4", 0, 0},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1", 0, 0},
    {"8/1P6/8/3k4/8/8/5Kp1/8", 0, 0},
}};

Position FromPlacement(const BenchPosition& bench) {
  Position position = EmptyBoard;
  int rank = 8;
  int file = 1;
  for (const char c : bench.placement) {
    if (c == '/') {
      --rank;
      file = 1;
      continue;
    }
    if (c >= '1' && c <= '8') {
      file += c - '0';
      continue;
    }
    const int square = (rank + 1) * 10 + file;
    const bool white = c >= 'A' && c <= 'Z';
    PieceCode code = Empty;
    switch (c | 0x20) {
      case 'n':
        code = WhiteKnight;
        break;
      case 'b':
        code = WhiteBishop;
        break;
      case 'r':
        code = WhiteRook;
        break;
      case 'q':
        code = WhiteQueen;
        break;
      case 'k':
        code = WhiteKing;
        break;
      case 'p':
        code = WhitePawn;
        break;
      default:
        break;
    }
    if (!white) ++code;  // the black-coded piece follows its white-coded one
    position.Board[square] = code;
    if (code == WhiteKing) position.KingWhite = static_cast<std::uint8_t>(square);
    if (code == BlackKing) position.KingBlack = static_cast<std::uint8_t>(square);
    ++file;
  }
  position.CastleWhite = static_cast<std::uint8_t>(bench.castleWhite);
  position.CastleBlack = static_cast<std::uint8_t>(bench.castleBlack);
  return position;
}

// The root record as the game loop builds it: material scan, then the men as bitboards.
NodeState RootState(Position position) {
  NodeState state{};
  ScanRootMaterial(position, state);
  BuildBitboards(state, position);
  return state;
}

struct Prepared {
  std::array<Position, Positions.size()> positions;
  std::array<NodeState, Positions.size()> states;
};

// The positions with their root records, evaluated once so that the pawn fields are filled.
const Prepared& PreparedPositions() {
  static const Prepared prepared = [] {
    InitBoardTables();
    InitEvaluationGeometry();
    InitEvaluationTables();
    Prepared result{};
    for (std::size_t i = 0; i < Positions.size(); ++i) {
      result.positions[i] = FromPlacement(Positions[i]);
      result.states[i] = RootState(result.positions[i]);
      Evaluate(result.positions[i], result.states[i], true, NoMove, true, true);
    }
    return result;
  }();
  return prepared;
}

void RunEvaluations(benchmark::State& bench, bool pawnsChanged, bool withKingDanger) {
  const Prepared& prepared = PreparedPositions();
  for (auto _ : bench) {
    for (std::size_t i = 0; i < Positions.size(); ++i) {
      // A node copies its parent's position and record before evaluating, as the search does.
      Position position = prepared.positions[i];
      NodeState state = prepared.states[i];
      Evaluate(position, state, true, NoMove, pawnsChanged, withKingDanger);
      benchmark::DoNotOptimize(state);
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * Positions.size()));
}

void EvaluateFull(benchmark::State& bench) { RunEvaluations(bench, true, true); }
void EvaluateCheap(benchmark::State& bench) { RunEvaluations(bench, false, false); }
void EvaluateFullWithSum(benchmark::State& bench) {
  const Prepared& prepared = PreparedPositions();
  for (auto _ : bench) {
    for (std::size_t i = 0; i < Positions.size(); ++i) {
      Position position = prepared.positions[i];
      NodeState state = prepared.states[i];
      Evaluate(position, state, true, NoMove, true, true);
      state.EvaluationSum = WeightedSum(state);
      benchmark::DoNotOptimize(state);
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * Positions.size()));
}

BENCHMARK(EvaluateFull);
BENCHMARK(EvaluateCheap);
BENCHMARK(EvaluateFullWithSum);

}  // namespace
}  // namespace korvel
