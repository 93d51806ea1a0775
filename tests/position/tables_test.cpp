// The start-up tables, the constant move words and the piece-square keys.
#include <cstring>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using TablesTest = PositionTest;

// Reads the template as raw bytes, so the test pins the layout of Position as well as its values:
// 120 board bytes, three zero bytes, then five bytes of 39 that include both king squares.
TEST_F(TablesTest, EmptyBoardTemplate) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&EmptyBoard);
  for (int index = 0; index < 120; ++index) {
    // Indices 20 and 99 lie just before a1 (21) and just after h8 (98); they alone hold 35, while
    // the rest of the border holds 39.
    const int expected = IsPlayingSquare(index) ? 0 : (index == 20 || index == 99) ? 35 : 39;
    EXPECT_EQ(bytes[index], expected) << index;
  }
  EXPECT_EQ(bytes[120], 0);
  EXPECT_EQ(bytes[121], 0);
  EXPECT_EQ(bytes[122], 0);
  for (int index = 123; index < 128; ++index) EXPECT_EQ(bytes[index], 39) << index;
  // The king squares stay unwritten until something puts a king there.
  EXPECT_EQ(EmptyBoard.KingWhite, 39);
  EXPECT_EQ(EmptyBoard.KingBlack, 39);
}

TEST_F(TablesTest, StartPositionAndGamePosition) {
  // A black man's code is the white one plus 1, so this row also checks the black back rank, for
  // example rook 17 and 18.
  const PieceCode whiteBack[8] = {17, 9, 13, 21, 25, 13, 9, 17};
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ(StartPosition.Board[21 + file], whiteBack[file]);
    EXPECT_EQ(StartPosition.Board[31 + file], WhitePawn);
    // Rank r starts at index 10 * (r + 1) + 1, so rank 3 starts at 41.
    for (int rank = 3; rank <= 6; ++rank)
      EXPECT_EQ(StartPosition.Board[10 * (rank + 1) + 1 + file], 0);
    EXPECT_EQ(StartPosition.Board[81 + file], BlackPawn);
    EXPECT_EQ(StartPosition.Board[91 + file], whiteBack[file] + 1);
  }
  EXPECT_EQ(StartPosition.CastleWhite, 3);
  EXPECT_EQ(StartPosition.CastleBlack, 3);
  EXPECT_EQ(StartPosition.EpSquare, 0);
  EXPECT_EQ(StartPosition.Board[20], EdgeSentinel);
  EXPECT_EQ(StartPosition.Board[99], EdgeSentinel);
  // SetUp has already stored these values, so this shows that running the table set-up again
  // leaves the start position and the normal orientation in force.
  InitBoardTables();
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_EQ(std::memcmp(&GamePosition, &StartPosition, sizeof(Position)), 0);
}

// Rank is index / 10 - 1 and file is index % 10, also off the board: 127 gives rank 11, file 7. An
// edge class of 0 does not prove a playing square, since 5 and 127 have it as well.
TEST_F(TablesTest, RanksFilesEdgesAndSquareNumbers) {
  struct Case {
    int index, rank, file, edge;
  } cases[] = {
      {21, 1, 1, 2}, {28, 1, 8, 2}, {91, 8, 1, 2},   {98, 8, 8, 2}, {25, 1, 5, 1},
      {55, 4, 5, 0}, {11, 0, 1, 1}, {20, 1, 0, 1},   {29, 1, 9, 1}, {90, 8, 0, 1},
      {99, 8, 9, 1}, {5, -1, 5, 0}, {127, 11, 7, 0}, {48, 3, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RankOf[c.index], c.rank) << c.index;
    EXPECT_EQ(FileOf[c.index], c.file) << c.index;
    EXPECT_EQ(EdgeClass[c.index], c.edge) << c.index;
  }
  // On the board the number is 8 * (rank - 1) + file - 1, so 55 (rank 4, file 5) gives 28. Off the
  // board it is 0, the same as a1, so callers can't use 0 to detect an invalid index.
  const std::pair<int, int> square64[] = {{21, 0}, {28, 7},  {31, 8}, {98, 63},
                                          {30, 0}, {55, 28}, {0, 0}};
  for (const auto& [index, number] : square64) EXPECT_EQ(Square64[index], number) << index;
}

// A ray direction is the single step that repeats to make the difference, with its sign kept: 63
// is seven steps of 9, and -30 is three steps of -10. Along a rank the difference is at most 7, so
// 8 is only a knight's step. Knight and king tables return the difference itself when one move
// covers it, otherwise 0.
TEST_F(TablesTest, DifferenceTables) {
  struct Case {
    int difference, ray, knight, king;
  } cases[] = {
      {0, 0, 0, 0},     {1, 1, 0, 1},    {-1, -1, 0, -1},  {7, 1, 0, 0},     {8, 0, 8, 0},
      {9, 9, 0, 9},     {10, 10, 0, 10}, {11, 11, 0, 11},  {12, 0, 12, 0},   {18, 9, 0, 0},
      {19, 0, 19, 0},   {20, 10, 0, 0},  {21, 0, 21, 0},   {-21, 0, -21, 0}, {22, 11, 0, 0},
      {-30, -10, 0, 0}, {77, 11, 0, 0},  {-77, -11, 0, 0}, {70, 10, 0, 0},   {63, 9, 0, 0},
      {-2, -1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RayDirection(c.difference), c.ray) << c.difference;
    EXPECT_EQ(KnightStep(c.difference), c.knight) << c.difference;
    EXPECT_EQ(KingStep(c.difference), c.king) << c.difference;
  }
}

TEST_F(TablesTest, PieceWeightsIndicesAndConstantMoves) {
  struct Case {
    PieceCode code;
    int weight, index;
  } cases[] = {
      {37, 1, 1}, {9, 2, 2},  {13, 2, 3}, {17, 4, 4},  {21, 9, 5},  {25, 10, 6},
      {38, 1, 7}, {10, 2, 8}, {14, 2, 9}, {18, 4, 10}, {22, 9, 11}, {26, 10, 12},
      {0, 0, 0},  {35, 0, 0}, {39, 0, 0}, {33, 0, 0},
  };
  // Both colours share the weights, and a black index is the white one plus 6. Empty and border
  // codes give 0 in both tables.
  for (const Case& c : cases) {
    EXPECT_EQ(PieceWeight[c.code], c.weight) << int(c.code);
    EXPECT_EQ(PieceIndex[c.code], c.index) << int(c.code);
  }
  EXPECT_EQ(ListStartMove, M(0, 0, KindListStart));
  EXPECT_EQ(CastleMoves[0], M(25, 27, KindSpecial));
  EXPECT_EQ(CastleMoves[1], M(25, 23, KindSpecial));
  EXPECT_EQ(CastleMoves[2], M(95, 97, KindSpecial));
  EXPECT_EQ(CastleMoves[3], M(95, 93, KindSpecial));
  // The word holds From in the lowest byte, then To, Kind and Promo: 0x23 is 35, 0x37 is 55 and
  // 0x16 is 22.
  EXPECT_EQ(MoveWord(M(35, 55, KindCapture, 22)), 0x163C3723u);
  // The kind byte is signed, so 0xF6 has to come back as -10 and not 246.
  EXPECT_EQ(MoveFromWord(0x00F63723u), M(35, 55, -10));
}

TEST_F(TablesTest, KeysComeFromSeed1001PieceByPiece) {
  constexpr std::uint64_t multiplier = 6364136223846793005ULL;
  std::uint64_t state = 1001;
  std::uint64_t outputs[769];
  // Repeats the generator independently, relying on unsigned wrap-around at 64 bits. Slot 0 stays
  // unused so that outputs[i] is the i-th draw.
  for (int i = 1; i <= 768; ++i) outputs[i] = state = state * multiplier + 1;

  EXPECT_EQ(PieceSquareKeys[0][1], 1001 * multiplier + 1);  // white pawn on a1: the first key
  EXPECT_EQ(PieceSquareKeys[1][1], outputs[2]);             // white pawn on b1
  EXPECT_EQ(PieceSquareKeys[0][2], outputs[65]);            // white knight on a1
  // Keys are drawn square by square within a piece, so the draw number is 64 * (piece - 1) +
  // square + 1; here 64 * 5 + 63 + 1 = 384.
  EXPECT_EQ(PieceSquareKeys[63][6], outputs[384]);          // white king on h8
  EXPECT_EQ(PieceSquareKeys[0][12], outputs[705]);          // black king on a1
  EXPECT_EQ(PieceSquareKeys[63][12], outputs[768]);
  for (int n = 0; n < 64; ++n) {
    EXPECT_EQ(PieceSquareKeys[n][0], 0u) << n;
    for (int i = 13; i < 16; ++i) EXPECT_EQ(PieceSquareKeys[n][i], 0u) << n;
  }
  // Building the keys leaves the generator at its last output, and the next draw continues from
  // there.
  EXPECT_EQ(RandomState, outputs[768]);
  EXPECT_EQ(NextRandom64(), outputs[768] * multiplier + 1);

  // A second build gives the same keys: the seed is fixed.
  const std::uint64_t first = PieceSquareKeys[17][9];
  // The draw above moved the generator on, so equal keys show that InitHashKeys sets the seed
  // itself.
  InitHashKeys();
  EXPECT_EQ(PieceSquareKeys[17][9], first);
}

}  // namespace
}  // namespace korvel
