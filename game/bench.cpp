// The bench: a fixed list of positions, each searched by the engine's own turn from a new game to
// a fixed iteration depth, with the book, the clock and input polling off. The total node count
// is the search's signature: it changes only when the search or the evaluation decides
// differently. The programs ship it ("KorvelChess bench"); the bench tool and the signature test
// run the same code.
#include <cstdio>
#include <ctime>

#include "book/book.h"
#include "game/game.h"
#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

// Opening and middlegames with either side to move and with and without castling rights, a
// tactical position, and endgames with pieces and with pawns only.
const char* const BenchPositions[BenchPositionCount] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPB2PP1/RNBQR1K1 b - - 0 12",
    "3r2k1/pp3ppp/2n1p3/3pP3/3P4/P4N2/1P3PPP/3R2K1 b - - 0 25",
    "8/3k4/2p1p3/1pP1Pp2/1P3P2/3B4/4K3/4b3 b - - 0 45",
    "8/5pk1/6p1/8/3K4/6P1/5P2/8 w - - 0 40",
};

namespace {

// One engine turn on the game's position without an opponent move ("/R"), as the game loop runs
// it up to the search: the search's start, then the root search.
std::uint64_t SearchTurn(double& seconds) {
  PonderMiss = false;
  Pondering = false;
  Position work;
  NodeState root;
  StartSearch(GamePosition, NoMove, work, root);
  KibitzText.clear();

  const std::clock_t start = std::clock();
  FindEngineMove(work, NoMove, root);
  seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
  return NodeCount;
}

ShortText Count(std::uint64_t number) { return std::to_string(number); }

}  // namespace

BenchReport RunBench(int depth, const std::vector<int>& order) {
  // The settings the bench fixes are back afterwards, so that a test program can go on as before.
  const KeptSettings kept(BookOn, ClockOn, TestMode, OptionE, KibitzOn, OutputMuted, EngineHasWhite,
                          MaxHorizon, GSEL, SearchHooks, SearchThreads, TableShared);
  BookOn = false;
  ClockOn = false;  // no time tests: the depth alone ends each search
  TestMode = false;
  OptionE = false;
  KibitzOn = false;
  OutputMuted = true;  // no thinking lines on standard output
  MaxHorizon = depth;
  GSEL = -1;            // the search switch at its default, whatever a settings file says
  SetSearchThreads(1);  // the signature is the one-thread search's
  // The game's links drive the search, but without its poll: the bench reads no input.
  InstallGameLinks();
  SearchHooks.Poll = nullptr;

  BenchReport report;
  std::vector<int> indices = order;
  if (indices.empty()) {
    for (int i = 0; i < BenchPositionCount; ++i) indices.push_back(i);
  }
  for (int index : indices) {
    // Every position starts a new game, as "setboard" does: table, history and counters cleared.
    bool error = true;
    if (index >= 0 && index < BenchPositionCount) ReadEpd(BenchPositions[index], error);
    if (error) {
      report.Ok = false;
      report.Nodes.push_back(0);
      continue;
    }
    const std::uint64_t nodes = SearchTurn(report.Seconds);
    report.Nodes.push_back(nodes);
    report.TotalNodes += nodes;
  }
  return report;
}

int RunBenchCommand(BuildVariant variant, int depth, bool eachPosition) {
  InitClock();
  InitOutputTexts();
  InitEngineTables(BenchTableFactor);
  SetClockDefaults();
  SelectBuild(variant);
  const BenchReport report = RunBench(depth);
  if (!report.Ok) {
    WriteErrorLine("bench: a bench position was refused by the position reader");
    return 1;
  }
  SendLine((SecondBuild() ? "FastKorvel " : "KorvelChess ") + VersionText + ", depth " +
           std::to_string(depth));
  for (int i = 0; eachPosition && i < BenchPositionCount; ++i) {
    SendLine("Position " + std::to_string(i + 1) + ": " + Count(report.Nodes[i]) + " nodes  " +
             BenchPositions[i]);
  }
  const double seconds = report.Seconds > 0 ? report.Seconds : 1e-9;
  if (eachPosition) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.0f", report.Seconds * 1000);
    SendLine(ShortText("Search time (ms, processor): ") + milliseconds);
  }
  SendLine("Nodes searched: " + Count(report.TotalNodes));
  SendLine("Nodes/second: " +
           Count(static_cast<std::uint64_t>(double(report.TotalNodes) / seconds)));
  return 0;
}

}  // namespace korvel
