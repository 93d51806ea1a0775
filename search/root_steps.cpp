// The steps of the search node that belong to the root: the set-up at ply 1, the bookkeeping
// after each root move, and the rules for root moves at ply 2.
#include <algorithm>

#include "book/book.h"
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

ShortText ForcedReply;
Move BookHints[BookHintCount];
int RootSource = 0;
bool MoveDecided = false;
bool PureBook = false;
Move AllowedRootMoves[RootMoveListSize];
int AllowedRootMoveCount = 0;
constinit thread_local Move ExcludedRootMoves[MaxMultiPv]{};
constinit thread_local int ExcludedRootMoveCount = 0;

namespace {

constexpr int Infinity = 32000;

// A forced reply typed without a piece letter (E7E8) is a queen promotion, as an opponent's move
// is read.
bool IsForcedReply(Move move) {
  if (ForcedReply.empty()) return false;
  const ShortText text = CommandText(move);
  return text == ForcedReply || (ForcedReply.size() == 4 && text == ForcedReply + "D");
}

void TakeLine(Move move, const PrincipalLine& childLine, PrincipalLine& line) {
  line.Moves[1] = move;
  for (int i = 2; i <= PvLength; ++i) line.Moves[i] = childLine.Moves[i - 1];
  line.Length = PvLength;  // every entry written
}

bool IsIrreversible(Move move, PieceCode movedPiece) {
  return movedPiece >= WhitePawn || move.Kind == KindNone || move.Kind == KindEnPassant ||
         move.Kind == KindCapture;
}

// First pass only: everything the root records for the game and the hints of the book and
// the table. Returns false when the opponent's last move was illegal.
bool SetUpFirstPass(Position& position, NodeState& state, Move lastMove) {
  // 3.1 The opponent's king must not stand attacked, nor have castled out of or through check.
  bool legal = !IsAttacked(position, position.KingBlack, true);
  if (legal && lastMove.Kind == KindCastle) {
    int passed = (lastMove.From + lastMove.To) / 2;
    legal = !IsAttacked(position, lastMove.From, true) && !IsAttacked(position, passed, true);
  }
  if (!legal) return false;

  // 3.2 The opponent's move is now part of the game.
  GamePosition = position;
  if (lastMove.Kind == KindEnPassant || lastMove.Kind == KindCapture || lastMove.Promo != 0) {
    StallCounter = 0;
  }

  // 3.3, 3.4 What the node's rules compare with the root, and the root's static score.
  Middlegame = state.PieceMaterialWhite > 960 && state.PieceMaterialBlack > 960;
  ScoreRootPosition(position, state, lastMove);

  // 3.5 The root moves are collected afresh.
  RootMoveCount = 0;
  state.ReversiblePlies = 0;

  // 3.6 The game history, with copies that let a ponder miss undo this move.
  SavedReversibleCount = ReversibleCount;
  SavedHistoryCount = HistoryCount;
  History[0] = History[1];
  ReversibleCount = IsIrreversible(lastMove, MovedPieceAt[0]) ? 0 : ReversibleCount + 1;
  if (ReversibleCount == 0) HistoryCount = 0;
  PushHistory(position, 1, FullKey(position));

  // 3.7 - 3.10 Killers of shallow plies, then the book and a stored win.
  ClearShallowKillers();
  std::fill(std::begin(BookHints), std::end(BookHints), NoMove);
  RootSource = 0;
  MoveDecided = false;
  PureBook = false;
  BookHintsSeen = 0;
  if (SearchHooks.ConsultBook != nullptr && SearchHooks.ConsultBook()) RootSource = 1;
  if (RootSource == 0) {
    // The node has not keyed the root yet in the first pass; the probe needs the real key.
    NodeState keyed = state;
    keyed.HashKey = FullKey(position);
    Move won = NoMove;
    if (ProbeRootMate(position, keyed, won)) {
      BookHints[0] = won;
      RootSource = 3;
    }
  }
  return true;
}

}  // namespace

void ScoreRootPosition(Position& position, NodeState& state, Move lastMove) {
  RootMaterial = state.MaterialWhite + state.MaterialBlack;
  RootCastleWhite = position.CastleWhite;
  RootCastleBlack = position.CastleBlack;
  BuildBitboards(state, position);
  Evaluate(position, state, true, lastMove, true, true);
  state.PathBonus = 0;
  AssembleScore(position, state, 1);
}

void RootSetUp(Position& position, NodeState& state, Move lastMove, PieceCode& captured,
               int& inCheck, bool& legal) {
  // 1. Counters and the limits of this iteration.
  captured = RootCaptured;
  state.ReversiblePlies = 0;
  // The path starts here: what the opponent's move added to the record the game loop hands
  // over must not shift the deeper iterations against the first pass.
  state.PathBonus = 0;
  legal = true;
  RootMovesSearched = 0;
  state.ExtensionCredit = -5;
  ExtensionLimit = 65 - IterationDepth;
  LateLimit = std::max(IterationDepth - 6, 3);
  NullReduceLimit = QuiesceLimit - 2;
  EvalSkipLimit = OptionE ? 1000 : std::max(IterationDepth, 6);

  // 2. The root side's check state.
  inCheck = IsAttacked(position, position.KingWhite, false) ? 1 : 0;

  // 3. First pass only.
  if (RecordRootMoves && !SetUpFirstPass(position, state, lastMove)) {
    legal = false;
    return;
  }

  // 4. Outside the middlegame the evaluation is never skipped.
  if (!Middlegame) EvalSkipLimit = 1000;
}

void RootBookkeeping(Move move, const PrincipalLine& childLine, const NodeState& rootState,
                     bool firstOrImproved, PrincipalLine& line, int& score, bool& cutoff) {
  if (RecordRootMoves) {
    // 1. First pass: every root move gets its own exact score with the full window.
    const bool forced = IsForcedReply(move);
    if (forced) {
      TakeLine(move, childLine, line);
      score = Infinity;
      MoveDecided = true;
      RootSource = 2;
    } else if (move == BookHints[0] && RootBest < Infinity && score < Infinity &&
               (RootSource != 1 || PureBook)) {
      TakeLine(move, childLine, line);
      score = Infinity - 1;
      MoveDecided = true;
    }
    RecordRootMove(move, score - rootState.StaticScore);
    // The forced reply is the game's own move: it is the result even when a move searched
    // before it (a mate in one the game missed) already holds the same top score.
    if (forced || score > RootBest) {
      RootBest = score;
      RootPV = line;
    }
    score = -Infinity;
    // A mate in one reaches the root's bound and would end the pass before the forced reply
    // is met.
    if (!ForcedReply.empty()) cutoff = false;
  } else if (firstOrImproved) {
    // 2. Later iterations.
    RootBest = score;
    if (RootMovesSearched == 0 && AspirationFails > 0 && SavedResultScore >= 31000 &&
        RootBest < SavedResultScore) {
      // A mate found before the window failed is kept when the repeat finds less.
      RootBest = SavedResultScore;
      RootPV = SavedResultLine;
      score = SavedResultScore;
      line = SavedResultLine;
      cutoff = true;
    } else {
      RootPV = line;
      // Always true in later iterations (depth 4 on); kept as the rule reads. A line after the
      // first is reported once it is done, not while it is found.
      if ((IterationDepth > 3 || RootBest < 31000) && SearchingLine == 1) {
        if (SearchHooks.NewBestMove != nullptr) SearchHooks.NewBestMove();
      }
    }
  }

  // 3. Every root move.
  ++RootMovesSearched;
  if (SearchHooks.RootMoveDone != nullptr) SearchHooks.RootMoveDone();
}

bool RootMoveRules(const Position& position, NodeState& state, Move rootMove, int inCheck,
                   int& score) {
  // 0. A move the interface left out of the search counts for nothing, from the first pass on;
  // so does the move of a line already found in this iteration.
  if (AllowedRootMoveCount > 0 &&
      std::find(AllowedRootMoves, AllowedRootMoves + AllowedRootMoveCount, rootMove) ==
          AllowedRootMoves + AllowedRootMoveCount) {
    score = -Infinity;
    return true;
  }
  if (ExcludedRootMoveCount > 0 &&
      std::find(ExcludedRootMoves, ExcludedRootMoves + ExcludedRootMoveCount, rootMove) !=
          ExcludedRootMoves + ExcludedRootMoveCount) {
    score = -Infinity;
    return true;
  }

  // 1. A quiet king step to the back rank (or b2, g2) that gives no check, in the middlegame.
  if (rootMove.Kind == KindQuiet && position.Board[rootMove.To] == WhiteKing && inCheck <= 0 &&
      state.PieceMaterialBlack > 1650 &&
      ((rootMove.To >= 21 && rootMove.To <= 28) || rootMove.To == 32 || rootMove.To == 37)) {
    state.PathBonus -= 3;
  }

  // 2. With book hints the deepening chooses among the book moves only.
  if (RootSource == 1) {
    if (rootMove == BookHints[0]) {
      if (RecordRootMoves) ++BookHintsSeen;
      if (!PureBook) state.PathBonus += 20;
    } else if (std::find(BookHints + 1, std::end(BookHints), rootMove) != std::end(BookHints)) {
      if (RecordRootMoves) ++BookHintsSeen;
    } else if (!RecordRootMoves && BookHintsSeen > 0) {
      score = -Infinity;
      return true;
    }
  }

  // 3. Once the forced reply is found, every other root move counts for nothing.
  if (RootSource == 2 && !IsForcedReply(rootMove)) {
    score = 0;
    return true;
  }
  return false;
}

}  // namespace korvel
