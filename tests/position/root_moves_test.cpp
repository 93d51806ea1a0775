// The root move list: recording, the selection sort with the obvious move, and the seed of the
// next search's root order.
#include <vector>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using RootMovesTest = PositionTest;

// Packs n into a from-square so that recorded moves can be told apart: n % 8 picks the file and n
// / 8 the rank, so Nth(1) leaves 22 and Nth(9) leaves 32. Numbers 64 apart give the same move.
Move Nth(int n) { return M(21 + n % 8 + 10 * (n / 8 % 8), 98, KindQuiet); }

// Starts a fresh list in which move number i + 1 carries scores[i]. Recording must be switched on
// first, since RecordRootMove drops the move otherwise.
void Fill(const std::vector<int>& scores) {
  RecordRootMoves = true;
  RootMoveCount = 0;
  for (std::size_t i = 0; i < scores.size(); ++i) RecordRootMove(Nth(int(i) + 1), scores[i]);
}

TEST_F(RootMovesTest, RecordRootMoveOnlyWhileRecordingAndWithinTheList) {
  RecordRootMove(Nth(1), 5);
  EXPECT_EQ(RootMoveCount, 0);
  RecordRootMoves = true;
  RecordRootMove(Nth(1), 5);
  RecordRootMove(Nth(2), -7);
  ASSERT_EQ(RootMoveCount, 2);
  EXPECT_EQ(RootMoves[1].RootMove, Nth(1));
  EXPECT_EQ(RootMoves[2].Score, -7);
  // Two moves are already stored, so this runs five past the capacity; the surplus is dropped and
  // the last slot keeps its own score.
  for (int i = 3; i <= RootMoveListSize + 5; ++i) RecordRootMove(Nth(i), i);
  EXPECT_EQ(RootMoveCount, RootMoveListSize);
  EXPECT_EQ(RootMoves[RootMoveListSize].Score, RootMoveListSize);
}

TEST_F(RootMovesTest, SortIsASelectionSortTakingTheFirstOfEqualScores) {
  Fill({5, 3, 5, 3});
  // The first pass swaps move 2 with move 1, giving 2, 1, 3, 4. The second finds the other 3 at
  // move 4 and swaps it with move 1, which lands behind move 3.
  SortRootMoves();
  // A stable sort would give 2, 4, 1, 3.
  const int order[] = {2, 4, 3, 1};
  const int scores[] = {3, 3, 5, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RootMoves[i + 1].RootMove, Nth(order[i])) << i;
    EXPECT_EQ(RootMoves[i + 1].Score, scores[i]) << i;
  }
}

TEST_F(RootMovesTest, ObviousMoveNeedsALeadOfMoreThan150) {
  struct Case {
    std::vector<int> scores;
    int obvious;  // number of the recorded move, 0 for none
  } cases[] = {
      {{10, 161}, 2}, {{10, 160}, 0}, {{161, 10}, 1},    {{-500, 40}, 2},
      {{7}, 1},       {{}, 0},        {{0, 200, 40}, 2}, {{0, 200, 190}, 0},
  };
  for (const Case& c : cases) {
    Fill(c.scores);
    // A stale move is planted so that the cases without an obvious move prove that sorting clears
    // it.
    ObviousMove = M(1, 2, 3);
    SortRootMoves();
    EXPECT_EQ(ObviousMove, c.obvious ? Nth(c.obvious) : NoMove) << c.scores.size();
  }
}

TEST_F(RootMovesTest, PrepareRootOrderWritesTheLastTwentyMoves) {
  std::vector<int> scores(25);
  for (int i = 0; i < 25; ++i) scores[i] = i;
  Fill(scores);
  Move moves[RootOrderLength + 1] = {};
  int flag = 0;
  PrepareRootOrder(moves, flag);
  // The flag went in as 0, meaning no move given, and comes back as the number of moves written
  // from slot 1 on.
  EXPECT_EQ(flag, 20);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(moves[i], Nth(i + 5)) << i;
  EXPECT_EQ(moves[0], NoMove);
}

TEST_F(RootMovesTest, PrepareRootOrderMovesTheGivenMoveToTheEnd) {
  Fill({1, 2, 3, 4, 5});
  Move moves[RootOrderLength + 1] = {};
  // With the flag at 1, slot 1 names the move to put last. The list itself is reordered too,
  // scores included.
  moves[1] = Nth(2);
  int flag = 1;
  PrepareRootOrder(moves, flag);
  ASSERT_EQ(flag, 5);
  const int order[] = {1, 3, 4, 5, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(moves[i + 1], Nth(order[i])) << i;
    EXPECT_EQ(RootMoves[i + 1].RootMove, Nth(order[i])) << i;
    EXPECT_EQ(RootMoves[i + 1].Score, order[i]) << i;
  }

  // A move not in the list leaves the order alone.
  moves[1] = M(50, 60, KindQuiet);
  // The previous call left 5 here, so the flag has to be set again. The list still ends with move
  // 2 from that call.
  flag = 1;
  PrepareRootOrder(moves, flag);
  EXPECT_EQ(flag, 5);
  EXPECT_EQ(moves[5], Nth(2));
}

TEST_F(RootMovesTest, PrepareRootOrderOnAnEmptyListDoesNothing) {
  RootMoveCount = 0;
  Move moves[RootOrderLength + 1] = {};
  moves[1] = Nth(3);
  int flag = 1;
  PrepareRootOrder(moves, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(moves[1], Nth(3));
}

}  // namespace
}  // namespace korvel
