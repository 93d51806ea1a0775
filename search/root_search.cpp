// The engine's search of one turn: a first pass at depth 3 that scores every root move with the
// full window, then one ply more per iteration inside an aspiration window around the last
// score, until the clock or the depth says stop.
#include <algorithm>

#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

constinit thread_local int RootBest = 0;
constinit thread_local int PrevRootBest = 0;
constinit thread_local int IterationScores[IterationScoresSize]{};
constinit thread_local bool FailedLow = false;
constinit thread_local int RootMovesSearched = 0;
bool Middlegame = false;
int BookHintsSeen = 0;
PieceCode RootCaptured = Empty;
constinit thread_local int SavedResultScore = 0;
constinit thread_local PrincipalLine SavedResultLine{};
int MultiPvCount = 1;
RootLine RootLines[MaxMultiPv + 1];
int RootLineCount = 0;
constinit thread_local int SearchingLine = 1;
constinit thread_local std::uint64_t PollMask = PollInterval - 1;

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
  DeepestPly = 0;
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

// The lines of the last iteration whose every line was searched: what a limited strength
// chooses among.
RootLine CompleteLines[MaxMultiPv + 1];
int CompleteLineCount = 0;

bool InList(const Move* moves, int count, Move move) {
  return std::find(moves, moves + count, move) != moves + count;
}

// A root move that may start the next line: searched at all, and not the move of a line found.
bool OpenForLine(Move move) {
  if (move == NoMove) return false;
  if (AllowedRootMoveCount > 0 && !InList(AllowedRootMoves, AllowedRootMoveCount, move)) {
    return false;
  }
  return !InList(ExcludedRootMoves, ExcludedRootMoveCount, move);
}

// The values of the main line that the later lines of its iteration must leave as they were.
struct MainLineValues {
  PrincipalLine Line = RootPV;
  PrincipalLine Followed = PreviousPV;
  int Best = RootBest;
  int PreviousBest = PrevRootBest;
  int Alpha = RootAlpha;
  int Beta = RootBeta;
  int MovesSearched = RootMovesSearched;
  void Restore() const {
    RootPV = Line;
    PreviousPV = Followed;
    RootBest = Best;
    PrevRootBest = PreviousBest;
    RootAlpha = Alpha;
    RootBeta = Beta;
    RootMovesSearched = MovesSearched;
    ExcludedRootMoveCount = 0;
    SearchingLine = 1;
  }
};

// Lines 2..count of the iteration just settled, each at its depth with the full window and the
// moves of the lines before it left out. Returns false when a stop command ended it; a stop by
// the clock keeps the lines done so far.
bool SearchMoreLines(const Position& root, Move lastMove, const NodeState& rootState, int count) {
  // Line k of the last iteration, where there is one, is the line to follow for line k.
  const int previousCount = RootLineCount;
  RootLines[1] = {RootPV, RootBest};
  RootLineCount = 1;
  const MainLineValues main;
  bool complete = true;
  for (int k = 2; k <= count; ++k) {
    ExcludedRootMoves[ExcludedRootMoveCount++] = RootLines[k - 1].Line.Moves[1];
    SearchingLine = k;
    RootAlpha = -Infinity;
    RootBeta = Infinity;
    PreviousPV = k <= previousCount && OpenForLine(RootLines[k].Line.Moves[1]) ? RootLines[k].Line
                                                                               : EmptyLine;
    RootBest = -Infinity;
    PrincipalLine line = EmptyLine;
    int score = 0;
    bool legal = true;
    SearchNode(root, 0, 0, 0, Infinity, -Infinity, rootState, lastMove, line, score, legal);
    if (StoppedByCommand()) {
      main.Restore();
      return false;
    }
    if (StopSearch) {
      complete = false;
      break;
    }
    // Every move left counted for nothing: the root has no more lines.
    if (!OpenForLine(RootPV.Moves[1])) break;
    RootLines[k] = {RootPV, RootBest};
    RootLineCount = k;
    if (SearchHooks.LineFound != nullptr) SearchHooks.LineFound(k);
  }
  main.Restore();
  if (complete) {
    std::copy(RootLines, RootLines + RootLineCount + 1, CompleteLines);
    CompleteLineCount = RootLineCount;
  }
  return true;
}

// The first pass's best root moves as lines of one move, best first, when no later iteration
// finished all its lines. Its scores are kept relative to the root's static score; the first
// pass's best (IterationScores[3]) puts them back on the scale of RootBest.
int FirstPassLines(RootLine (&lines)[MaxMultiPv + 1], int count) {
  bool taken[RootMoveListSize + 1] = {};
  int found = 0;
  int offset = 0;
  while (found < count) {
    int best = 0;
    for (int i = 1; i <= RootMoveCount; ++i) {
      if (!taken[i] && OpenForLine(RootMoves[i].RootMove) &&
          (best == 0 || RootMoves[i].Score > RootMoves[best].Score)) {
        best = i;
      }
    }
    if (best == 0) break;
    taken[best] = true;
    if (found == 0) offset = IterationScoreAt(3) - RootMoves[best].Score;
    ++found;
    lines[found].Line = EmptyLine;
    lines[found].Line.Moves[1] = RootMoves[best].RootMove;
    lines[found].Line.Length = 1;
    lines[found].Score = RootMoves[best].Score + offset;
  }
  return found;
}

// A limited strength plays one of its best lines in place of line 1.
void PlayChosenLine(const StrengthRules& rules) {
  RootLine firstPass[MaxMultiPv + 1];
  const RootLine* lines = CompleteLines;
  int count = CompleteLineCount;
  if (count == 0) {
    count = FirstPassLines(firstPass, rules.Lines);
    lines = firstPass;
  }
  SeedRandomFromClock();
  const int chosen = ChooseLine(lines, count, rules);
  if (chosen <= 1) return;
  RootPV = lines[chosen].Line;
  RootBest = lines[chosen].Score;
}

}  // namespace

int SearchedLineCount() {
  return std::clamp(std::max(MultiPvCount, CurrentStrengthRules().Lines), 1, MaxMultiPv);
}

void DeepenAsHelper(const Position& root, Move lastMove, const NodeState& rootState,
                    DepthSkip skip) {
  while (!StopSearch && IterationDepth < IterationScoresSize - 2) {
    // The next depth is IterationDepth + 1 unless a window failed; skipped depths are passed.
    while (AspirationFails == 0 && IterationDepth + 1 < IterationScoresSize - 2 &&
           (IterationDepth + 1 + skip.Phase) / skip.Size % 2 != 0) {
      ++IterationDepth;
    }
    if (!RunIteration(root, lastMove, rootState)) break;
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
  // A slowed engine polls more often, so that it keeps to its speed and its clock.
  const StrengthRules rules = CurrentStrengthRules();
  PollMask = rules.NodesPerSecond > 0 ? FinePollMask : PollInterval - 1;
  RootLineCount = 0;
  CompleteLineCount = 0;
  ExcludedRootMoveCount = 0;
  SearchingLine = 1;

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
  const int lineCount = SearchedLineCount();
  while (SearchHooks.KeepDeepening != nullptr && SearchHooks.KeepDeepening(RootPV.Moves[1])) {
    if (!RunIteration(position, lastMove, rootState)) return EngineSearchResult::StoppedByCommand;
    // The later lines belong to a settled iteration only.
    if (lineCount > 1 && AspirationFails == 0 && !StopSearch &&
        !SearchMoreLines(position, lastMove, rootState, lineCount)) {
      return EngineSearchResult::StoppedByCommand;
    }
  }
  // A book move is already a choice of its own.
  if (rules.Lines > 1 && RootSource != 1 && RootMoveCount > 1) PlayChosenLine(rules);
  return EngineSearchResult::Done;
}

}  // namespace korvel
