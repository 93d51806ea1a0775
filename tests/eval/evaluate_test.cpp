// The static evaluation: the start position, the piece terms, the king terms and the weighted
// sum. Expected values are worked out by hand from the rules, term by term (see each case).
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "tests/eval/eval_test_util.h"

namespace korvel {
namespace {

using test::EvalOptions;
using test::EvaluateChecked;
using test::MakePosition;
using test::MaterialState;

class EvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    C3BlockPenalty = 0;
    CastlingReadyWhite = false;
    CastlingReadyBlack = false;
  }
};

TEST_F(EvaluateTest, StartPosition) {
  // As the game loop sets them here: c-pawn on c2 and none on e4; castling not ready.
  C3BlockPenalty = -15;
  const Position start = MakePosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 3, 3);
  const NodeState state = EvaluateChecked(start);
  // Knights -20 and +16, bishops -6 and +6, queens +20 and -10.
  EXPECT_EQ(state.PieceSquareScore, 6);
  // Shut-in bishops -10 (c1), -15 (f1), +10, +10; everything else cancels.
  EXPECT_EQ(state.PositionalScore, -5);
  EXPECT_EQ(state.PawnStructureScore, 0);
  EXPECT_EQ(state.DoubledPawnScore, 0);
  EXPECT_EQ(state.PassedPawnScore, 0);
  EXPECT_EQ(state.KingPlaceWhite, 0);
  EXPECT_EQ(state.KingPlaceBlack, 0);
  EXPECT_EQ(state.KingDangerWhite, 0);
  EXPECT_EQ(state.KingDangerBlack, 0);
  EXPECT_EQ(state.PawnThreatScore, 0);
  EXPECT_EQ(state.EscortedPassers, 0);
  EXPECT_EQ(state.PassedEndWhite, 0);
  EXPECT_EQ(state.PassedEndBlack, 8);
  const std::int8_t pawns[16] = {31, 32, 33, 34, 35, 36, 37, 38, 81, 82, 83, 84, 85, 86, 87, 88};
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(state.PawnSquares[slot], pawns[slot]) << slot;
  EXPECT_EQ(WeightedSum(state), 1);
}

struct PieceCase {
  const char* name;
  const char* placement;
  int positional;
  int pieceSquare;
  int c3Penalty = 0;
};

// Piece terms: every contribution to PositionalScore of each position is counted below.
TEST_F(EvaluateTest, PieceTerms) {
  const PieceCase cases[] = {
      // Knight e5: mobility 12, no safe retreat (g4, f3, d3, c4 covered by pawns) -50, pawn race
      // (black pawns up to 4 from the white king, 8 per step) -24.
      {"knight trapped", "k7/8/8/3pNp2/4p3/8/8/7K", -62, 26},
      {"knight retreat g4 free", "k7/8/8/3pN3/4p3/8/8/7K", -12, 26},
      // Bishop a6: b5 occupied -150, reach c8 +36; knight b5 mobility -12.
      {"bishop a6 b5 blocked", "k7/8/B7/1n6/8/8/8/7K", -126, -4},
      // Bishop a6: b5 empty, c4 occupied -40, reach +36; knight c4 mobility -12.
      {"bishop a6 c4 blocked", "k7/8/B7/8/2n5/8/8/7K", -16, -26},
      // Rooks d1, d4: open file 20 each, d1 passes the d4 rook +5, rank freedom 24 each.
      {"rooks on open file", "7k/8/8/8/3R4/8/8/3R3K", 93, 0},
      // Weak pawn d6 ahead: d1 8 + 5 + 8 + 24, d4 8 + 8 + 24, black pawn race -32.
      {"rooks against weak pawn", "7k/8/3p4/8/3R4/8/8/3R3K", 53, 0},
      // Rook a1 next to its king: open file 18, -25; black rook a8 next to its king: -18 only.
      {"rooks shut in by kings", "rk6/8/8/8/8/8/8/RK6", -25, 0},
      // Two black rooks on rank 2: file scans -20 each, -36 with the white king on rank 1.
      {"black rooks on rank 2", "k7/8/8/8/8/8/1rr5/7K", -76, -80},
      {"black rooks on rank 2, king up", "k7/8/8/8/8/7K/1rr5/8", -58, -80},
      // Queen e6 two squares from g7, the zone centre of the h8 king.
      {"white queen near king zone", "7k/8/4Q3/8/8/8/8/K7", 30, 40},
      {"black queen near king zone", "7k/8/8/8/8/3q4/8/K7", -30, -30},
      // Bishop e4: reach past the h7 pawn ends on h7 (not the border) 30; pawn d5 bishop colour
      // -4; races: white 32 * 2, black 8 * 6.
      {"bishop reach stops before border", "2k5/7p/8/3P4/4B3/8/8/K7", 42, 6},
      // Pawn d2 under a black knight -15, d2 blocked -10; knight mobility -12; race +40.
      {"pawn d2 blocked by knight", "4k3/8/8/8/8/3n4/3P4/K7", 3, -26},
      // Pawn d2 blocked by its own knight -10; knight mobility +12; race +160.
      {"pawn d2 blocked by own piece", "4k3/8/8/8/8/3N4/3P4/K7", 162, 8},
      // Knight c3 mobility 12, plus the c3 setting.
      {"c3 blocked", "4k3/8/8/8/8/2N5/8/4K3", -3, 8, -15},
      {"c3 setting off", "4k3/8/8/8/8/2N5/8/4K3", 12, 8, 0},
      // Black rooks d8, d7 against the d3 pawn defended from c2: "anything else", so -n:
      // d8 -5 - 8 - 24, d7 -0 - 8 - 24; white race +8 * 5.
      {"black rooks, defended pawn", "3r3k/3r4/8/8/8/3P4/2P5/7K", -29, 0},
      // The same pawn undefended (b2 instead of c2): d8 -8 - 5 - 8 - 24, d7 -8 - 8 - 24.
      {"black rooks, weak pawn", "3r3k/3r4/8/8/8/3P4/1P6/7K", -45, 0},
      // White rooks d1, d2 against d6 defended from e7: only the table 8 and rank freedom 24
      // each; black race -8 * 5.
      {"white rooks, defended pawn", "7k/4p3/3p4/8/8/8/3R4/K2R4", 24, 0},
      // Undefended (a7 instead of e7): d1 8 + 5 + 8 + 24, d2 8 + 8 + 24.
      {"white rooks, weak pawn", "7k/p7/3p4/8/8/8/3R4/K2R4", 45, 0},
      // Rook d4 with its own pawn behind on d2: open file 20, rank 24, -15; race 32 * 5.
      {"rook in front of own pawn", "7k/8/8/8/3R4/8/3P4/K7", 189, 0},
      {"rook, pawn on another file", "7k/8/8/8/3R4/8/2P5/K7", 204, 0},
      // Black d7 pawn blocked by a white bishop +15; bishop reach f8 36; black race -8 * 5.
      {"black pawn blocked on rank 7", "4k3/3p4/3B4/8/8/8/8/K7", 11, 10},
      // On the a-file the block is free; bishop a6 reach c8 36 (b5, c4 empty).
      {"black edge pawn blocked", "4k3/p7/B7/8/8/8/8/K7", -4, 0},
      // Queen d1 faces the d7 rook -10; the rook's scan passes the queen: table 20, rank 24.
      {"queen faced by rook on file", "7k/3r4/8/8/8/8/8/K2Q4", -54, 20},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.name);
    C3BlockPenalty = c.c3Penalty;
    const NodeState state = EvaluateChecked(MakePosition(c.placement));
    EXPECT_EQ(state.PositionalScore, c.positional);
    EXPECT_EQ(state.PieceSquareScore, c.pieceSquare);
  }
}

TEST_F(EvaluateTest, PawnThreats) {
  const Position white = MakePosition("4k3/8/8/3n1n2/4P3/8/8/4K3");
  const Position black = MakePosition("4k3/8/8/4p3/3N1N2/8/8/4K3");
  struct Case {
    const Position& position;
    int lastTo;
    int expected;
  } cases[] = {
      {white, 0, 130},   // two knights attacked
      {white, 55, 0},    // the pawn just arrived on e4
      {white, 64, 65},   // the d5 knight just arrived
      {black, 0, -300},  // a black pawn attacking two white knights
      {black, 65, 0},
  };
  for (const Case& c : cases) {
    EvalOptions options;
    options.lastMove = Move{20, static_cast<std::uint8_t>(c.lastTo), KindQuiet, 0};
    if (c.lastTo == 0) options.lastMove = NoMove;
    EXPECT_EQ(EvaluateChecked(c.position, options).PawnThreatScore, c.expected) << c.lastTo;
  }
}

struct KingCase {
  const char* name;
  const char* placement;
  int castleWhite;
  int kingPlaceWhite;
  int kingPlaceBlack;
};

TEST_F(EvaluateTest, KingPlacement) {
  const KingCase cases[] = {
      // King g1 without rights, only an h4 pawn: cover -6, own file -48, h-file -6, g2 -6 = -66;
      // without a black queen a quarter goes (-66 div 4 = -16, truncated): -50. The black king
      // e8 gets four times its endgame value 1.
      {"shelter, no queen", "rrb1kb2/8/2n2n2/8/7P/8/8/6K1", 0, -50, 4},
      {"shelter, queen", "rrbqkb2/8/2n2n2/8/7P/8/8/6K1", 0, -66, 4},
      {"king out, no queen", "rrb1kb2/8/2n2n2/8/8/4K3/8/8", 0, -84, 4},
      {"king out, queen", "rrbqkb2/8/2n2n2/8/8/4K3/8/8", 0, -112, 4},
      // Endgame: e4 is worth 7; twice against a lone rook, four times otherwise. The black king
      // on a8 (-4) counts four times, or twice against a lone rook.
      {"against lone rook", "k7/8/8/8/4K3/8/8/7r", 0, 14, -16},
      {"against lone knight", "k7/8/8/8/4K3/8/8/7n", 0, 28, -16},
      // Mating help against the bare king: 32 * (7 - 4) + 32 * 4.
      {"mating help", "k7/8/8/8/4K3/8/8/7R", 0, 252, -8},
  };
  for (const KingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NodeState state = EvaluateChecked(MakePosition(c.placement, c.castleWhite));
    EXPECT_EQ(state.KingPlaceWhite, c.kingPlaceWhite);
    EXPECT_EQ(state.KingPlaceBlack, c.kingPlaceBlack);
  }
}

TEST_F(EvaluateTest, KingDangerFields) {
  // Rooks on a1, a2, a3 attack every square round g2, the zone centre of the h1 king.
  const Position surrounded = MakePosition("4k3/8/8/8/8/r7/r7/r6K");
  EXPECT_EQ(EvaluateChecked(surrounded).KingDangerWhite, 128);
  // Rook and knight leave f3, g3, h3 safe (32), halved with 785 of black piece material.
  EXPECT_EQ(EvaluateChecked(MakePosition("4k3/8/8/8/6n1/8/8/r6K")).KingDangerWhite, 16);
  // The same for the black king on h8.
  EXPECT_EQ(EvaluateChecked(MakePosition("R6k/R7/R7/8/8/8/8/4K3")).KingDangerBlack, 128);

  // A king that can still castle is left alone unless castling is ready.
  const Position castling = MakePosition("4k3/8/8/8/8/r7/r7/r6K", 1);
  EXPECT_EQ(EvaluateChecked(castling).KingDangerWhite, 0);
  CastlingReadyWhite = true;
  EXPECT_EQ(EvaluateChecked(castling).KingDangerWhite, 128);
  CastlingReadyWhite = false;

  // Without withKingDanger both fields keep what the parent brought.
  NodeState parent = MaterialState(surrounded);
  parent.KingDangerWhite = 77;
  parent.KingDangerBlack = -3;
  EvalOptions options;
  options.withKingDanger = false;
  const NodeState state = EvaluateChecked(surrounded, parent, options);
  EXPECT_EQ(state.KingDangerWhite, 77);
  EXPECT_EQ(state.KingDangerBlack, -3);
}

TEST(WeightedSumTest, TruncatesQuartersTowardsZero) {
  NodeState state{};
  state.PassedPawnScore = 10;
  state.PawnStructureScore = -20;
  state.KingPlaceWhite = -7;   // -8, not -9
  state.KingPlaceBlack = 5;    // 6
  state.KingDangerWhite = 3;   // 3
  state.KingDangerBlack = -5;  // -6, not -7
  state.PositionalScore = 4;
  state.PawnThreatScore = 65;
  state.PieceSquareScore = 6;
  state.DoubledPawnScore = -15;
  state.MaterialWhite = 5000;  // not part of the sum
  EXPECT_EQ(WeightedSum(state), 10 - 20 - 8 - 6 - 3 - 6 + 4 + 65 + 6 - 15);
}

}  // namespace
}  // namespace korvel
