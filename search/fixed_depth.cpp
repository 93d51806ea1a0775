// A search at a fixed iteration depth without the game loop, for tests, tools and benchmarks: the
// engine's own root search (first pass, aspiration windows, deepening) with the clock, the book
// and the thinking output off, deepening until the depth is searched with a settled window.
#include "book/book.h"
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

int FixedDepth = 0;

// The game's horizon rule, at the fixed depth.
bool KeepDeepeningToFixedDepth(Move) {
  if (StopSearch || IterationDepth > FixedDepth) return false;
  return IterationDepth < FixedDepth || AspirationFails > 0;
}

// The search alone: no clock, no book and no thinking output; the game's poll only when asked
// for. The game's links are back when the search returns.
class SearchAlone {
 public:
  explicit SearchAlone(bool withPolling) : gameLinks_(SearchHooks) {
    SearchHooks = {};
    SearchHooks.KeepDeepening = KeepDeepeningToFixedDepth;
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
  FixedDepth = depth;
  if (OddPlyTable == nullptr) InitTransTable(1);
  Position root;
  NodeState state;
  StartSearch(position, lastMove, root, state);
  // No game: an empty history, no stall, no book and no forced reply; the search alone decides.
  HistoryCount = 0;
  ReversibleCount = 0;
  StallCounter = 0;
  ForcedReply.clear();
  BookOn = false;
  AdvanceTableGeneration();

  result.Legal = FindEngineMove(root, lastMove, state) != EngineSearchResult::IllegalLastMove;
  if (result.Legal) {
    result.Score = RootBest;
    result.Line = RootPV;
    // Without a legal move the root search has no score; the game judges mate or stalemate.
    if (RootMoveCount == 0) result.Score = IsAttacked(root, root.KingWhite, false) ? -32000 : 0;
  }
  result.Nodes = NodeCount;
  return result;
}

}  // namespace korvel
