// The tables computed at start-up: geometry, derived tables and pawn masks.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "tests/eval/eval_test_util.h"

namespace korvel {
namespace {

// Compares single entries of the evaluation's lookup tables with values worked out by hand.
// Registering the environment during static initialisation makes GoogleTest run its SetUp before
// the first test; that fills the computed tables, which the tests then only read, so their order
// does not matter. Squares are named by file and rank through Sq, and expected masks are spelled
// out as square lists through Bits. GoogleTest owns the environment, and the pointer is there only
// to trigger the registration.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new test::EvalEnvironment);

// The board has ten columns with a border round it: a1 is 21, h8 is 98 and e4 is (4 + 1) * 10 + 5
// = 55.
constexpr int Sq(char file, int rank) { return (rank + 1) * 10 + (file - 'a' + 1); }

Bitboard Bits(std::initializer_list<int> squares) {
  Bitboard bits = 0;
  for (const int s : squares) bits |= SquareBit(s);
  return bits;
}

TEST(EvalTables, ZoneCentreMovesEdgeSquaresInward) {
  EXPECT_EQ(ZoneCentre[Sq('a', 1)], Sq('b', 2));
  EXPECT_EQ(ZoneCentre[Sq('h', 8)], Sq('g', 7));
  EXPECT_EQ(ZoneCentre[Sq('e', 1)], Sq('e', 2));
  EXPECT_EQ(ZoneCentre[Sq('h', 5)], Sq('g', 5));
  EXPECT_EQ(ZoneCentre[Sq('d', 4)], Sq('d', 4));
  // Every king step from any zone centre lands on a playing square.
  for (int s = 21; s <= 98; ++s) {
    // The range 21 to 98 also crosses border columns, such as 29 and 30, where no king can stand.
    if (!IsPlayingSquare(s)) continue;
    for (const int step : KingStepOrder) {
      EXPECT_TRUE(IsPlayingSquare(ZoneCentre[s] + step)) << s << " " << step;
    }
  }
}

TEST(EvalTables, SquareDistanceIsKingDistance) {
  EXPECT_EQ(SquareDistance[Sq('a', 1)][Sq('h', 8)], 7);
  EXPECT_EQ(SquareDistance[Sq('e', 4)][Sq('e', 4)], 0);
  EXPECT_EQ(SquareDistance[Sq('a', 1)][Sq('b', 2)], 1);
  EXPECT_EQ(SquareDistance[Sq('b', 8)][Sq('e', 8)], 3);
  // Six files and six ranks apart give 6: the larger difference counts, not the sum.
  EXPECT_EQ(SquareDistance[Sq('h', 1)][Sq('b', 7)], 6);
}

TEST(EvalTables, PawnMasks) {
  for (char file = 'a'; file <= 'h'; ++file) {
    // Only rank 8 lies ahead of rank 7, and no pawn can stand there, so the mask is empty.
    EXPECT_EQ(NorthSpan[Sq(file, 7)], 0u);
    EXPECT_EQ(PassedMaskWhite[Sq(file, 7)], 0u);
    EXPECT_EQ(SouthSpan[Sq(file, 2)], 0u);
  }
  EXPECT_EQ(NorthSpan[Sq('c', 5)], Bits({Sq('c', 6), Sq('c', 7)}));
  EXPECT_EQ(SouthSpan[Sq('c', 5)], Bits({Sq('c', 4), Sq('c', 3), Sq('c', 2)}));
  // An edge pawn has one neighbouring file, and the mask must not wrap across the border.
  EXPECT_EQ(PassedMaskWhite[Sq('a', 2)],
            Bits({Sq('a', 3), Sq('a', 4), Sq('a', 5), Sq('a', 6), Sq('a', 7), Sq('b', 3),
                  Sq('b', 4), Sq('b', 5), Sq('b', 6), Sq('b', 7)}));
  EXPECT_EQ(PassedMaskBlack[Sq('h', 4)], Bits({Sq('h', 3), Sq('h', 2), Sq('g', 3), Sq('g', 2)}));
  EXPECT_EQ(SideFiles3[Sq('a', 2)], Bits({Sq('b', 1), Sq('b', 2), Sq('b', 3)}));
  // Unlike the spans, the side-file masks include the pawn's own rank, and they may reach ranks 1
  // and 8.
  EXPECT_EQ(SideFilesBelow[Sq('e', 4)], Bits({Sq('d', 3), Sq('d', 4), Sq('f', 3), Sq('f', 4)}));
  EXPECT_EQ(SideFilesAbove[Sq('h', 7)], Bits({Sq('g', 7), Sq('g', 8)}));
}

TEST(EvalTables, OutsidePathTables) {
  // The second index is where the path starts: that square and those ahead on its file give 0,
  // playing squares behind it or on another file give 1.
  EXPECT_EQ(OutsideWhitePath[Sq('e', 5)][Sq('e', 4)], 0);
  EXPECT_EQ(OutsideWhitePath[Sq('e', 4)][Sq('e', 4)], 0);
  EXPECT_EQ(OutsideWhitePath[Sq('e', 3)][Sq('e', 4)], 1);
  EXPECT_EQ(OutsideWhitePath[Sq('d', 5)][Sq('e', 4)], 1);
  EXPECT_EQ(OutsideBlackPath[Sq('e', 3)][Sq('e', 4)], 0);
  EXPECT_EQ(OutsideBlackPath[Sq('e', 5)][Sq('e', 4)], 1);
  EXPECT_EQ(OutsideWhitePath[0][Sq('e', 4)], 0);  // border index
}

TEST(EvalTables, PieceCodeTables) {
  EXPECT_EQ(MaterialValue[WhitePawn], 95);
  EXPECT_EQ(MaterialValue[BlackKnight], 305);
  EXPECT_EQ(MaterialValue[WhiteBishop], 310);
  EXPECT_EQ(MaterialValue[BlackRook], 480);
  EXPECT_EQ(MaterialValue[WhiteQueen], 900);
  EXPECT_EQ(MaterialValue[BlackKing], 1000);
  EXPECT_EQ(MaterialValue[Empty], 0);
  EXPECT_EQ(MaterialValue[OffBoard], 0);
  for (const int code : {17, 21, 0, 35, 39}) EXPECT_EQ(RookScanBlocker[code], 0) << code;
  for (const int code : {18, 22, 37, 38, 9, 26}) EXPECT_EQ(RookScanBlocker[code], 1) << code;
}

TEST(EvalTables, RankAndFileTables) {
  // Indexes 0 and 9 are the border columns; the bonus peaks at 24 on the d- and e-files.
  const int bonus[10] = {-8, 0, 8, 16, 24, 24, 16, 8, 0, -8};
  for (int file = 0; file <= 9; ++file) EXPECT_EQ(RookCentreBonus[file], bonus[file]);
  EXPECT_EQ(BishopReachWhite[Sq('c', 1)], -6);
  EXPECT_EQ(BishopReachWhite[Sq('c', 8)], 36);
  EXPECT_EQ(BishopReachBlack[Sq('c', 8)], -6);
  EXPECT_EQ(BishopReachBlack[Sq('c', 1)], 36);
  EXPECT_EQ(EdgeFile[Sq('a', 4)], 1);
  EXPECT_EQ(EdgeFile[Sq('h', 4)], 1);
  EXPECT_EQ(EdgeFile[Sq('b', 4)], 0);
  EXPECT_EQ(WhiteCentrePawnSquares[Sq('e', 3)], 1);
  EXPECT_EQ(WhiteCentrePawnSquares[Sq('e', 4)], 0);
  EXPECT_EQ(BlackCentrePawnSquares[Sq('d', 6)], 1);
}

TEST(EvalTables, CompiledTablesSpotChecks) {
  // Orientation: the first printed row is rank 8.
  EXPECT_EQ(KnightTableWhite[Sq('a', 8)], -60);
  EXPECT_EQ(KnightTableWhite[Sq('g', 1)], -6);
  // Index 101 is the border square above a8 (91), and 18 below is the one under h1 (28). A scan
  // along a fully open file ends there, so these entries hold the open-file bonus.
  EXPECT_EQ(RookFileTableWhite[101], 18);
  EXPECT_EQ(RookFileTableWhite[104], 20);
  EXPECT_EQ(RookFileTableBlack[18], 18);
  EXPECT_EQ(RookFileTableBlack[Sq('b', 1)], 12);
  EXPECT_EQ(DarkSquare[Sq('a', 1)], 1);
  EXPECT_EQ(DarkSquare[Sq('h', 1)], 0);
  EXPECT_EQ(NearestCorner[Sq('b', 7)], Sq('a', 8));
  // A corner scores 4, other edge squares 2 and the centre 0.
  EXPECT_EQ(LoneKingEdge[Sq('a', 1)], 4);
  EXPECT_EQ(LoneKingEdge[Sq('e', 1)], 2);
  EXPECT_EQ(LoneKingEdge[Sq('e', 4)], 0);
  EXPECT_EQ(PawnTableBlack[Sq('d', 3)], 20);
  EXPECT_EQ(PassedBlackLight[2], 102);
}

}  // namespace
}  // namespace korvel
