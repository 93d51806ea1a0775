// A search at a fixed iteration depth without the game loop, for tests, tools and benchmarks.
// It does what the game loop and the root search do before and between iterations as far as the
// node needs it: the root record, the per-search settings, a first pass at depth 3 and then one
// full-window iteration per depth, each following the previous line.
#include <algorithm>

#include "book/book.h"
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

// The search alone: no clock, no book and no thinking output; the game's poll only when asked
// for. The game's links are back when the search returns.
class SearchAlone {
 public:
  explicit SearchAlone(bool withPolling) : gameLinks_(SearchHooks) {
    SearchHooks = {};
    if (withPolling) SearchHooks.Poll = gameLinks_.Poll;
  }
  ~SearchAlone() { SearchHooks = gameLinks_; }
  SearchAlone(const SearchAlone&) = delete;
  SearchAlone& operator=(const SearchAlone&) = delete;

 private:
  SearchLinks gameLinks_;
};

}  // namespace

FixedDepthResult SearchFixedDepth(const Position& position, int depth, Move lastMove,
                                  bool withPolling) {
  FixedDepthResult result;
  const SearchAlone alone(withPolling);
  if (OddPlyTable == nullptr) InitTransTable(1);
  Position root = position;
  NodeState state;
  ScanRootMaterial(root, state);
  SetTurnRules(root, state);
  ClearPlyTables();
  ClearKillers();
  ClearShallowKillers();
  PreviousPV = EmptyLine;
  RootPV = EmptyLine;
  StopSearch = false;
  PollingOn = withPolling;
  NodeCount = 0;
  PollCount = 0;
  HistoryCount = 0;
  ReversibleCount = 0;
  StallCounter = 0;
  ForcedReply.clear();  // no book, no forced reply: the search alone decides
  BookOn = false;
  MovedPieceAt[0] = lastMove.Kind == KindNone ? Empty : root.Board[lastMove.To];
  AdvanceTableGeneration();

  // The first pass scores every root move with a full window at depth 3.
  RecordRootMoves = true;
  IterationDepth = 3;
  TableDepthLimit = 0;
  QuiesceLimit = 75;
  ScoreDropped = false;
  AspirationFails = 0;
  ExtensionsOn = false;
  RootAlpha = -32000;
  RootBeta = 32000;
  RootBest = -32000;
  PrincipalLine line;
  int score = 0;
  bool legal = true;
  SearchNode(root, 0, 0, 0, 32000, -32000, state, lastMove, line, score, legal);
  result.Legal = legal;
  if (!legal) {
    PollingOn = true;
    return result;
  }
  RecordRootMoves = false;
  SortRootMoves();
  AdvanceTableGeneration();
  result.Score = RootBest;
  result.Line = RootPV;

  for (int iteration = 4; iteration <= depth && !StopSearch; ++iteration) {
    PreviousPV = result.Line;
    IterationDepth = iteration;
    ExtensionsOn = iteration > 4;
    QuiesceLimit = std::max(iteration - 2, 2);
    TableDepthLimit = ExtensionsOn ? iteration : 0;
    RootBest = -32000;
    SearchNode(root, 0, 0, 0, 32000, RootAlpha, state, lastMove, line, score, legal);
    if (StopSearch && line.Moves[1].Kind == KindNone) break;
    result.Score = score;
    result.Line = line;
  }
  result.Nodes = NodeCount;
  PollingOn = true;
  return result;
}

}  // namespace korvel
