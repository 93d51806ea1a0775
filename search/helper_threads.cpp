// The helper threads of a search with more than one thread: the state each starts from (the main
// thread's after the first pass), their deepening, their node counts, and their stop and join.
#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>

#include "search/search.h"

namespace korvel {

int SearchThreads = 1;

namespace {

// The main thread's search state at the end of the first pass, from which every helper starts:
// written before the helpers start, only read while they run.
struct StartingState {
  Move SearchLine[PlyTableSize];
  PieceCode MovedPieceAt[PlyTableSize];
  int InCheckAt[PlyTableSize];
  std::uint64_t HashAt[PlyTableSize];
  int ReductionMark[PlyTableSize];
  int IterationDepth, QuiesceLimit, TableDepthLimit, ExtensionLimit, LateLimit, NullReduceLimit;
  int EvalSkipLimit, RootAlpha, RootBeta, AspirationFails;
  bool ExtensionsOn, ScoreDropped, FailedLow;
  PrincipalLine RootPV, PreviousPV, SavedResultLine;
  int RootBest, PrevRootBest, SavedResultScore;
  int IterationScores[IterationScoresSize];
  KillerSlot Killers[KillerPlies + 1][4];
  std::uint8_t ShallowKillers[99][99];
  RootMoveEntry RootMoves[RootMoveListSize + 1];
  int RootMoveCount;
  Move ObviousMove;
};
StartingState Start;

std::thread Helpers[MaxSearchThreads - 1];
int HelperCount = 0;
std::atomic<std::uint64_t> HelperNodes[MaxSearchThreads - 1];
constinit thread_local int HelperIndex = 0;

template <typename Table>
void CopyTable(const Table& from, Table& to) {
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

void KeepStartingState() {
  CopyTable(SearchLine, Start.SearchLine);
  CopyTable(MovedPieceAt, Start.MovedPieceAt);
  CopyTable(InCheckAt, Start.InCheckAt);
  CopyTable(HashAt, Start.HashAt);
  CopyTable(ReductionMark, Start.ReductionMark);
  Start.IterationDepth = IterationDepth;
  Start.QuiesceLimit = QuiesceLimit;
  Start.TableDepthLimit = TableDepthLimit;
  Start.ExtensionLimit = ExtensionLimit;
  Start.LateLimit = LateLimit;
  Start.NullReduceLimit = NullReduceLimit;
  Start.EvalSkipLimit = EvalSkipLimit;
  Start.RootAlpha = RootAlpha;
  Start.RootBeta = RootBeta;
  Start.AspirationFails = AspirationFails;
  Start.ExtensionsOn = ExtensionsOn;
  Start.ScoreDropped = ScoreDropped;
  Start.FailedLow = FailedLow;
  Start.RootPV = RootPV;
  Start.PreviousPV = PreviousPV;
  Start.SavedResultLine = SavedResultLine;
  Start.RootBest = RootBest;
  Start.PrevRootBest = PrevRootBest;
  Start.SavedResultScore = SavedResultScore;
  CopyTable(IterationScores, Start.IterationScores);
  for (int ply = 0; ply <= KillerPlies; ++ply) CopyTable(Killers[ply], Start.Killers[ply]);
  for (int from = 0; from < 99; ++from) CopyTable(ShallowKillers[from], Start.ShallowKillers[from]);
  CopyTable(RootMoves, Start.RootMoves);
  Start.RootMoveCount = RootMoveCount;
  Start.ObviousMove = ObviousMove;
}

void TakeStartingState() {
  CopyTable(Start.SearchLine, SearchLine);
  CopyTable(Start.MovedPieceAt, MovedPieceAt);
  CopyTable(Start.InCheckAt, InCheckAt);
  CopyTable(Start.HashAt, HashAt);
  CopyTable(Start.ReductionMark, ReductionMark);
  // The main thread's node positions live on its own stack; each helper's nodes set their own.
  std::fill(std::begin(PositionAt), std::end(PositionAt), nullptr);
  IterationDepth = Start.IterationDepth;
  QuiesceLimit = Start.QuiesceLimit;
  TableDepthLimit = Start.TableDepthLimit;
  ExtensionLimit = Start.ExtensionLimit;
  LateLimit = Start.LateLimit;
  NullReduceLimit = Start.NullReduceLimit;
  EvalSkipLimit = Start.EvalSkipLimit;
  RootAlpha = Start.RootAlpha;
  RootBeta = Start.RootBeta;
  AspirationFails = Start.AspirationFails;
  ExtensionsOn = Start.ExtensionsOn;
  ScoreDropped = Start.ScoreDropped;
  FailedLow = Start.FailedLow;
  RootPV = Start.RootPV;
  PreviousPV = Start.PreviousPV;
  SavedResultLine = Start.SavedResultLine;
  RootBest = Start.RootBest;
  PrevRootBest = Start.PrevRootBest;
  SavedResultScore = Start.SavedResultScore;
  CopyTable(Start.IterationScores, IterationScores);
  for (int ply = 0; ply <= KillerPlies; ++ply) CopyTable(Start.Killers[ply], Killers[ply]);
  for (int from = 0; from < 99; ++from) CopyTable(Start.ShallowKillers[from], ShallowKillers[from]);
  CopyTable(Start.RootMoves, RootMoves);
  RootMoveCount = Start.RootMoveCount;
  ObviousMove = Start.ObviousMove;
  NodeCount = 0;
  PollCount = 0;
}

// Lazy helpers gain from not all searching the main thread's depth: helper i leaves out blocks
// of Size depths in turn, shifted by Phase, so that at any time the threads spread over the
// depths next to the main thread's and fill the table for its next iterations.
constexpr DepthSkip SkipPatterns[] = {{1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0},
                                      {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}};

// A helper's only link: its node count for the main thread's reports. It never stops the node;
// StopSearch does.
bool PublishNodes() {
  HelperNodes[HelperIndex].store(NodeCount, std::memory_order_relaxed);
  return false;
}

void RunHelper(int index, const Position* root, Move lastMove, const NodeState* rootState) {
  HelperIndex = index;
  TakeStartingState();
  SearchHooks = {};
  SearchHooks.Poll = PublishNodes;
  DeepenAsHelper(*root, lastMove, *rootState, SkipPatterns[index % std::size(SkipPatterns)]);
  PublishNodes();
}

}  // namespace

int ThreadsAvailable() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return std::clamp(int(hardware), 1, MaxSearchThreads);
}

void SetSearchThreads(int count) {
  SearchThreads = std::clamp(count, 1, ThreadsAvailable());
  SetTableSharing(SearchThreads > 1);
}

std::uint64_t SearchedNodes() {
  std::uint64_t nodes = NodeCount;
  for (int i = 0; i < HelperCount; ++i) nodes += HelperNodes[i].load(std::memory_order_relaxed);
  return nodes;
}

void ClearHelperNodes() {
  for (int i = 0; i < HelperCount; ++i) HelperNodes[i].store(0, std::memory_order_relaxed);
  HelperCount = 0;
}

SearchHelpers::SearchHelpers(const Position& root, Move lastMove, const NodeState& rootState) {
  ClearHelperNodes();
  // A chosen strength holds the nodes a second down, which helpers at full speed would undo.
  if (SearchThreads <= 1 || SearchHooks.KeepDeepening == nullptr || StrengthLimited) return;
  KeepStartingState();
  const int count = std::min(SearchThreads, MaxSearchThreads) - 1;
  for (int i = 0; i < count; ++i) {
    try {
      Helpers[i] = std::thread(RunHelper, i, &root, lastMove, &rootState);
    } catch (const std::system_error&) {
      break;  // the system has no more threads to give: search with those that started
    }
    HelperCount = i + 1;
  }
}

SearchHelpers::~SearchHelpers() {
  if (HelperCount == 0) return;
  const bool stopped = StopSearch;
  StopSearch = true;
  for (int i = 0; i < HelperCount; ++i) Helpers[i].join();
  StopSearch = stopped;
}

}  // namespace korvel
