// The game history: pushing, overflow, position comparison and repetition counts.
#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using HistoryTest = PositionTest;

// Positions 0..255 told apart by where a white and a black knight stand on ranks 3 to 6.
Position Numbered(int n) {
  Position position = StartPosition;
  position.Board[22] = Empty;
  position.Board[92] = Empty;
  position.Board[41 + n % 8 + 10 * (n / 8 % 2)] = WhiteKnight;
  position.Board[61 + n / 16 % 8 + 10 * (n / 128 % 2)] = BlackKnight;
  return position;
}

TEST_F(HistoryTest, PushAppendsUntilFullThenReplacesRecordOne) {
  for (int n = 1; n <= 110; ++n) PushHistory(Numbered(n), n % 2, std::uint64_t(n));
  EXPECT_EQ(HistoryCount, 110);
  EXPECT_EQ(History[1].Key, 1u);
  EXPECT_EQ(History[110].Key, 110u);

  PushHistory(Numbered(111), 1, 111);
  EXPECT_EQ(HistoryCount, 110);
  // Not a shift: record 1 now holds the 110th push, and the 111th takes slot 110.
  EXPECT_EQ(History[1].Key, 110u);
  EXPECT_TRUE(SamePosition(History[1].Board, Numbered(110)));
  EXPECT_EQ(History[110].Key, 111u);
  EXPECT_EQ(History[110].Side, 1);
  EXPECT_EQ(History[2].Key, 2u);
  EXPECT_FALSE(SeenBefore(Numbered(1), 1, 1));
  EXPECT_TRUE(SeenBefore(Numbered(110), 0, 110));
}

TEST_F(HistoryTest, PushCopiesARecordOfTheHistoryBeforeMovingRecords) {
  for (int n = 1; n <= 110; ++n) PushHistory(Numbered(n), 0, std::uint64_t(n));
  // Record 1 is overwritten by the full-history step; the pushed copy must be the old record 1.
  PushHistory(History[1].Board, 0, 999);
  EXPECT_TRUE(SamePosition(History[110].Board, Numbered(1)));
  EXPECT_TRUE(SamePosition(History[1].Board, Numbered(110)));
}

TEST_F(HistoryTest, SamePositionComparesSquaresRightsAndEnPassantOnly) {
  const Position base = Fen("r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3");
  struct Case {
    int byte, value;
    bool same;
  } cases[] = {
      {50, WhiteRook, false}, {21, Empty, false}, {120, 1, false}, {121, 2, false}, {122, 0, false},
      {124, 35, true},        {125, 35, true},    {10, 0, true},   {110, 0, true},  {20, 0, true},
      {29, 0, false},         {99, 0, true},      {123, 1, true},
  };
  for (const Case& c : cases) {
    Position other = base;
    reinterpret_cast<std::uint8_t*>(&other)[c.byte] = std::uint8_t(c.value);
    EXPECT_EQ(SamePosition(base, other), c.same) << "byte " << c.byte;
    EXPECT_EQ(SameRightsAndEp(base, other), c.byte < 120 || c.byte > 122) << "byte " << c.byte;
  }
}

TEST_F(HistoryTest, SeenBeforeNeedsSideKeyAndPosition) {
  const Position position = Numbered(5);
  EXPECT_FALSE(SeenBefore(position, 1, 55));
  PushHistory(Numbered(4), 1, 44);
  PushHistory(position, 1, 55);
  EXPECT_TRUE(SeenBefore(position, 1, 55));
  EXPECT_FALSE(SeenBefore(position, 0, 55));
  EXPECT_FALSE(SeenBefore(position, 1, 55 + (1ULL << 32)));  // the high half counts too
  EXPECT_FALSE(SeenBefore(Numbered(6), 1, 55));
  Position otherKing = position;
  otherKing.KingWhite = 77;
  EXPECT_TRUE(SeenBefore(otherKing, 1, 55));
  HistoryCount = 0;
  EXPECT_FALSE(SeenBefore(position, 1, 55));
}

TEST_F(HistoryTest, RepetitionCounts) {
  const Position position = Numbered(7);
  PushHistory(position, 1, 77);
  PushHistory(Numbered(8), 0, 88);
  PushHistory(position, 1, 77);
  EXPECT_TRUE(RepeatedTwice(position, 1, 77));
  EXPECT_FALSE(RepeatedThrice(position, 1, 77));
  PushHistory(position, 0, 77);  // the same board with the other side to move
  EXPECT_FALSE(RepeatedThrice(position, 1, 77));
  PushHistory(position, 1, 77);
  EXPECT_TRUE(RepeatedThrice(position, 1, 77));
  EXPECT_FALSE(RepeatedTwice(position, 0, 77));
}

}  // namespace
}  // namespace korvel
