// The bitboard kit: the bit layout against the mailbox board, the one-step shifts at the edges,
// the counts, the reach tables and the men read off a board.
#include <bit>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using BitboardsTest = PositionTest;

constexpr int Sq(char file, int rank) { return (rank + 1) * 10 + (file - 'a' + 1); }

Bitboard Bits(std::initializer_list<int> squares) {
  Bitboard bits = 0;
  for (const int s : squares) bits |= SquareBit(s);
  return bits;
}

TEST_F(BitboardsTest, BitsRunRankByRankFromA1) {
  struct Case {
    int square, bit;
  };
  const Case cases[] = {{Sq('a', 1), 0}, {Sq('b', 1), 1},  {Sq('h', 1), 7},
                        {Sq('a', 2), 8}, {Sq('e', 4), 28}, {Sq('h', 8), 63}};
  for (const Case& c : cases) {
    EXPECT_EQ(SquareBit(c.square), Bitboard{1} << c.bit) << c.square;
    EXPECT_EQ(BitSquare(c.bit), c.square) << c.bit;
  }
  for (int bit = 0; bit < 64; ++bit) {
    const int square = BitSquare(bit);
    ASSERT_TRUE(IsPlayingSquare(square)) << bit;
    EXPECT_EQ(SquareBit(square), Bitboard{1} << bit) << bit;
    EXPECT_EQ(BitRank(bit), RankOf[square]) << bit;
    EXPECT_EQ(FirstSquare(Bitboard{1} << bit | Bitboard{1} << 63), square) << bit;
    EXPECT_EQ(RankBits(RankOf[square]) & FileBits(FileOf[square]), SquareBit(square)) << bit;
  }
  for (int square = 0; square < 120; ++square) {
    if (!IsPlayingSquare(square)) {
      EXPECT_EQ(SquareBit(square), 0u) << square;
    }
  }
  // a1 is dark, and so is every square whose rank and file add up to an even number.
  for (int bit = 0; bit < 64; ++bit) {
    const int square = BitSquare(bit);
    const bool dark = (RankOf[square] + FileOf[square]) % 2 == 0;
    EXPECT_EQ((DarkSquareBits & SquareBit(square)) != 0, dark) << square;
  }
}

// Each shift moves every man one step as the mailbox does, and drops the men the step would
// take off the board.
TEST_F(BitboardsTest, StepsMatchTheMailboxAndDropMenAtTheEdges) {
  struct Step {
    const char* name;
    Bitboard (*shift)(Bitboard);
    int offset;
  };
  const Step steps[] = {{"RankUp", RankUp, 10},      {"RankDown", RankDown, -10},
                        {"UpLeft", UpLeft, 9},       {"UpRight", UpRight, 11},
                        {"DownLeft", DownLeft, -11}, {"DownRight", DownRight, -9}};
  for (const Step& step : steps) {
    Bitboard all = 0, expected = 0;
    for (int bit = 0; bit < 64; ++bit) {
      const int square = BitSquare(bit);
      EXPECT_EQ(step.shift(SquareBit(square)), SquareBit(square + step.offset))
          << step.name << " " << square;
      all |= SquareBit(square);
      expected |= SquareBit(square + step.offset);
    }
    EXPECT_EQ(step.shift(all), expected) << step.name;
  }
}

TEST_F(BitboardsTest, CountsAgreeWithThePopulationCount) {
  const Bitboard words[] = {0,
                            1,
                            Bitboard{1} << 63,
                            ~Bitboard{0},
                            DarkSquareBits,
                            RankBits(2) | RankBits(7),
                            0x8000000000000001ull,
                            0x0123456789ABCDEFull};
  for (const Bitboard word : words) {
    EXPECT_EQ(CountBits(word), std::popcount(word)) << word;
    EXPECT_EQ(CountFewBits(word), std::popcount(word)) << word;
  }
}

TEST_F(BitboardsTest, ReachOnAnEmptyBoard) {
  EXPECT_EQ(RayReach<11>(Sq('a', 1)), Bits({Sq('b', 2), Sq('c', 3), Sq('d', 4), Sq('e', 5),
                                            Sq('f', 6), Sq('g', 7), Sq('h', 8)}));
  EXPECT_EQ(RayReach<-1>(Sq('a', 1)), 0u);
  EXPECT_EQ(RayReach<-10>(Sq('c', 3)), Bits({Sq('c', 2), Sq('c', 1)}));
  EXPECT_EQ(RayReach<9>(Sq('h', 7)), Bits({Sq('g', 8)}));
  EXPECT_EQ(KnightReach(Sq('a', 1)), Bits({Sq('b', 3), Sq('c', 2)}));
  EXPECT_EQ(CountBits(KnightReach(Sq('e', 4))), 8);
  EXPECT_EQ(KingReach(Sq('h', 8)), Bits({Sq('g', 8), Sq('g', 7), Sq('h', 7)}));
  EXPECT_EQ(CountBits(KingReach(Sq('e', 4))), 8);
  // The eight rays of a square cover its ranks, file and diagonals, the square itself left out.
  Bitboard rays = 0;
  for (const auto& row : EmptyBoardReach.Ray) rays |= row[Sq('d', 4)];
  EXPECT_EQ(CountBits(rays), 27);
  EXPECT_EQ(rays & SquareBit(Sq('d', 4)), 0u);
}

TEST_F(BitboardsTest, MenReadOffTheBoardAndWrittenSquareBySquare) {
  Occupancy men = BoardOccupancy(StartPosition);
  EXPECT_EQ(men.White, RankBits(1) | RankBits(2));
  EXPECT_EQ(men.Black, RankBits(7) | RankBits(8));
  EXPECT_EQ(men.WhitePawns(), RankBits(2));
  EXPECT_EQ(men.BlackPawns(), RankBits(7));
  // e2-e4 and then the pawn taken by a black knight.
  PlaceOnOccupancy(men, Sq('e', 2), Empty);
  PlaceOnOccupancy(men, Sq('e', 4), WhitePawn);
  PlaceOnOccupancy(men, Sq('e', 4), BlackKnight);
  Position board = StartPosition;
  board.Board[Sq('e', 2)] = Empty;
  board.Board[Sq('e', 4)] = BlackKnight;
  EXPECT_TRUE(men == BoardOccupancy(board));
  EXPECT_EQ(men.Black & SquareBit(Sq('e', 4)), SquareBit(Sq('e', 4)));
  EXPECT_EQ(men.Pawns & SquareBit(Sq('e', 4)), 0u);
}

// The one-colour read, eight squares at a time, gives the same words as the square-by-square one.
TEST_F(BitboardsTest, MenOfOneColourMatchTheFullRead) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "7k/P7/8/8/8/8/7p/K7 w - - 0 1",
      "1n2k1n1/8/8/8/8/8/8/N3K2N w - - 0 1",
  };
  for (const char* fen : fens) {
    const Position position = Fen(fen);
    const Occupancy men = BoardOccupancy(position);
    EXPECT_EQ(MenOfColour(position, WhiteColour), men.White) << fen;
    EXPECT_EQ(MenOfColour(position, BlackColour), men.Black) << fen;
  }
}

}  // namespace
}  // namespace korvel
