// The search's make-move and the node score: material bookkeeping, castling terms, the stall
// rule and the endgame corrections.
#include "tests/search/search_fixture.h"

namespace korvel {
namespace {

class NodeStateTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    GPawnRuleWhite = GPawnRuleBlack = false;
    StallCounter = 0;
    RootCastleWhite = RootCastleBlack = 0;
    RootMaterial = 0;
  }
  // The static score of the position as the search assembles it at ply 2.
  static int ScoreOf(Position position) {
    NodeState state;
    ScanRootMaterial(position, state);
    BuildBitboards(state, position);
    Evaluate(position, state, true, NoMove, true, true);
    AssembleScore(position, state, 2);
    return state.StaticScore;
  }
  static NodeState CorrectedState(const char* fen, int score) {
    Position position = BoardFromFen(fen);
    NodeState state;
    ScanRootMaterial(position, state);
    state.StaticScore = score;
    EndgameCorrection(position, state);
    return state;
  }
};

// Every field the make-move keeps incrementally must equal a fresh scan of the new position.
TEST_F(NodeStateTest, IncrementalMaterialMatchesAFreshScanAfterEveryMove) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
  };
  for (const char* fen : fens) {
    for (bool whiteToMove : {true, false}) {
      Position before = BoardFromFen(fen);
      NodeState initial;
      ScanRootMaterial(before, initial);
      RawMoveList raw;
      CaptureList captures;
      const TriedMoves none;
      GenerateNodeMoves(before, whiteToMove, true, none, raw, captures);
      auto check = [&](Move move) {
        const PieceCode victim = before.Board[move.To];
        if (victim == WhiteKing || victim == BlackKing) return;  // pseudo-legal only
        Position after = before;
        NodeState state = initial;
        MakeSearchMove(move, after, state);
        Position scanned = after;
        NodeState expected;
        ScanRootMaterial(scanned, expected);
        const std::string what = std::string(fen) + " " + MoveToText(move);
        EXPECT_EQ(state.MaterialWhite, expected.MaterialWhite) << what;
        EXPECT_EQ(state.MaterialBlack, expected.MaterialBlack) << what;
        EXPECT_EQ(state.PawnMaterialWhite, expected.PawnMaterialWhite) << what;
        EXPECT_EQ(state.PawnMaterialBlack, expected.PawnMaterialBlack) << what;
        EXPECT_EQ(state.PieceMaterialWhite, expected.PieceMaterialWhite) << what;
        EXPECT_EQ(state.PieceMaterialBlack, expected.PieceMaterialBlack) << what;
        EXPECT_EQ(state.QueenBalance, expected.QueenBalance) << what;
        EXPECT_EQ(state.RookBalance, expected.RookBalance) << what;
        EXPECT_EQ(state.MinorBalance, expected.MinorBalance) << what;
        EXPECT_EQ(state.DarkBishopsWhite, expected.DarkBishopsWhite) << what;
        EXPECT_EQ(state.LightBishopsWhite, expected.LightBishopsWhite) << what;
        EXPECT_EQ(state.DarkBishopsBlack, expected.DarkBishopsBlack) << what;
        EXPECT_EQ(state.LightBishopsBlack, expected.LightBishopsBlack) << what;
        EXPECT_EQ(after.KingWhite, scanned.KingWhite) << what;
        EXPECT_EQ(after.KingBlack, scanned.KingBlack) << what;
        EXPECT_TRUE(state.Men == BoardOccupancy(after)) << what;
        // The board agrees with the position module's own make-move.
        Position reference = before;
        MakeMove(move, reference);
        EXPECT_TRUE(SamePosition(after, reference)) << what;
      };
      for (Move m = NextListedCapture(captures, false, 0); m.Kind != KindListStart;
           m = NextListedCapture(captures, false, 0)) {
        check(m);
      }
      for (Move m = NextQuietMove(raw, none); m.Kind != KindListStart;
           m = NextQuietMove(raw, none)) {
        check(m);
      }
    }
  }
}

TEST_F(NodeStateTest, CastlingRightsAndTheirPathTerms) {
  struct Case {
    const char* fen;
    Move move;
    int castleWhite, castleBlack;
    int pathBonus;
  };
  const Case cases[] = {
      // Taking the h8 rook leaves the long right; it was not the last right: no term.
      {"r3k2r/8/8/8/8/8/8/RN1QK2R w KQkq - 0 1", MakeMoveWord("h1", "h8", KindCapture), 2, 2, 0},
      // The last black right goes with white material of 1650 or more: +10.
      {"4k2r/8/8/8/8/8/8/RNBQK2R w Kk - 0 1", MakeMoveWord("h1", "h8", KindCapture), 0, 0, 10},
      // Castling while the opponent has 1650 or more: +25; a king walk: -10.
      {"rnbqk2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveWord("e1", "g1", KindCastle), 0, 3, 25},
      {"rnbqk2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveWord("e1", "f1", KindQuiet), 0, 3, -10},
      // Too little black material: no term.
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", MakeMoveWord("e1", "g1", KindCastle), 0, 0, 0},
      // The rook leaving its corner takes its own wing's right only.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveWord("a1", "a5", KindQuiet), 1, 3, 0},
      // Black castling with white material of 1650 or more: -25 for the root side.
      {"r3k2r/8/8/8/8/8/8/RNBQK3 b q - 0 1", MakeMoveWord("e8", "c8", KindCastle), 0, 0, -25},
  };
  for (const Case& c : cases) {
    Position position = BoardFromFen(c.fen);
    NodeState state;
    ScanRootMaterial(position, state);
    MakeSearchMove(c.move, position, state);
    EXPECT_EQ(position.CastleWhite, c.castleWhite) << c.fen;
    EXPECT_EQ(position.CastleBlack, c.castleBlack) << c.fen;
    EXPECT_EQ(state.PathBonus, c.pathBonus) << c.fen;
  }
}

TEST_F(NodeStateTest, DoubleStepsAndTheGPawnRule) {
  Position position = BoardFromFen("4k3/8/8/8/3p4/8/4P1P1/4K3 w - - 0 1");
  NodeState state;
  ScanRootMaterial(position, state);
  Position after = position;
  MakeSearchMove(MakeMoveWord("e2", "e4", KindQuiet), after, state);
  EXPECT_EQ(after.EpSquare, Square("e4"));  // beside the black pawn
  after = position;
  MakeSearchMove(MakeMoveWord("g2", "g4", KindQuiet), after, state);
  EXPECT_EQ(after.EpSquare, 0);
  EXPECT_EQ(state.PathBonus, 0);
  GPawnRuleWhite = true;
  after = position;
  MakeSearchMove(MakeMoveWord("g2", "g4", KindQuiet), after, state);
  EXPECT_EQ(state.PathBonus, -30);
  // A null move only clears the en-passant square.
  Position nulled = position;
  nulled.EpSquare = 64;
  const NodeState unchanged = state;
  MakeSearchMove(NoMove, nulled, state);
  EXPECT_EQ(nulled.EpSquare, 0);
  EXPECT_EQ(state.PathBonus, unchanged.PathBonus);
}

TEST_F(NodeStateTest, StallRulePullsTheScoreTowardsForty) {
  struct Case {
    int stall, score, expected;
  };
  // The endgame correction stays out of it: both sides keep plenty of pieces.
  Position position = BoardFromFen("r1bqkb1r/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R w - - 0 1");
  NodeState base;
  ScanRootMaterial(position, base);
  for (Case c : {Case{10, 100, 90}, Case{10, 0, 20}, Case{100, 100, 70}, Case{10, 41, 41},
                 Case{0, 100, 100}}) {
    NodeState state = base;
    StallCounter = c.stall;
    RootMaterial = state.MaterialWhite + state.MaterialBlack;
    // Choose the evaluation sum so that the score before the stall rule is c.score.
    state.EvaluationSum = c.score - (state.MaterialWhite - state.MaterialBlack);
    AssembleScore(position, state, 2, true);
    EXPECT_EQ(state.StaticScore, c.expected) << c.stall << " " << c.score;
    // At the root, or after a capture since the root, the rule does not act.
    AssembleScore(position, state, 1, true);
    EXPECT_EQ(state.StaticScore, c.score);
  }
}

TEST_F(NodeStateTest, CastlingBlockedByOwnPieces) {
  struct Case {
    const char* fen;
    int change;  // against the same position with the root's rights cleared
  };
  const Case cases[] = {
      // Queens on the board keep the endgame correction out.
      {"r2qk2r/8/8/8/8/8/8/RN1QK1NR w KQkq - 0 1", -15},  // g1 blocks the short castling
      {"r2qk2r/8/8/8/8/8/8/RN1QKBNR w KQkq - 0 1", -30},  // f1 and g1
      {"r2qk2r/8/8/8/8/8/8/RN1QK1NR w Qkq - 0 1", -15},   // long only: b1 blocks
      {"rn1qk1nr/8/8/8/8/8/8/R2QK2R w KQkq - 0 1", 15},   // g8 blocks black (b8 does not count)
      {"rn1qk2r/8/8/8/8/8/8/R2QK2R w KQq - 0 1", 15},     // black long only: b8 blocks
  };
  for (const Case& c : cases) {
    Position position = BoardFromFen(c.fen);
    NodeState state;
    ScanRootMaterial(position, state);
    state.EvaluationSum = 0;
    RootCastleWhite = RootCastleBlack = 0;
    AssembleScore(position, state, 2, true);
    const int open = state.StaticScore;
    RootCastleWhite = RootCastleBlack = 3;
    AssembleScore(position, state, 2, true);
    EXPECT_EQ(state.StaticScore - open, c.change) << c.fen;
  }
}

TEST_F(NodeStateTest, EndgameCorrections) {
  struct Case {
    const char* fen;
    int score, expected;
  };
  const Case cases[] = {
      // King and bishop against king: divided by 256, never below 1.
      {"7k/8/8/8/8/8/8/B3K3 w - - 0 1", 700, 2},
      {"7k/8/8/8/8/8/8/B3K3 w - - 0 1", 100, 1},
      // The mirror case for black: never above -1.
      {"b3k3/8/8/8/8/8/8/7K w - - 0 1", -100, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CorrectedState(c.fen, c.score).StaticScore, c.expected) << c.fen;
  }
  // Bishop and a-pawn with the black king in the a8 corner. 3200 becomes 3297 through the piece,
  // pawn-ending and single-pawn terms; a dark (even parity) bishop cannot control a8, so that is
  // divided by 32 (103) before the bare-king term adds min(2 x 103, 350): 309. The light bishop
  // keeps 3297 + 350.
  EXPECT_EQ(CorrectedState("k7/8/8/8/8/8/P7/2B1K3 w - - 0 1", 3200).StaticScore, 309);
  EXPECT_EQ(CorrectedState("k7/8/8/8/8/8/P7/1B2K3 w - - 0 1", 3200).StaticScore, 3647);
}

TEST_F(NodeStateTest, OppositeBishopsUsesTheLastBishopOfEachColour) {
  // c1 and f8 are both dark, g8 is light.
  EXPECT_FALSE(OppositeBishops(BoardFromFen("4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1")));
  EXPECT_TRUE(OppositeBishops(BoardFromFen("4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1")));
  EXPECT_TRUE(OppositeBishops(BoardFromFen("1b2k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1")));
  EXPECT_FALSE(OppositeBishops(BoardFromFen("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1")));
}

TEST_F(NodeStateTest, ScoreIsFromTheRootSidesViewAndMaterialCounts) {
  const int even = ScoreOf(StartPosition);
  Position queenUp = StartPosition;
  queenUp.Board[Square("d8")] = Empty;
  EXPECT_GT(ScoreOf(queenUp), even + 800);
}

}  // namespace
}  // namespace korvel
