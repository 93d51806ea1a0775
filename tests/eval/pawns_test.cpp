// The pawn-structure pass, the passed-pawn pass and the pawn caching.
#include <gtest/gtest.h>

#include <vector>

#include "eval/eval.h"
#include "tests/eval/eval_test_util.h"

namespace korvel {
namespace {

using test::EvalOptions;
using test::EvaluateChecked;
using test::MakePosition;
using test::MaterialState;

class PawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    C3BlockPenalty = 0;
    CastlingReadyWhite = false;
    CastlingReadyBlack = false;
  }
};

struct StructureCase {
  const char* name;
  const char* placement;
  int structure;
  int doubled;
  std::vector<int> passedWhite;  // as stored: negative when loose
  std::vector<int> passedBlack;
};

TEST_F(PawnTest, Structure) {
  const StructureCase cases[] = {
      // Four isolated passers on rank 4: -22 each (h4 -14) = -80, kept; tables 8 + 14 + 10 + 2.
      {"white penalties -80 stay",
       "7k/8/8/8/1P1P1P1P/8/8/K7",
       34 - 80,
       0,
       {-52, -54, -56, -58},
       {}},
      // h3 instead of h4 (-16): -82 becomes ((-82 - 80) div 4) - 80 = -120 (not -121). The
      // passers are listed in board-scan order.
      {"white penalties -82 compressed",
       "7k/8/8/8/1P1P1P2/7P/8/K7",
       32 - 120,
       0,
       {-48, -52, -54, -56},
       {}},
      // Black: -30, -36 (d7 centre), -30, -18 = -114, capped at -80; the table is 0 on rank 7.
      {"black penalties capped", "k7/1p1p1p1p/8/8/8/8/8/K7", 80, 0, {}, {-82, -84, -86, -88}},
      // a2 behind a3: doubled -15; penalties -18 and -16.
      {"white doubled", "7k/8/8/8/8/P7/P7/7K", -34, -15, {-31, -41}, {}},
      {"black doubled", "7k/p7/p7/8/8/8/8/7K", 34, 15, {}, {-71, -81}},
      // d3 blocked by d4: -6 (centre, enemy pawn ahead) -6 (isolated); black d4 -6, table 18.
      {"blocked centre pawns", "7k/8/8/8/3p4/3P4/8/K7", -12 - 18 + 6, 0, {}, {}},
      // c5 and d5 support each other: connected passers, stored positive.
      {"connected passers", "7k/8/8/2PP4/8/8/8/K7", 24, 0, {63, 64}, {}},
  };
  for (const StructureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NodeState state = EvaluateChecked(MakePosition(c.placement));
    EXPECT_EQ(state.PawnStructureScore, c.structure);
    EXPECT_EQ(state.DoubledPawnScore, c.doubled);
    ASSERT_EQ(state.PassedEndWhite, static_cast<int>(c.passedWhite.size()));
    ASSERT_EQ(state.PassedEndBlack, 8 + static_cast<int>(c.passedBlack.size()));
    for (std::size_t i = 0; i < c.passedWhite.size(); ++i) {
      EXPECT_EQ(state.PassedSquares[i], c.passedWhite[i]);
    }
    for (std::size_t i = 0; i < c.passedBlack.size(); ++i) {
      EXPECT_EQ(state.PassedSquares[8 + i], c.passedBlack[i]);
    }
  }
}

struct PassedCase {
  const char* name;
  const char* placement;
  bool whiteToMove;
  int lastTo;
  int passedScore;
  int escorted;
};

TEST_F(PawnTest, PassedPawns) {
  const PassedCase cases[] = {
      // b6: 75 - 16 + race 592 (black king 3 from b8); g6: 75 - 32, caught. Race 592 grows by
      // half to 888, plus a quarter for the queen: 102 + 888 + 222, limited to 750.
      {"limit 750", "4k3/8/1P4P1/8/8/8/8/K2Q4", true, 0, 750, 0},
      // White b5: 51 - 8 + 560; black g3: 75 + 592, lowered by half the difference to 576.
      {"black race larger", "7K/8/8/1P6/8/6p1/8/k7", true, 0, 603 - 651, 0},
      // White b7: 84 + 8 + 624, raised by half the difference to 640; black as above.
      {"white race larger", "7K/1P6/8/8/8/6p1/8/k7", true, 0, 732 - 667, 0},
      // e6 against the king on b8: 59 + 592 * 1.5 (limited), or no race with black to move.
      {"race, white to move", "1k6/8/4P3/8/8/8/8/K7", true, 0, 750, 0},
      {"race, black to move", "1k6/8/4P3/8/8/8/8/K7", false, 0, 59, 0},
      // d7 against a rook: 84 - 12, race 28 raised to 42, free promotion square +60.
      {"free promotion square", "8/3P4/6k1/r7/8/8/8/K7", true, 0, 72 + 60 + 42, 0},
      {"promotion square attacked", "r7/3P4/6k1/8/8/8/8/K7", true, 0, 72 + 42, 0},
      {"pawn just moved", "8/3P4/6k1/r7/8/8/8/K7", true, 84, 72 + 42, 0},
      // Black d2: 84 - 8, race 28 lowered to 14, free promotion square +550.
      {"black free path", "k7/8/8/8/7K/8/3p3R/8", true, 0, -(76 + 550 + 14), 0},
      {"black path attacked", "k7/8/8/8/7K/8/3p4/7R", true, 0, -(76 + 14), 0},
      // e5 escorted by the king on d6, out of reach of the a1 king.
      {"escorted passer", "8/8/3K4/4P3/8/8/8/k7", true, 0, 750, 1},
  };
  for (const PassedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EvalOptions options;
    options.whiteToMove = c.whiteToMove;
    if (c.lastTo != 0)
      options.lastMove = Move{74, static_cast<std::uint8_t>(c.lastTo), KindQuiet, 0};
    const NodeState state = EvaluateChecked(MakePosition(c.placement), options);
    EXPECT_EQ(state.PassedPawnScore, c.passedScore);
    EXPECT_EQ(state.EscortedPassers, c.escorted);
  }
}

// Without pawn changes the pawn lists and scores travel unchanged from the parent, and the
// passed-pawn pass works from the inherited list.
TEST_F(PawnTest, CachedPawnFieldsWhenPawnsUnchanged) {
  const Position position = MakePosition("7K/8/8/1P6/8/6p1/8/k7");
  const NodeState fresh = EvaluateChecked(position);
  EXPECT_EQ(fresh.PassedPawnScore, -48);

  EvalOptions unchanged;
  unchanged.pawnsChanged = false;
  const NodeState again = EvaluateChecked(position, fresh, unchanged);
  EXPECT_EQ(again.PassedPawnScore, -48);
  EXPECT_EQ(again.PawnStructureScore, fresh.PawnStructureScore);

  NodeState stale = MaterialState(position);
  for (int slot = 0; slot < 16; ++slot) {
    stale.PawnSquares[slot] = static_cast<std::int8_t>(slot + 1);
    stale.PassedSquares[slot] = static_cast<std::int8_t>(-slot);
  }
  stale.PassedEndWhite = 0;
  stale.PassedEndBlack = 8;
  stale.DoubledPawnScore = -77;
  stale.PawnStructureScore = 1234;
  const NodeState kept = EvaluateChecked(position, stale, unchanged);
  for (int slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(kept.PawnSquares[slot], slot + 1);
    EXPECT_EQ(kept.PassedSquares[slot], -slot);
  }
  EXPECT_EQ(kept.PassedEndWhite, 0);
  EXPECT_EQ(kept.PassedEndBlack, 8);
  EXPECT_EQ(kept.DoubledPawnScore, -77);
  EXPECT_EQ(kept.PawnStructureScore, 1234);
  EXPECT_EQ(kept.PassedPawnScore, 0);  // the inherited list names no passer
  EXPECT_EQ(kept.PositionalScore, fresh.PositionalScore);
}

}  // namespace
}  // namespace korvel
