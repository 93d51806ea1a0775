// The compiled-in evaluation tables. Square tables are written as they look from the white-coded
// side: the first row is rank 8, the last row rank 1, files a to h from left to right.
#include "eval/eval.h"

namespace korvel {

namespace {

using Rows = std::int32_t[8][8];

// Every index off the playing area holds 99; that value is never looked up.
constexpr SquareTable FromRows(const Rows& rows) {
  SquareTable table{};
  for (int index = 0; index < 128; ++index) table[index] = 99;
  // Row 0 lands on indices 91 to 98 and row 7 on 21 to 28, so the rows can be typed as a board
  // seen from White.
  for (int row = 0; row < 8; ++row) {
    const int rank = 8 - row;
    for (int file = 1; file <= 8; ++file) table[(rank + 1) * 10 + file] = rows[row][file - 1];
  }
  return table;
}

// A rook's file scan on an open file ends on the row just beyond the board.
constexpr SquareTable WithScanEndRow(SquareTable table, int firstIndex) {
  // Must run on a finished table, since FromRows puts 99 on this row too. The a- and h-file ends
  // get 18, the six between them 20.
  table[firstIndex] = 18;
  for (int index = firstIndex + 1; index <= firstIndex + 6; ++index) table[index] = 20;
  table[firstIndex + 7] = 18;
  return table;
}

constexpr SquareTable LoneKingEdgeTable() {
  SquareTable table{};
  for (int index = 0; index < 128; ++index) {
    table[index] = 99;
    if (!IsPlayingSquare(index)) continue;
    const int rank = index / 10 - 1;
    const int file = index % 10;
    // Counts how many board edges the square touches: a1 touches two and gets 4, e1 one and gets
    // 2, e4 none and gets 0.
    const int edges = (rank == 1 || rank == 8) + (file == 1 || file == 8);
    table[index] = 2 * edges;
  }
  return table;
}

}  // namespace

// Not a mirror image of the black table: a8 and h8 hold -60 here, while a1 and h1 hold -2 there,
// and g1 holds -6 against -4 on g8. A change in one table does not carry over to the other.
extern const SquareTable KnightTableWhite = FromRows({
    {-60, 8, 8, 8, 8, 8, 8, -60},
    {-2, 8, 13, 13, 13, 13, 8, -2},
    {-2, 6, 13, 13, 13, 13, 6, -2},
    {-2, 2, 13, 13, 13, 13, 2, -2},
    {-2, 2, 9, 9, 9, 9, 2, -2},
    {-2, 0, 4, 4, 4, 4, 0, -2},
    {-2, 0, 2, 2, 2, 2, 0, -2},
    {-9, -4, 0, 1, 1, 0, -6, -9},
});

// As in the other black tables, the sign is not flipped: a higher number is a better square for
// Black itself.
extern const SquareTable KnightTableBlack = FromRows({
    {-9, -4, 0, 1, 1, 0, -4, -9},
    {-2, 0, 2, 2, 2, 2, 0, -2},
    {-2, 0, 4, 4, 4, 4, 0, -2},
    {-2, 2, 9, 9, 9, 9, 2, -2},
    {-2, 5, 13, 13, 13, 13, 5, -2},
    {-2, 6, 13, 13, 13, 13, 6, -2},
    {-2, 8, 13, 13, 13, 13, 8, -2},
    {-2, 8, 8, 8, 8, 8, 8, -2},
});

// The low first rank rewards development: a bishop going from f1 (-3) to g2 (6) gains 9.
extern const SquareTable BishopTableWhite = FromRows({
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 10, 10, 10, 10, 8, 0},
    {0, 4, 8, 10, 10, 8, 4, 0},
    {0, 0, 8, 10, 10, 8, 0, 0},
    {0, 0, 0, 6, 6, 0, 0, 0},
    {-5, 0, 6, 0, 0, 6, 0, -5},
    {0, 6, 0, -1, -2, 0, 6, 0},
    {-9, -3, -3, -3, -3, -3, -3, -9},
});

extern const SquareTable BishopTableBlack = FromRows({
    {-9, -3, -3, -3, -3, -3, -3, -9},
    {0, 6, 0, 0, 0, 0, 6, 0},
    {0, 0, 6, 0, 0, 6, 0, 0},
    {0, 0, 0, 6, 6, 0, 0, 0},
    {0, 0, 8, 10, 10, 8, 0, 0},
    {0, 4, 8, 10, 10, 8, 4, 0},
    {0, 8, 10, 10, 10, 10, 8, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
});

// Flat up to rank 4, then a jump from 6 on rank 6 to 40 on rank 7 for files b to g. The black
// table is the exact mirror image, so the two should be edited together.
extern const SquareTable RookTableWhite = FromRows({
    {28, 34, 34, 34, 34, 34, 34, 28},
    {34, 40, 40, 40, 40, 40, 40, 34},
    {4, 6, 6, 6, 6, 6, 6, 4},
    {0, 0, 6, 6, 6, 6, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
});

extern const SquareTable RookTableBlack = FromRows({
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 6, 6, 6, 6, 0, 0},
    {4, 6, 6, 6, 6, 6, 6, 4},
    {34, 40, 40, 40, 40, 40, 40, 34},
    {28, 34, 34, 34, 34, 34, 34, 28},
});

// Doubling and the fixed deduction turn these into small terms: d1 holds 30 and yields 2 * 30 - 40
// = 20.
extern const SquareTable QueenTableWhite = FromRows({
    {33, 36, 40, 40, 40, 40, 40, 33},
    {33, 36, 40, 40, 40, 40, 40, 33},
    {33, 36, 40, 40, 40, 40, 36, 33},
    {33, 34, 38, 38, 38, 38, 34, 33},
    {32, 33, 36, 36, 36, 36, 33, 32},
    {26, 32, 33, 33, 33, 33, 32, 26},
    {25, 26, 33, 33, 33, 33, 26, 25},
    {25, 25, 30, 30, 30, 30, 25, 25},
});

// With the larger deduction of 50, d8 yields 2 * 30 - 50 = 10, and the lowest entry, 25, yields 0.
extern const SquareTable QueenTableBlack = FromRows({
    {25, 25, 30, 30, 30, 30, 25, 25},
    {25, 30, 33, 33, 33, 33, 30, 25},
    {30, 32, 33, 33, 33, 33, 32, 30},
    {32, 33, 36, 36, 36, 36, 33, 32},
    {33, 34, 38, 38, 38, 38, 34, 33},
    {33, 36, 40, 40, 40, 40, 36, 33},
    {33, 36, 40, 40, 40, 40, 36, 33},
    {33, 36, 40, 40, 40, 40, 36, 33},
});

// Advancing from rank 4 to rank 6 earns nothing here: an e-pawn holds 14 on all three ranks, then
// 40 on rank 7.
extern const SquareTable PawnTableWhite = FromRows({
    {0, 0, 0, 0, 0, 0, 0, 0},
    {40, 40, 40, 40, 40, 40, 40, 40},
    {2, 8, 10, 14, 14, 10, 8, 2},
    {2, 8, 10, 14, 14, 10, 8, 2},
    {2, 8, 10, 14, 14, 10, 8, 2},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
});

// Here the middle ranks do rise: a black e-pawn holds 14 on e5, 18 on e4, 20 on e3 and 40 on e2.
extern const SquareTable PawnTableBlack = FromRows({
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {2, 8, 10, 14, 14, 10, 8, 2},
    {5, 10, 12, 18, 18, 12, 10, 5},
    {7, 12, 14, 20, 20, 14, 12, 7},
    {40, 40, 40, 40, 40, 40, 40, 40},
    {0, 0, 0, 0, 0, 0, 0, 0},
});

// Rewards a king that walks to the middle: e1 holds 1 and e4 holds 7, a gain of 6.
extern const SquareTable KingEndTableWhite = FromRows({
    {0, 8, 8, 8, 8, 8, 8, 0},
    {0, 8, 10, 10, 10, 10, 8, 0},
    {0, 6, 8, 10, 10, 8, 6, 0},
    {0, 5, 8, 10, 10, 8, 5, 0},
    {0, 4, 5, 7, 7, 5, 4, 0},
    {0, 3, 4, 5, 5, 4, 3, 0},
    {-3, 1, 2, 3, 3, 2, 1, -3},
    {-4, -2, 0, 1, 1, 0, -2, -4},
});

// Differs from the mirrored white table on the a- and h-files, where ranks 4, 3 and 2 hold 4, 5
// and 5 instead of 0.
extern const SquareTable KingEndTableBlack = FromRows({
    {-4, -2, 0, 1, 1, 0, -2, -4},
    {-3, 1, 2, 3, 3, 2, 1, -3},
    {0, 3, 4, 5, 5, 4, 3, 0},
    {0, 4, 5, 7, 7, 5, 4, 0},
    {4, 5, 8, 10, 10, 8, 5, 4},
    {5, 6, 8, 10, 10, 8, 6, 5},
    {5, 8, 10, 10, 10, 10, 8, 5},
    {0, 8, 8, 8, 8, 8, 8, 0},
});

// The further up the file the scan gets, the higher the value: on the e-file a stop on e5 reads 6
// and a stop on e8 reads 12.
constexpr Rows RookFileRowsWhite = {
    {10, 12, 12, 12, 12, 12, 12, 10}, {8, 10, 10, 10, 10, 10, 10, 8}, {6, 8, 8, 8, 8, 8, 8, 6},
    {4, 6, 6, 6, 6, 6, 6, 4},         {0, 4, 4, 4, 4, 4, 4, 0},       {0, 2, 2, 2, 2, 2, 2, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},
};
// Indices 101 to 108 lie one step of 10 above rank 8. A scan that runs off the e-file there reads
// 20, against 12 for one stopped on e8.
extern const SquareTable RookFileTableWhite = WithScanEndRow(FromRows(RookFileRowsWhite), 101);

constexpr Rows RookFileRowsBlack = {
    {0, 0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0},         {0, 2, 2, 2, 2, 2, 2, 0},
    {0, 4, 4, 4, 4, 4, 4, 0},       {4, 6, 6, 6, 6, 6, 6, 4},         {6, 8, 8, 8, 8, 8, 8, 6},
    {8, 10, 10, 10, 10, 10, 10, 8}, {10, 12, 12, 12, 12, 12, 12, 10},
};
// Black's scan runs towards rank 1, so its end row is 11 to 18, one step of 10 below a1 to h1.
extern const SquareTable RookFileTableBlack = WithScanEndRow(FromRows(RookFileRowsBlack), 11);

// The entries are square indices: 21 is a1, 28 h1, 91 a8 and 98 h8. Zero can mean "no corner"
// because it is no playing square, but off-board entries are 99, so a test for nonzero needs a
// playing square.
extern const SquareTable NearestCorner = FromRows({
    {91, 91, 0, 0, 0, 0, 98, 98},
    {91, 91, 0, 0, 0, 0, 98, 98},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {21, 21, 0, 0, 0, 0, 28, 28},
    {21, 21, 0, 0, 0, 0, 28, 28},
});

// Holds 1 exactly where file number plus rank is even: d4 (4 + 4) is dark, e4 (5 + 4) is not.
extern const SquareTable DarkSquare = FromRows({
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
});

extern const SquareTable LoneKingEdge = LoneKingEdgeTable();

// Passed pawns by rank: heavy while the opponent keeps more than 1950 of piece material; loose
// for a passer without an own pawn on an adjacent file within one rank.
extern const RankTable PassedWhiteHeavy = {0, 0, 9, 9, 27, 51, 75, 84};
// The missing neighbour costs more as the pawn advances: 3 on rank 2, but 75 - 62 = 13 on rank 6.
extern const RankTable PassedWhiteHeavyLoose = {0, 0, 6, 6, 18, 39, 62, 70};
extern const RankTable PassedWhiteLight = {0, 0, 12, 12, 36, 63, 90, 102};
// Same numbers as PassedWhiteHeavy: the lighter material makes up exactly for the missing
// neighbour.
extern const RankTable PassedWhiteLightLoose = {0, 0, 9, 9, 27, 51, 75, 84};
// Indexed by the real rank, not by steps advanced, so the values run backwards: a black pawn on
// rank 2, one step from promotion, reads 84, as a white one does on rank 7. Index 8 does not
// exist, which holds only because pawns never stand there.
extern const RankTable PassedBlackHeavy = {0, 0, 84, 75, 51, 27, 9, 9};
extern const RankTable PassedBlackHeavyLoose = {0, 0, 70, 62, 39, 18, 6, 6};
extern const RankTable PassedBlackLight = {0, 0, 102, 90, 63, 36, 12, 12};
extern const RankTable PassedBlackLightLoose = {0, 0, 84, 75, 51, 27, 9, 9};

// Each safe square takes 32 off the danger: two leave 64. With five entries, the count used as
// index must not exceed 4.
extern const std::array<std::int32_t, 5> KingDangerTable = {128, 96, 64, 32, 0};
// The eight neighbours of a square as index offsets, 10 being one rank and 1 one file. From b2
// (32) they give c2, a3, b3, c3, a2, c1, b1, a1; the centre itself is not among them.
extern const std::array<std::int32_t, 8> KingStepOrder = {1, 9, 10, 11, -1, -9, -10, -11};

}  // namespace korvel
