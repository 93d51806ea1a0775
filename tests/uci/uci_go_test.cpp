// "go": its words read into the parameters, and the time plan's inputs made of them.
#include <gtest/gtest.h>

#include "uci/uci.h"

namespace korvel {
namespace {

constexpr long double MillisecondsPerDay = 86400000.0L;

TEST(UciGoTest, ParametersAreReadInAnyOrderBetweenAnyBlanks) {
  const GoParameters go = ParseGo(
      "go\twtime 5000  btime\t\t7000 winc 10 binc 20 movestogo 7 mate 3 depth 99 nodes x "
      "searchmoves e2e4 d2d4 infinite");
  EXPECT_EQ(go.WhiteTime, 5000);
  EXPECT_EQ(go.BlackTime, 7000);
  EXPECT_EQ(go.WhiteIncrement, 10);
  EXPECT_EQ(go.BlackIncrement, 20);
  EXPECT_EQ(go.MovesToGo, 7);
  EXPECT_EQ(go.Mate, 3);
  EXPECT_EQ(go.Depth, 50);  // the deepest iteration there is
  EXPECT_EQ(go.Nodes, 0u);  // "x" is no number
  ASSERT_EQ(go.SearchMoveCount, 2);
  EXPECT_EQ(go.SearchMoves[1], "d2d4");
  EXPECT_TRUE(go.Infinite);
  EXPECT_EQ(ParseGo("go mate 1000").Mate, 0);  // longer than any mate a score tells
}

// The engine's own clock feeds the plan; without any clock the plan has time no search reaches;
// with the opponent's clock only, it has none.
TEST(UciGoTest, TheEnginesOwnClockFeedsThePlan) {
  struct Case {
    const char* go;
    bool engineWhite;
    long double timeLeftMs;  // negative: more than any search uses
    long double incrementMs;
  } cases[] = {
      {"go wtime 60000 btime 30000 winc 100 binc 200", true, 60000, 100},
      {"go wtime 60000 btime 30000 winc 100 binc 200", false, 30000, 200},
      {"go", true, -1, 0},
      {"go depth 5", false, -1, 0},
      {"go wtime 60000 movetime 500", true, -1, 0},
      {"go wtime 60000 infinite", true, -1, 0},
      {"go wtime 5000 winc 100", false, 0, 0},
      {"go btime 5000 binc 100 movestogo 20", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.go) + (c.engineWhite ? " / White" : " / Black"));
    ApplyTimeControl(ParseGo(c.go), c.engineWhite);
    if (c.timeLeftMs < 0) {
      EXPECT_GT(TimeLeft, 100.0L);  // days
    } else {
      EXPECT_NEAR(double(TimeLeft * MillisecondsPerDay), double(c.timeLeftMs), 1e-3);
    }
    EXPECT_NEAR(double(Increment * MillisecondsPerDay), double(c.incrementMs), 1e-3);
  }
}

}  // namespace
}  // namespace korvel
