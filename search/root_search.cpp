// The engine's search of one turn: a first pass at depth 3 that scores every root move with the
// full window, then one ply more per iteration inside an aspiration window around the last
// score, until the clock or the depth says stop.
#include <algorithm>

#include "search/search.h"

namespace korvel {

constinit thread_local int RootBest = 0;
constinit thread_local int PrevRootBest = 0;
constinit thread_local int IterationScores[IterationScoresSize];
constinit thread_local bool FailedLow = false;
constinit thread_local int RootMovesSearched = 0;
bool Middlegame = false;
int BookHintsSeen = 0;
PieceCode RootCaptured = Empty;
constinit thread_local int SavedResultScore = 0;
constinit thread_local PrincipalLine SavedResultLine{};

namespace {

constexpr int Infinity = 32000;
constexpr int AspirationMargin = 50;
constexpr int FailMargin = 100;
constexpr int MaxAspirationFails = 4;

int& IterationScoreAt(int depth) {
  return IterationScores[std::clamp(depth, 0, IterationScoresSize - 1)];
}

// Values set before the first pass.
void PrepareFirstPass() {
  RecordRootMoves = true;
  IterationDepth = 3;
  TableDepthLimit = 0;
  QuiesceLimit = 75;
  ScoreDropped = false;
  std::fill(IterationScores, IterationScores + IterationScoresSize, 0);
  std::fill(IterationScores, IterationScores + 4, Infinity);
  RootBest = -Infinity;
  PrevRootBest = RootBest;
  ObviousMove = NoMove;
  AspirationFails = 0;
  FailedLow = false;
  ExtensionsOn = false;
  RootAlpha = -Infinity;
  RootBeta = Infinity;
  // A line of another position must never be followed.
  PreviousPV = EmptyLine;
}

// The obvious move survives the first pass only when it wins a piece (not a pawn) on a square
// the opponent does not attack once the capturing piece has left its from-square.
void TestObviousMove(const Position& root) {
  if (ObviousMove == NoMove) return;
  bool keep = false;
  if (ObviousMove.Kind == KindCapture) {
    PieceCode victim = root.Board[ObviousMove.To];
    if (victim != Empty && victim != BlackPawn) {
      Position lifted = root;
      lifted.Board[ObviousMove.From] = Empty;
      keep = !IsAttacked(lifted, ObviousMove.To, false);
    }
  }
  if (!keep) ObviousMove = NoMove;
}

void SetWindow() {
  if (AspirationFails == MaxAspirationFails || !ExtensionsOn) {
    RootAlpha = -Infinity;
    RootBeta = Infinity;
  } else if (AspirationFails == 0) {
    RootAlpha = RootBest - AspirationMargin;
    RootBeta = RootBest + AspirationMargin;
  } else if (FailedLow) {
    RootAlpha = RootBest - FailMargin;
    RootBeta = Infinity;
    if (IterationDepth >= 6 && !SecondBuild()) ScoreDropped = true;
  } else {
    RootAlpha = -Infinity;
    RootBeta = RootBest + FailMargin;
  }
}

// A stop command ("new", "quit", "force", ...) waits in the input line for the main loop; only
// "?" asks for the move.
bool StoppedByCommand() { return StopSearch && StopByInput && !MoveNowRequested; }

// One iteration of the deepening loop. Returns false when a stop command ended it.
bool RunIteration(const Position& root, Move lastMove, const NodeState& rootState) {
  // 1 - 5. Follow the last line, deepen unless the window failed, and set the window.
  PreviousPV = RootPV;
  if (AspirationFails == 0) ++IterationDepth;
  ExtensionsOn = IterationDepth > 4;
  SetWindow();
  QuiesceLimit = std::max(IterationDepth - 2, 2);
  TableDepthLimit = ExtensionsOn ? IterationDepth : 0;

  // 6. The iteration.
  PrevRootBest = RootBest;
  RootBest = -Infinity;
  PrincipalLine line = EmptyLine;
  int score = 0;
  bool legal = true;
  SearchNode(root, 0, 0, 0, Infinity, RootAlpha, rootState, lastMove, line, score, legal);

  // 7. A stop command ends the turn without a move.
  if (StoppedByCommand()) return false;

  // 8. Stopped before any root move was done: the score of the last complete depth stands.
  if (StopSearch && line.Moves[1] == NoMove) {
    RootBest = AspirationFails > 0 ? IterationScoreAt(IterationDepth)
                                   : IterationScoreAt(IterationDepth - 1);
  }

  // 9, 10. The depth's score, and whether the obvious move still stands.
  IterationScoreAt(IterationDepth) = RootBest;
  if (ObviousMove != RootPV.Moves[1] ||
      (ExtensionsOn && RootBest < PrevRootBest - 30 && IterationDepth >= 8)) {
    ObviousMove = NoMove;
  }

  // 11. The window's result: after four failures the full-window result is taken as it is.
  if (AspirationFails >= MaxAspirationFails) {
    AspirationFails = 0;
  } else if (ExtensionsOn && (RootBest > RootBeta || RootBest <= RootAlpha)) {
    ++AspirationFails;
    FailedLow = RootBest <= RootAlpha;
    if (FailedLow) ObviousMove = NoMove;
    SavedResultScore = RootBest;
    SavedResultLine = RootPV;
  } else {
    AspirationFails = 0;
  }
  return true;
}

}  // namespace

void DeepenAsHelper(const Position& root, Move lastMove, const NodeState& rootState) {
  while (!StopSearch && IterationDepth < IterationScoresSize - 2 &&
         RunIteration(root, lastMove, rootState)) {
  }
}

int RootFirstMoves(Move (&moves)[RootOrderLength + 1]) {
  std::fill(std::begin(moves), std::end(moves), NoMove);
  moves[1] = PreviousPV.Moves[1];
  int count = moves[1] != NoMove ? 1 : 0;
  PrepareRootOrder(moves, count);
  return std::clamp(count, 0, RootOrderLength);
}

bool FirstMoveFits(const Position& position, Move move, bool whiteToMove) {
  if (move.From >= 120) return false;
  PieceCode piece = position.Board[move.From];
  return whiteToMove ? IsWhitePiece(piece) : IsBlackPiece(piece);
}

EngineSearchResult FindEngineMove(const Position& position, Move lastMove,
                                  const NodeState& rootState) {
  // The first pass: every root move scored, the opponent's move checked and recorded.
  PrepareFirstPass();
  PrincipalLine line = EmptyLine;
  int score = 0;
  bool legal = true;
  SearchNode(position, 0, 0, 0, Infinity, -Infinity, rootState, lastMove, line, score, legal);

  // A forced reply that is none of the root moves belongs to a game the engine cannot follow;
  // the caller refuses such a pair, so the deepening would only waste its time.
  const bool forcedReplyMissing = !ForcedReply.empty() && !(MoveDecided && RootSource == 2);
  ForcedReply.clear();
  if (!legal) {
    RecordRootMoves = false;
    return EngineSearchResult::IllegalLastMove;
  }
  if (!(MoveDecided && RootSource == 2)) SortRootMoves();
  // A won move taken from the table continues the last search; anything else is a new one.
  if (!(MoveDecided && RootSource == 3)) AdvanceTableGeneration();

  // After the first pass: the game position now holds the opponent's move.
  IterationScoreAt(3) = RootBest;
  RecordRootMoves = false;
  TestObviousMove(GamePosition);

  if (MoveDecided) {
    RootBest = RootSource == 3 ? 31000 : 0;
    if (SearchHooks.ReplyDecided != nullptr) SearchHooks.ReplyDecided();
    return EngineSearchResult::Done;
  }
  if (RootMoveCount == 0 || forcedReplyMissing) return EngineSearchResult::Done;

  const SearchHelpers helpers(position, lastMove, rootState);
  while (SearchHooks.KeepDeepening != nullptr && SearchHooks.KeepDeepening(RootPV.Moves[1])) {
    if (!RunIteration(position, lastMove, rootState)) return EngineSearchResult::StoppedByCommand;
  }
  return EngineSearchResult::Done;
}

}  // namespace korvel
