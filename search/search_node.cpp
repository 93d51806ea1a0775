// The recursive search. One procedure serves every node: the root, the full-width plies, the
// capture-only plies beyond the horizon, check evasions there, and the null-move and reduced
// probes. Scores keep the root side's view at every ply (minimax with two bounds): odd plies
// maximise, even plies minimise. Nodes copy their parent's position and record and never unmake.
#include <algorithm>
#include <cstdlib>

#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

constexpr int Infinity = 32000;
constexpr int MaxDeferred = 127;

bool IsCaptureKind(Move move) { return move.Kind == KindCapture || move.Kind == KindEnPassant; }

// The move lists and the child's line of the node at each ply. Only one node per ply is alive at
// a time (the recursion is one path), so each node owns the buffers of its ply; keeping them out
// of the call frame spares every node the set-up of some 3 KB of list storage.
struct NodeBuffers {
  RawMoveList Raw;
  CaptureList Captures;
  TriedMoves Tried;
  Move Deferred[MaxDeferred];
  Move First[MaxTriedMoves + 1];
  PrincipalLine ChildLine;
};
constinit thread_local NodeBuffers Buffers[PlyTableSize]{};

// Empties a line the search itself has filled: only the entries in use can hold a move.
void ClearLine(PrincipalLine& line) {
  for (int i = 1; i <= line.Length; ++i) line.Moves[i] = NoMove;
  line.Length = 0;
}

// How a cutoff in a phase of the move loop treats the killer table.
enum class KillerRule { Record, Keep };

// One node: its arguments, its copies of position and record, and its local values.
class Node {
 public:
  Node(const Position& position, int parentPly, int depthUsed, int moveNumber, int bound,
       int ownBound, const NodeState& state, Move move, PrincipalLine& line, int& score,
       bool& legal, bool keyKnown, std::uint64_t knownKey)
      : pos_(position),
        st_(state),
        parentPly_(parentPly),
        depthUsed_(depthUsed),
        moveNumber_(moveNumber),
        bound_(bound),
        ownBound_(ownBound),
        move_(move),
        line_(line),
        score_(score),
        legal_(legal),
        keyKnown_(keyKnown),
        knownKey_(knownKey),
        buffers_(Buffers[parentPly + 1]) {}

  void Run();

 private:
  bool Enter();
  bool MakeNodeMove();
  bool CaptureTests();
  void DepthRules();
  bool Harmless(PieceCode piece, bool moverWhite);
  bool DrawTests();
  void PathBonusRules();
  void KingChaseRule();
  bool Evaluation();
  void NodeType();
  bool FirstPassRules();
  bool NullMoveFailsHigh();
  void StartPass(int probe);
  bool MoveLoop();
  int CollectFirstMoves(Move* first);
  int FutilityMarginOf() const;
  bool SearchKillers(int killerPly);
  bool SearchChild(Move move, KillerRule rule);
  void TakeChildResult(Move move);
  void FinishCutoff(KillerRule rule);
  bool QuietPreSearch(Move move);
  bool FutilityExit() const;
  bool Improves(int value) const { return side_ ? value > score_ : value < score_; }
  bool Reaches(int value, int limit) const { return side_ ? value >= limit : value <= limit; }
  bool StaticCutoff() const { return Reaches(st_.StaticScore, bound_); }
  int PieceMaterialToMove() const {
    return side_ ? st_.PieceMaterialWhite : st_.PieceMaterialBlack;
  }

  // Values set by a step before anything reads them have no initial value: a node that ends
  // early (most do) would pay for stores nobody reads.
  Position pos_;
  NodeState st_;
  int parentPly_;
  int ply_;  // step 2
  int depthUsed_;
  int moveNumber_;
  int bound_;
  int ownBound_;
  Move move_;
  PrincipalLine& line_;
  int& score_;
  bool& legal_;
  // The key after the move, when SearchNode already computed it (and fetched its bucket).
  bool keyKnown_;
  std::uint64_t knownKey_;

  bool side_;    // step 2
  int inCheck_;  // step 2
  PieceCode captured_ = Empty;
  bool pawnMoved_ = false;
  bool fullWidth_;          // step 17
  int searched_;            // step 17
  Move ttMove_;             // step 14
  int ttMargin_;            // step 10
  int probe_;               // step 21
  int savedBest_;           // with probe_ > 0
  bool kingChased_;         // step 10
  int threatEvasion_ = -1;  // remembered by the depth rules: -1 not computed, else 0 or 1
  bool cutoff_ = false;
  int childScore_ = 0;
  // Parent plies run from 0 to MaxPly - 1: a node at MaxPly makes no move. The lists are
  // reached through the one reference (a reference per list would cost each node its set-up).
  NodeBuffers& buffers_;
  int deferredCount_;  // step 22.9
};

void Node::Run() {
  if (!Enter()) return;
  for (;;) {
    // 22. The move loop.
    if (MoveLoop()) return;
    // 23. End of the node.
    if (searched_ == 0) {
      // No legal move: mated (nearer mates score higher for the winner) or stalemate.
      if (inCheck_ > 0) {
        score_ = side_ ? ply_ - 32001 : 32002 - ply_;
      } else {
        score_ = 0;
      }
      return;
    }
    if (probe_ > 0) {
      // A first pass without a cutoff: search again at full depth and window, its best first.
      if (probe_ < 10) depthUsed_ -= probe_;
      ReductionMark[ply_] = ReductionMark[ply_ - 2];
      probe_ = -probe_;
      score_ = savedBest_;
      searched_ = 0;
      ttMove_ = line_.Moves[1];
      legal_ = true;
      ClearLine(line_);
      buffers_.Tried.Count = 0;
      continue;
    }
    if (score_ == ownBound_) return;
    const Move best = line_.Moves[1];
    if (best.Kind == KindQuiet && ply_ <= KillerPlies) RecordKiller(pos_, best, ply_);
    if (depthUsed_ <= TableDepthLimit) {
      StoreTable(pos_, st_, ply_, line_, IterationDepth - depthUsed_, score_);
    }
    return;
  }
}

// Steps 1 to 21; false when the node returns before its move loop.
bool Node::Enter() {
  // 1. A stopped search leaves the outputs untouched.
  if (StopSearch) return false;
  // 2. Ply, depth and node count.
  SearchLine[parentPly_] = move_;
  ply_ = parentPly_ + 1;
  depthUsed_ += 1;
  NodeCount += 1;
  if (ply_ > DeepestPly) DeepestPly = ply_;
  side_ = (ply_ & 1) != 0;
  inCheck_ = -1;
  if (ply_ > 1) {
    // 3. Make the move.
    if (!MakeNodeMove()) return false;
  } else {
    // 4. The root.
    RootSetUp(pos_, st_, move_, captured_, inCheck_, legal_);
    if (!legal_) return false;
  }
  // 5. Polling of input and clock; past a node limit at every node.
  PollCount += 1;
  const bool pollDue =
      (PollCount & PollMask) == 0 || (PollFromNodeCount != 0 && NodeCount >= PollFromNodeCount);
  if (pollDue && SearchHooks.Poll != nullptr && SearchHooks.Poll()) return false;
  // 6. Check.
  if (inCheck_ == -1) {
    inCheck_ = move_.Kind == KindNone ? 0 : GivesCheck(pos_, move_, !side_);
  }
  // 7. Outputs. (The child's line buffer is always emptied by the child itself before anything
  // reads it, so it needs no clearing here.) The root's line comes from outside the search and
  // is cleared whole; every other line is a buffer of the search that keeps its length.
  score_ = ownBound_;
  if (ply_ == 1) {
    line_ = EmptyLine;
  } else {
    ClearLine(line_);
  }
  // 8. Captures beyond the horizon.
  if (depthUsed_ > IterationDepth && IsCaptureKind(move_) && move_.Promo == 0 && inCheck_ <= 0 &&
      CaptureTests()) {
    score_ = bound_;
    return false;
  }
  // The key, only now: a node that ends at step 8 needs none; at most one extension can bring
  // the node into the table's range.
  const bool mayUseTable = depthUsed_ - 1 <= TableDepthLimit;
  std::uint64_t key = 0;
  if (mayUseTable)
    key = keyKnown_ ? knownKey_ : KeyAfterMove(ply_, st_.HashKey, pos_, captured_, move_);
  // 9. Extensions and reductions inside the horizon.
  DepthRules();
  // Only a node that will probe fetches its bucket: measured, a fetch for nothing costs about as
  // much time as one that is used.
  if (depthUsed_ <= TableDepthLimit && !keyKnown_) PrefetchBucket(key, ply_);
  // 10. The node's position for the plies below; no king chase and no table margin yet.
  PositionAt[ply_] = &pos_;
  kingChased_ = false;
  ttMargin_ = NoMargin;
  // 11. Key and draws.
  if (depthUsed_ <= TableDepthLimit) {
    st_.HashKey = key;  // UpdateKey's result, computed above
    HashAt[ply_] = st_.HashKey;
    if (st_.ReversiblePlies > 0 && DrawTests()) {
      score_ = 0;
      return false;
    }
  }
  // 12. Opening penalties after a move of the root side.
  PathBonusRules();
  // 13. A king chased by checks.
  KingChaseRule();
  // 14. The transposition table.
  if (depthUsed_ <= TableDepthLimit) {
    ttMove_ = ProbeTable(pos_, st_, ply_, bound_, ttMargin_, IterationDepth - depthUsed_);
    if (ply_ <= 5 && ttMove_.Kind == KindQuiet) ShallowKillers[ttMove_.From][ttMove_.To] = 1;
    if (ttMove_.Kind != KindNone && ttMargin_ >= 0 && !kingChased_) {
      score_ = bound_;
      return false;
    }
  } else {
    ttMove_ = NoMove;
    st_.HashKey = 0;
  }
  // 15 and 16. Static evaluation and score assembly.
  if (!Evaluation()) return false;
  // 17. Node type.
  NodeType();
  // 18. King-chase resolution: a perpetual queen chase is scored as a small edge only.
  if (kingChased_) {
    if (st_.ReversiblePlies >= 4 && score_ > 10 && depthUsed_ >= IterationDepth - 1 &&
        MovedPieceAt[ply_ - 2] == BlackQueen && MovedPieceAt[ply_ - 4] == BlackQueen &&
        MovedPieceAt[ply_ - 6] == BlackQueen) {
      score_ = 10;
      if (!(10 > bound_)) return false;
      ttMargin_ = NoMargin;
    } else if (ttMargin_ >= 0) {
      score_ = bound_;
      return false;
    }
  }
  // 19. The deepest ply scores statically.
  if (ply_ >= MaxPly) {
    if (Improves(st_.StaticScore)) score_ = st_.StaticScore;
    return false;
  }
  // 20. Stand pat.
  if (!fullWidth_ || searched_ == 1) {
    if (Improves(st_.StaticScore)) {
      score_ = st_.StaticScore;
      if (Reaches(score_, bound_)) return false;
    }
  }
  // 21. Null move, static cutoffs and the first pass.
  InCheckAt[ply_] = inCheck_;
  return FirstPassRules();
}

// Step 3; false when the move is illegal or pruned on entry.
bool Node::MakeNodeMove() {
  PieceCode* board = pos_.Board;
  const bool moverWhite = !side_;
  // 3.1 The piece that moves, for the rules of the plies below.
  MovedPieceAt[ply_ - 1] = board[move_.From];
  // 3.2 What the move takes, and whether a pawn moves or is taken.
  switch (move_.Kind) {
    case KindCapture:
      captured_ = board[move_.To];
      pawnMoved_ = board[move_.From] >= WhitePawn || captured_ >= WhitePawn;
      break;
    case KindEnPassant:
      captured_ = side_ ? WhitePawn : BlackPawn;
      pawnMoved_ = true;
      break;
    case KindQuiet:
      // (The pruning on entry of quiet moves has run before the node was built.)
      pawnMoved_ = board[move_.From] >= WhitePawn;
      break;
    case KindNone:
      pos_.EpSquare = 0;
      break;
    default:
      break;
  }
  // 3.3 The move on the node's copy of the board and records.
  if (move_.Kind != KindNone) MakeSearchMove(move_, pos_, st_);
  // 3.4 The mover's king must not stand attacked.
  if (!MoveIsLegal(pos_, move_, moverWhite, InCheckAt[ply_ - 1] > 0)) {
    legal_ = false;
    return false;
  }
  // 3.5 The count of reversible plies on the path.
  if ((move_.Kind == KindQuiet || move_.Kind == KindCastle) && !pawnMoved_) {
    st_.ReversiblePlies += 1;
  } else {
    st_.ReversiblePlies = 0;
  }
  // 3.6 The reduction marks run on from the same side's last node.
  ReductionMark[ply_] = ReductionMark[ply_ - 2];
  return true;
}

// Step 8; true when the capture is not worth searching further.
bool Node::CaptureTests() {
  // 1. Delta rule: even the captured material cannot bring the score back.
  if (st_.PieceMaterialWhite > 1650 && st_.PieceMaterialBlack > 1650) {
    const int value = MaterialValue[captured_];
    if (side_ ? st_.StaticScore - value >= bound_ + 150 : st_.StaticScore + value <= bound_ - 150) {
      return true;
    }
  }
  // 2. A defended victim taken by a more valuable piece, deep beyond the horizon.
  if (depthUsed_ > IterationDepth + 1 && move_.Kind == KindCapture) {
    const PieceCode capturer = pos_.Board[move_.To];
    const bool cheaperVictim =
        SecondBuild() ? MaterialValue[captured_] < MaterialValue[capturer]
                      : (captured_ == WhitePawn || captured_ == BlackPawn) && capturer < WhiteKing;
    if (cheaperVictim && InCheckAt[ply_ - 1] <= 0 && move_.To != SearchLine[ply_ - 2].To &&
        IsAttacked(pos_, move_.To, side_)) {
      return true;
    }
  }
  return false;
}

// Step 9: extensions through the credit, check extensions at the horizon, shallow reductions.
void Node::DepthRules() {
  if (!ExtensionsOn || move_.Kind == KindNone || depthUsed_ > IterationDepth || ply_ < 2) return;
  // 1. At the horizon only a check extends.
  if (depthUsed_ == IterationDepth) {
    if (inCheck_ > 0) depthUsed_ -= 1;
    return;
  }
  // 2. Inside the horizon only while the extension budget lasts.
  if (!(st_.ExtensionsUsed < ExtensionLimit && depthUsed_ > 1)) return;
  const PieceCode* board = pos_.Board;
  const bool moverWhite = !side_;
  const PieceCode piece = board[move_.To];
  const Move twoPliesBack = SearchLine[ply_ - 2];
  const bool recapture = move_.To == twoPliesBack.To;
  int b = 0;
  if (InCheckAt[ply_ - 1] > 0) {
    // 3. Check evasion.
    b = move_.Kind == KindQuiet || ply_ < 3 || twoPliesBack.Kind == KindCapture ? 2 : 1;
  } else if (inCheck_ > 0 && st_.ExtensionsUsed < 11) {
    // 4. Check.
    const int king = side_ ? pos_.KingWhite : pos_.KingBlack;
    const bool tookPiece = captured_ > 0 && captured_ < WhitePawn;
    const bool pawnRecapture = ply_ > 2 && captured_ >= WhitePawn && recapture;
    const bool queenContact =
        piece == (moverWhite ? WhiteQueen : BlackQueen) && SquareDistance[move_.To][king] <= 1;
    if (tookPiece || pawnRecapture || queenContact || OwnKingSafe(pos_, side_, 1)) b = 2;
  }
  // 5 and 6.
  if (b == 0 && !(st_.ExtensionCredit < 0 && QuiesceLimit < depthUsed_)) {
    // 7. Captures.
    if (move_.Kind == KindCapture && (captured_ < WhitePawn || ply_ <= 2 || recapture)) b = 1;
    if (b == 0) {
      // 8. By the piece now on the to-square.
      const int pmw = st_.PieceMaterialWhite, pmb = st_.PieceMaterialBlack;
      const int moverMaterial = moverWhite ? pmw : pmb;
      switch (piece) {
        case WhitePawn:
        case BlackPawn:
          if (move_.Kind == KindEnPassant || PassedPawnMove(pos_, move_)) b = 1;
          break;
        case WhiteKing:
          if ((pmw == 0 && pmb == 0) ||
              ((pmw < 900 || pmb < 900) &&
               SquareDistance[ZoneCentre[move_.To]][ZoneCentre[pos_.KingBlack]] <= 2)) {
            b = 1;
          }
          break;
        case BlackKing:
          if (pmw == 0 && pmb == 0) b = 1;
          break;
        case WhiteQueen:
          if (pmw > 1690 && SquareDistance[move_.To][ZoneCentre[pos_.KingBlack]] <= 2) b = 1;
          break;
        case BlackQueen:
          if (pmb > 1690 && SquareDistance[move_.To][ZoneCentre[pos_.KingWhite]] <= 2) b = 1;
          break;
        case WhiteRook:
        case BlackRook:
        case WhiteBishop:
        case BlackBishop:
          if (move_.Kind == KindQuiet && move_.Promo == 0 && moverMaterial <= 1690) {
            threatEvasion_ = ThreatEvasion(pos_, move_, side_) ? 1 : 0;
            b = threatEvasion_;
          }
          break;
        case WhiteKnight:
        case BlackKnight:
          if (move_.Kind == KindCapture) {
            b = 1;
          } else if (move_.Promo == 0) {
            threatEvasion_ = ThreatEvasion(pos_, move_, side_) ? 1 : 0;
            b = threatEvasion_;
          }
          break;
        default:
          break;
      }
    }
  }
  // 9. Replies to the root moves that deserve a closer look.
  if (ply_ == 2 && !SecondBuild() && (ScoreDropped || (moveNumber_ == 0 && AspirationFails == 0))) {
    st_.ReplyPassCount += 1;
  }
  // 10. The first capture on the path earns credit once.
  if (move_.Kind == KindCapture && st_.CaptureCreditTaken == 0) {
    st_.ExtensionCredit += 2;
    st_.CaptureCreditTaken = 1;
  }
  // 11. Extend through the credit.
  if (b > 0) {
    st_.ExtensionCredit += b;
    if (st_.ExtensionCredit > 0) {
      depthUsed_ -= 1;
      st_.ExtensionCredit -= 2;
      st_.ExtensionsUsed += 1;
    }
    return;
  }
  // 12. Shallow reduction of quiet moves near the root, and the count of harmless moves.
  if (ply_ <= 6 && QuiesceLimit > depthUsed_ && move_.Kind == KindQuiet && move_.Promo == 0 &&
      inCheck_ <= 0) {
    if (ShallowKillers[move_.From][move_.To] == 0) {
      depthUsed_ += 1;
      st_.PathBonus += side_ ? 10 : -10;
    }
    if (SecondBuild() || GSEL != 0 || ply_ == 2) {
      if (Harmless(piece, moverWhite)) {
        st_.HarmlessMoveCount += 1;
        if (ply_ == 2 && !SecondBuild()) st_.ReplyPassCount += 1;
      }
    }
  }
}

// A quiet move that threatens nothing and escapes nothing.
bool Node::Harmless(PieceCode piece, bool moverWhite) {
  const bool queen = piece == (moverWhite ? WhiteQueen : BlackQueen);
  const bool king = piece == (moverWhite ? WhiteKing : BlackKing);
  if (!queen && !king && AttacksHigherPiece(pos_, move_)) return false;
  if (threatEvasion_ != 0 && !king) {
    if (threatEvasion_ == -1) threatEvasion_ = ThreatEvasion(pos_, move_, side_) ? 1 : 0;
    if (threatEvasion_ == 1) return false;
  }
  if (piece >= WhiteKnight && piece < WhiteKing && IsAttacked(pos_, move_.To, side_)) return false;
  const int moverMaterial = moverWhite ? st_.PieceMaterialWhite : st_.PieceMaterialBlack;
  if (moverMaterial > 900 && BearsOnKingZone(pos_, move_, side_)) return false;
  return true;
}

// Step 11: repetition on the path, the fifty-move rule, and the game's own history.
bool Node::DrawTests() {
  const int reversible = st_.ReversiblePlies;
  if (reversible >= 4 && RepeatedInSearch(pos_, ply_, st_.HashKey, reversible)) return true;
  if (reversible == ply_ - 1 && ReversibleCount + reversible > 100) return true;
  const int sideTag = side_ ? 1 : 0;
  if (ply_ == 2) return RepeatedTwice(pos_, sideTag, st_.HashKey);
  if (ply_ >= 3 && ply_ <= 6) return SeenBefore(pos_, sideTag, st_.HashKey);
  return false;
}

// Step 12: small penalties for the root side's typical opening errors.
void Node::PathBonusRules() {
  if (side_ || ply_ < 2 || !DevelopmentRules || move_.Kind == KindNone || move_.Promo != 0) return;
  const int to = move_.To;
  switch (pos_.Board[to]) {
    case WhiteKnight:
      if (EdgeFile[to]) st_.PathBonus -= 10;
      break;
    case WhiteBishop:
      if (captured_ == BlackKnight) {
        st_.PathBonus -= 5;
      } else if (move_.Kind == KindQuiet && TempoLoss(pos_, move_, ply_)) {
        st_.PathBonus -= 5;
      }
      break;
    case WhiteQueen:
      if (move_.Kind == KindQuiet) {
        if (!(move_.From == 24 && RankOf[to] == 2)) st_.PathBonus -= 10;
      } else if (move_.Kind == KindCapture && captured_ == BlackPawn && RankOf[to] >= 6) {
        const int file = FileOf[to];
        if (file <= 2 || file >= 7) st_.PathBonus -= 20;
      }
      break;
    default:
      break;
  }
}

// Step 13: three checks in a row, each answered by a king move.
void Node::KingChaseRule() {
  if (ply_ <= 7 || side_ || pos_.Board[move_.To] != WhiteKing) return;
  if (InCheckAt[ply_ - 1] > 0 && InCheckAt[ply_ - 3] > 0 && InCheckAt[ply_ - 5] > 0 &&
      MovedPieceAt[ply_ - 3] == WhiteKing && MovedPieceAt[ply_ - 5] == WhiteKing) {
    kingChased_ = true;
    if (st_.PathBonus > -80) st_.PathBonus = std::max(st_.PathBonus - 40, -80);
  }
}

// Steps 15 and 16; false when a root-move rule ends the node.
bool Node::Evaluation() {
  // A null-move child keeps its parent's evaluation.
  if (move_.Kind == KindNone && ply_ > 1) return true;
  bool sumFrozen = false;
  if (ply_ > 1) {
    if (st_.NullMoveNesting > 0 && EvalSkipLimit <= depthUsed_) {
      st_.EscortedPassers = 0;
      sumFrozen = true;
    } else {
      Evaluate(pos_, st_, side_, move_, pawnMoved_, ply_ <= 4 || depthUsed_ < IterationDepth);
    }
    if (ply_ == 2 && RootMoveRules(pos_, st_, move_, inCheck_, score_)) return false;
  } else {
    BuildBitboards(st_, pos_);
    Evaluate(pos_, st_, side_, move_, true, true);
  }
  AssembleScore(pos_, st_, ply_, sumFrozen);
  return true;
}

// Step 17: full-width or capture-only, and whether the node may stand pat.
void Node::NodeType() {
  fullWidth_ = true;
  searched_ = 0;
  auto captureOnly = [this] {
    fullWidth_ = false;
    searched_ = 1;
  };
  if (depthUsed_ > IterationDepth) {
    if (!ExtensionsOn) {
      captureOnly();
    } else if (inCheck_ > 0) {
      // every evasion is searched
    } else if (depthUsed_ <= IterationDepth + 2 && InCheckAt[ply_ - 1] > 0 &&
               KingNetSafe(pos_, side_, 2)) {
      searched_ = 1;
    } else {
      captureOnly();
    }
  } else if (depthUsed_ == IterationDepth) {
    if (!ExtensionsOn) {
      captureOnly();
    } else if (move_.Kind == KindNone) {
      if (KingNetAttacked(pos_, side_, 4)) {
        searched_ = 1;
      } else {
        captureOnly();
      }
    }
  }
}

// Step 21; false when the node returns its bound.
bool Node::FirstPassRules() {
  probe_ = 0;
  if (!fullWidth_ || depthUsed_ > IterationDepth || ply_ <= 1 || move_.Kind == KindNone ||
      std::abs(bound_) >= Infinity) {
    return true;
  }
  const bool notInCheck = inCheck_ <= 0;
  const bool staticCutoff = StaticCutoff();
  auto returnBound = [this] {
    score_ = bound_;
    return false;
  };
  // 1. Without extensions only the zero-window pass of later moves.
  if (!ExtensionsOn) {
    if (depthUsed_ < IterationDepth - 1 && moveNumber_ > 0 && std::abs(score_ - bound_) > 1) {
      StartPass(10);
    }
    return true;
  }
  // 2. The last two plies before the horizon: static cutoffs only.
  if (QuiesceLimit < depthUsed_) {
    if (staticCutoff && notInCheck) {
      if (ReductionMark[ply_ - 1] > 0 || (!side_ && RootBeta < bound_)) return returnBound();
      if (NothingHangs(pos_, st_, side_, bound_)) return returnBound();
    }
    return true;
  }
  // 3. A static cutoff of the opponent's node past the root's window.
  if (!side_ && RootBeta < bound_ && staticCutoff && notInCheck) return returnBound();
  bool skipStepSix = false;
  if (ReductionMark[ply_ - 1] > 0) {
    // 4. Inside a reduced pass of the parent.
    probe_ = QuiesceLimit > depthUsed_ ? 2 : 1;
    if (ttMargin_ >= -probe_) return returnBound();
    if (staticCutoff && notInCheck) return returnBound();
  } else {
    // 5. The null move.
    const int material = PieceMaterialToMove();
    const PieceCode mover = MovedPieceAt[ply_ - 1];
    const bool quietPieceMove = move_.Kind == KindQuiet && mover >= WhiteKnight &&
                                mover < WhiteKing && InCheckAt[ply_ - 1] <= 0;
    if (staticCutoff && notInCheck && material > 310 && (material > 480 || quietPieceMove) &&
        NullMoveFailsHigh()) {
      if (material >= 900) return returnBound();
      probe_ = QuiesceLimit > depthUsed_ ? 2 : 1;
      if (ttMargin_ >= -probe_) return returnBound();
      skipStepSix = true;
    }
  }
  // 6. A reduced first pass for the root side, or where a reply deserves it.
  if (probe_ == 0 && !skipStepSix && ReductionMark[ply_] < 10000 && st_.NullMoveNesting == 0) {
    if (SecondBuild()) {
      if (st_.PieceMaterialWhite >= 900 && st_.PieceMaterialBlack >= 900) {
        probe_ = 1;
        if (ttMargin_ >= -1) return returnBound();
        ReductionMark[ply_] += 10000;
      }
    } else if (side_ || st_.ReplyPassCount > 0) {
      probe_ = 1;
      ReductionMark[ply_] += 10000;
    }
  }
  if (probe_ > 0) {
    // 7. The reduced first pass.
    ReductionMark[ply_] += 100;
    savedBest_ = score_;
    score_ = side_ ? bound_ - 1 : bound_ + 1;
    depthUsed_ += probe_;
  } else if (moveNumber_ > 0 && std::abs(score_ - bound_) > 1) {
    // 8. A zero-window pass first when the score stands off the bound.
    StartPass(10);
  }
  return true;
}

// The zero-window pass: does some move reach the bound at all?
void Node::StartPass(int probe) {
  probe_ = probe;
  savedBest_ = score_;
  score_ = side_ ? bound_ - 1 : bound_ + 1;
  ReductionMark[ply_] += 1;
}

bool Node::NullMoveFailsHigh() {
  st_.NullMoveNesting += 1;
  int depth =
      depthUsed_ < QuiesceLimit && move_.Kind == KindQuiet ? depthUsed_ + 2 : depthUsed_ + 1;
  if (depth < NullReduceLimit) depth += 1;
  bool childLegal = true;
  int nullScore = 0;
  SearchNode(pos_, ply_, depth, searched_, side_ ? bound_ - 1 : bound_ + 1, bound_, st_, NoMove,
             buffers_.ChildLine, nullScore, childLegal);
  st_.NullMoveNesting -= 1;
  if (!childLegal) return false;
  return Reaches(nullScore, bound_);
}

int Node::FutilityMarginOf() const {
  if (depthUsed_ >= IterationDepth || ReductionMark[ply_] > 0) return 50;
  if ((SecondBuild() || GSEL != 0) && side_ &&
      IterationDepth - st_.HarmlessMoveCount <= depthUsed_) {
    return 100;
  }
  if (QuiesceLimit == depthUsed_) return 250;
  if (QuiesceLimit < depthUsed_) return 150;
  return NoFutilityMargin;
}

bool Node::FutilityExit() const {
  if (searched_ <= 0 || ReductionMark[ply_] <= 0 || probe_ > 0) return false;
  const int margin = st_.FutilityMargin;
  if (margin >= NoFutilityMargin) return false;
  return side_ ? score_ >= st_.StaticScore + margin : st_.StaticScore - margin >= score_;
}

// First moves of step 22.2, numbered from 1 (the last one is searched first).
int Node::CollectFirstMoves(Move* first) {
  int count = 0;
  if (ply_ == 1) {
    // From the second iteration on: the previous best move, then the best-scored root moves.
    if (!RecordRootMoves && RootMoveCount > 0) {
      Move root[RootOrderLength + 1];
      count = RootFirstMoves(root);
      for (int i = 1; i <= count; ++i) first[i] = root[i];
    }
  } else if (ttMove_.Kind != KindNone) {
    first[1] = ttMove_;
    count = 1;
  } else if (ply_ <= PvLength && PreviousPV.Moves[1].Kind != KindNone) {
    // Follow the previous iteration's line while the path is still on it.
    bool onLine = true;
    bool nullOnPath = false;
    for (int ply = 1; ply < ply_; ++ply) {
      if (!(SearchLine[ply] == PreviousPV.Moves[ply])) onLine = false;
      if (SearchLine[ply].Kind == KindNone) nullOnPath = true;
    }
    if (onLine) {
      if (PreviousPV.Moves[ply_].Kind != KindNone) {
        first[1] = PreviousPV.Moves[ply_];
        count = 1;
      }
    } else if (!nullOnPath) {
      PreviousPV = EmptyLine;
    }
  }
  if (!fullWidth_ && count == 1 && first[1].Kind < KindEnPassant) count = 0;
  // Never try a move whose from-square does not hold a piece of the side to move (a line or an
  // entry from another position).
  int kept = 0;
  for (int i = 1; i <= count; ++i) {
    if (FirstMoveFits(pos_, first[i], side_)) first[++kept] = first[i];
  }
  return kept;
}

bool Node::MoveLoop() {
  // 1. The futility margin the children inherit.
  st_.FutilityMargin = fullWidth_ && ply_ > 1 ? FutilityMarginOf() : NoFutilityMargin;
  // 2. First moves.
  buffers_.Tried.Count = 0;
  Move* first = buffers_.First;
  const int firstCount = CollectFirstMoves(first);
  for (int i = firstCount; i >= 1; --i) {
    buffers_.Tried.Append(first[i]);
    if (SearchChild(first[i], KillerRule::Record)) return true;
  }
  // 3. Generate and order the captures. The quiet moves wait for step 9: most nodes never get
  // there.
  GenerateNodeMoves(pos_, st_.Men, side_, false, buffers_.Tried, buffers_.Raw, buffers_.Captures);
  const int arrival = move_.To;
  Move next;
  auto more = [&next](Move move) {
    next = move;
    return move.Kind != KindListStart;
  };
  if (!fullWidth_) {
    if (depthUsed_ > IterationDepth) {
      // 4. Beyond the horizon: in the first pass recaptures only.
      const bool recapturesOnly = RecordRootMoves;
      while (more(NextListedCapture(buffers_.Captures, recapturesOnly, arrival))) {
        if (recapturesOnly && next.Kind == KindEnPassant) continue;
        if (SearchChild(next, KillerRule::Keep)) return true;
      }
      return true;
    }
    // 5. At the horizon: all captures, only safe ones inside a reduced pass.
    while (more(NextListedCapture(buffers_.Captures, false, arrival))) {
      if (ReductionMark[ply_] != 0 && next.Kind != KindEnPassant &&
          !SafeCapture(pos_, next, side_)) {
        continue;
      }
      if (SearchChild(next, KillerRule::Keep)) return true;
    }
    return true;
  }
  // 6. Good captures.
  while (more(NextGoodCapture(pos_, side_, buffers_.Captures, arrival))) {
    if (SearchChild(next, KillerRule::Keep)) return true;
  }
  if (FutilityExit()) return true;
  if (st_.FutilityMargin > 250 && side_ && depthUsed_ >= LateLimit && ply_ > 2 &&
      IsCaptureKind(line_.Moves[1]) && score_ > st_.StaticScore + 600) {
    st_.FutilityMargin = 0;
  }
  // 7. Killers of this ply, then of two plies up.
  if (ply_ >= 2 && ply_ <= KillerPlies) {
    if (SearchKillers(ply_)) return true;
    if (ply_ >= 3 && SearchKillers(ply_ - 2)) return true;
  }
  // 8. The remaining captures.
  buffers_.Captures.Cursor = buffers_.Captures.SavedCursor;
  while (more(NextListedCapture(buffers_.Captures, false, arrival))) {
    if (SearchChild(next, KillerRule::Keep)) return true;
    if (FutilityExit()) return true;
  }
  // 9. Quiet moves, far from the horizon first probed two plies shallower.
  GenerateQuietMoves(pos_, st_.Men, side_, buffers_.Raw);
  deferredCount_ = 0;
  const bool preSearch =
      depthUsed_ < IterationDepth - 4 && ply_ > 1 && ReductionMark[ply_ - 1] <= 0;
  while (more(NextQuietMove(buffers_.Raw, buffers_.Tried))) {
    if (inCheck_ > 0 && !EvasionPlausible(pos_, next, side_, move_)) continue;
    if (preSearch && deferredCount_ < MaxDeferred && !QuietPreSearch(next)) continue;
    if (SearchChild(next, KillerRule::Record)) return true;
    if (FutilityExit()) return true;
  }
  // 10. The deferred moves, the last deferred first.
  while (deferredCount_ > 0) {
    const Move deferred = buffers_.Deferred[--deferredCount_];
    if (SearchChild(deferred, KillerRule::Keep)) return true;
    if (FutilityExit()) return true;
  }
  return false;
}

// The four killer slots of a ply from the best down; true when the node is finished.
bool Node::SearchKillers(int killerPly) {
  for (int slot = 3; slot >= 0; --slot) {
    const Move killer = TryKiller(pos_, slot, killerPly, buffers_.Tried);
    if (killer.Kind == KindNone) continue;
    if (inCheck_ > 0 && !EvasionPlausible(pos_, killer, side_, move_)) continue;
    // A killer of this ply's top slot stays where it is.
    const bool record = killerPly != ply_ || slot < 3;
    if (SearchChild(killer, record ? KillerRule::Record : KillerRule::Keep)) return true;
    if (FutilityExit()) return true;
  }
  return false;
}

// Searches one move; true when the node is finished (a cutoff, or the search was stopped).
bool Node::SearchChild(Move move, KillerRule rule) {
  bool childLegal = true;
  SearchNode(pos_, ply_, depthUsed_, searched_, score_, bound_, st_, move, buffers_.ChildLine,
             childScore_, childLegal);
  if (!childLegal) return false;
  TakeChildResult(move);
  searched_ += 1;
  if (!cutoff_) return false;
  FinishCutoff(rule);
  return true;
}

void Node::TakeChildResult(Move move) {
  // 1. A stopped search unwinds: every node finishes as after a cutoff.
  if (StopSearch) {
    cutoff_ = true;
    return;
  }
  // 2. A better score, and whether it reaches the bound.
  const bool improved = Improves(childScore_);
  if (improved) {
    score_ = childScore_;
    cutoff_ = Reaches(score_, bound_);
  }
  // 3. The principal line.
  const bool first = searched_ == 0;
  if (improved || first) {
    // Moves 2..45 from the child's 1..44: only the child's entries in use, and the own entries
    // past the new length cleared.
    line_.Moves[1] = move;
    int length = 1;
    if (ply_ < PvLength) {
      const int taken = std::min(buffers_.ChildLine.Length, PvLength - 1);
      for (int i = 1; i <= taken; ++i) line_.Moves[i + 1] = buffers_.ChildLine.Moves[i];
      length += taken;
    }
    for (int i = length + 1; i <= line_.Length; ++i) line_.Moves[i] = NoMove;
    line_.Length = length;
  }
  // 4. The root's own bookkeeping.
  if (ply_ == 1) {
    RootBookkeeping(move, buffers_.ChildLine, st_, improved || first, line_, score_, cutoff_);
  }
}

void Node::FinishCutoff(KillerRule rule) {
  const Move best = line_.Moves[1];
  if (rule == KillerRule::Record && best.Kind == KindQuiet && ply_ <= KillerPlies) {
    RecordKiller(pos_, best, ply_);
  }
  if (depthUsed_ <= TableDepthLimit) {
    StoreTable(pos_, st_, ply_, line_, IterationDepth - depthUsed_, score_);
  }
}

// The reduced pre-search of a quiet move; true when it is to be searched at once.
bool Node::QuietPreSearch(Move move) {
  bool childLegal = true;
  SearchNode(pos_, ply_, depthUsed_ + 2, searched_, score_, bound_, st_, move, buffers_.ChildLine,
             childScore_, childLegal);
  if (!childLegal) return false;  // illegal or pruned: dropped
  if (Improves(childScore_)) return true;
  buffers_.Deferred[deferredCount_++] = move;
  return false;
}

// Step 3.2's pruning on entry: a quiet later move that cannot bring the static score back into
// the window is dropped unless it checks, queens or pushes a far-advanced pawn. position and
// state are the parent's; side is the colour to move at the child.
bool PrunedOnEntry(const Position& position, const NodeState& state, Move move, int moveNumber,
                   int bound, bool side) {
  const int margin = state.FutilityMargin;
  if (!(moveNumber > 0 && margin < NoFutilityMargin &&
        (side ? state.StaticScore - margin >= bound : state.StaticScore + margin <= bound))) {
    return false;
  }
  Position after = position;
  PieceCode* board = after.Board;
  const PieceCode piece = board[move.From];
  board[move.To] = move.Promo != 0 ? move.Promo : piece;
  board[move.From] = Empty;
  if (GivesCheck(after, move, !side)) return false;
  return piece < WhitePawn || !(move.Promo >= WhiteQueen || AdvancedPawnPush(after, move));
}

}  // namespace

void SearchNode(const Position& position, int parentPly, int depthUsed, int moveNumber, int bound,
                int ownBound, const NodeState& state, Move move, PrincipalLine& line, int& score,
                bool& legal) {
  // A node at MaxPly makes no moves, so parent plies stay below MaxPly; a caller outside the
  // search that breaks this gets a static score instead of writes past the ply tables.
  if (parentPly < 0 || parentPly >= MaxPly) {
    score = state.StaticScore;
    return;
  }
  // Nearly a third of the nodes end in the pruning on entry; they are decided before the node
  // copies its parent's records, with the same traces a node leaves (steps 2 and 3.1).
  if (move.Kind == KindQuiet && parentPly >= 1 && !StopSearch &&
      PrunedOnEntry(position, state, move, moveNumber, bound, ((parentPly + 1) & 1) != 0)) {
    SearchLine[parentPly] = move;
    NodeCount += 1;
    MovedPieceAt[parentPly] = position.Board[move.From];
    legal = false;
    return;
  }
  // The child's table bucket is fetched before the node copies its parent's records and makes
  // the move, so that the load has that long to arrive before the probe needs it. A child that
  // only an extension would bring into the table's range fetches its bucket itself.
  const bool keyKnown = parentPly >= 1 && depthUsed + 1 <= TableDepthLimit;
  std::uint64_t key = 0;
  if (keyKnown) {
    key = ChildKey(position, state.HashKey, parentPly + 1, move);
    PrefetchBucket(key, parentPly + 1);
  }
  Node node(position, parentPly, depthUsed, moveNumber, bound, ownBound, state, move, line, score,
            legal, keyKnown, key);
  node.Run();
}

}  // namespace korvel
