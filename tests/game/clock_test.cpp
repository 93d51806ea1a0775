// The clock: time controls from the interface, the plan of each move, and the tests that end the
// deepening loop and the search. Times are given in seconds and compared in days.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {
namespace {

constexpr long double Second = 1.0L / 86400;
// Plans are compared to a thousandth of a second: the margins are given to eight digits.
constexpr long double Tolerance = 0.001L * Second;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBoardTables();
    InitClock();
    SetClockDefaults();
    Level = 12;
    DepthLimit = 12;
    GamePosition = StartPosition;
    EngineMoveCount = 0;
    ClockOn = true;
    TestMode = false;
    MaxHorizon = 50;
    RootSource = 0;
    for (Move& hint : BookHints) hint = NoMove;
    BookHintsSeen = 0;
    AspirationFails = 0;
    IterationDepth = 3;
    RootBest = 0;
    for (int& score : IterationScores) score = 0;
    RootMoveCount = 20;
    RootMovesSearched = 0;
    ObviousMove = NoMove;
    StopSearch = false;
    StopByTime = false;
    RecordRootMoves = false;
    MoveOverhead = DefaultMoveOverhead;
    StartClock();
  }
  void TearDown() override { MoveOverhead = DefaultMoveOverhead; }

  // The clock as if it had been started the given number of seconds ago (no waiting involved).
  static void StartedSecondsAgo(long double seconds) {
    ClockStart = TimeOfDay() - seconds * Second;
  }
};

constexpr Move E2E4{35, 55, KindQuiet, 0};
constexpr Move D2D4{34, 54, KindQuiet, 0};
constexpr Move BxF7{33, 86, KindCapture, 0};

TEST_F(ClockTest, PlanMoveTimeFollowsTheTimeControl) {
  struct Case {
    const char* name;
    int movesPerControl;
    long double leftSeconds, incrementSeconds;
    int engineMoves;
    bool backRankMoved;
    long double targetSeconds, maxSeconds;
  } cases[] = {
      {"sudden death, 5 minutes", 0, 300, 0, 0, false, 10, 40},
      {"sudden death with increment", 0, 60, 2, 0, false, 3, 12},
      // 2 s left, 10 s increment: 5.07 s is cut to 1.6 s and 0.9 s; the limit to 1.8 s and
      // 0.8 s; then the target may not pass the limit.
      {"increment on an empty clock", 0, 2, 10, 0, false, 0.8L, 0.8L},
      {"last move before the control", 40, 100, 0, 39, false, 60, 90},
      {"last move before the control, little time", 40, 10, 0, 79, false, 6, 8.8L},
      {"opening of a control, back rank untouched", 40, 420, 0, 0, false, 15, 60},
      {"back rank moved", 40, 420, 0, 0, true, 10, 40},
      {"opening ends after 20 engine moves", 40, 420, 0, 21, false, 420.0L / 21, 4 * 420.0L / 21},
      // Four moves to go: 4 R / 6 passes 0.6 R, so the plan falls back to 0.4 R and 0.6 R.
      {"few moves to go", 40, 60, 0, 36, true, 24, 36},
      {"negative time left counts as none", 40, -5, 0, 30, true, -1.2L, -1.2L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovesPerControl = c.movesPerControl;
    TimeLeft = c.leftSeconds * Second;
    Increment = c.incrementSeconds * Second;
    EngineMoveCount = c.engineMoves;
    GamePosition = StartPosition;
    if (c.backRankMoved) {
      for (int square = 21; square <= 28; ++square) GamePosition.Board[square] = Empty;
    }
    PlanMoveTime();
    EXPECT_NEAR(static_cast<double>(TargetTime / Second), static_cast<double>(c.targetSeconds),
                0.001);
    EXPECT_NEAR(static_cast<double>(MaxTime / Second), static_cast<double>(c.maxSeconds), 0.001);
  }
}

// "st": the move's own time less the margin (a fifth of it when that is less than 1.2 s), the
// same for target and limit; a clock reported lower than that is the budget instead.
TEST_F(ClockTest, PlanMoveTimeWithAFixedTimeAMove) {
  struct Case {
    long double moveSeconds, leftSeconds, planSeconds;
  } cases[] = {
      {1, 43200, 0.8L},         {2, 43200, 1.6L},
      {10, 43200, 8.8L},        {10, 3, 2.4L},  // the clock reported after "st"
      {86400, 43200, 43198.8L},                 // cutechess's "infinite"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moveSeconds);
    SetMoveTime(std::to_string(double(c.moveSeconds)));
    EXPECT_EQ(MovesPerControl, 0);
    TimeLeft = c.leftSeconds * Second;
    PlanMoveTime();
    EXPECT_NEAR(double(TargetTime / Second), double(c.planSeconds), 0.001);
    EXPECT_NEAR(double(MaxTime / Second), double(c.planSeconds), 0.001);
  }
  // A control after it ends the fixed time.
  SetLevel("0", "5", "0");
  PlanMoveTime();
  EXPECT_NEAR(double(MaxTime / Second), 4 * 298.0 / 30, 0.001);
}

// The overhead moves both margins together, the limit's always 100 ms more; the default keeps the
// plan's own margins to the last digit. (The target never passes the limit, so where the margins
// bind the limit's decides both.)
TEST_F(ClockTest, MoveOverheadSetsTheMarginsKeptBelowTheClock) {
  struct Case {
    int overhead;
    int movesPerControl, engineMoves;
    long double leftSeconds, incrementSeconds;
    long double targetSeconds, maxSeconds;
  } cases[] = {
      // 2 s left, 10 s increment: the caps at 0.8 and 0.9 of the clock meet the margins.
      {1100, 0, 0, 2, 10, 0.8L, 0.8L},
      {100, 0, 0, 2, 10, 1.6L, 1.8L},
      {0, 0, 0, 2, 10, 1.6L, 1.8L},
      {1800, 0, 0, 2, 10, 0.1L, 0.1L},
      // An overhead above the clock leaves nothing: the plan answers from the first pass.
      {5000, 0, 0, 2, 10, -3.1L, -3.1L},
      {1100, 40, 79, 10, 0, 6, 8.8L},
      {100, 40, 79, 10, 0, 6, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overhead << " ms, " << c.leftSeconds << " s left");
    MoveOverhead = c.overhead;
    MovesPerControl = c.movesPerControl;
    EngineMoveCount = c.engineMoves;
    TimeLeft = c.leftSeconds * Second;
    Increment = c.incrementSeconds * Second;
    PlanMoveTime();
    EXPECT_NEAR(static_cast<double>(TargetTime / Second), static_cast<double>(c.targetSeconds),
                0.001);
    EXPECT_NEAR(static_cast<double>(MaxTime / Second), static_cast<double>(c.maxSeconds), 0.001);
  }
  // The default margins are the plan's constants exactly, not a near value computed from 1100 ms.
  MoveOverhead = DefaultMoveOverhead;
  MovesPerControl = 0;
  TimeLeft = 2 * Second;
  Increment = 10 * Second;
  PlanMoveTime();
  EXPECT_EQ(MaxTime, TimeLeft - 1.3888889e-5L);
  EXPECT_EQ(TargetTime, MaxTime);
}

TEST_F(ClockTest, DepthLimitIsOneBelowTheLevelForShortMoves) {
  struct Case {
    int level;
    long double leftSeconds;
    int depthLimit;
  } cases[] = {
      {12, 300, 11},  // 10 s
      {12, 440, 11},  // 14.7 s
      {12, 460, 12},  // 15.3 s
      {12, 3600, 12}, {6, 300, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftSeconds);
    Level = c.level;
    TimeLeft = c.leftSeconds * Second;
    PlanMoveTime();
    EXPECT_EQ(DepthLimit, c.depthLimit);
  }
}

TEST_F(ClockTest, InOpeningCountsTheUntouchedBackRank) {
  struct Case {
    int engineMoves;
    int squaresChanged;  // from a1 on
    bool expected;
  } cases[] = {
      {0, 0, true}, {20, 0, true}, {21, 0, false}, {10, 5, true}, {10, 6, false}, {10, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.engineMoves << " moves, " << c.squaresChanged);
    EngineMoveCount = c.engineMoves;
    GamePosition = StartPosition;
    for (int i = 0; i < c.squaresChanged; ++i) GamePosition.Board[21 + i] = Empty;
    EXPECT_EQ(InOpening(), c.expected);
  }
}

TEST_F(ClockTest, SetLevelReadsMovesBaseAndIncrement) {
  struct Case {
    const char *moves, *base, *increment;
    int movesPerControl;
    long double baseSeconds, incrementSeconds;  // two seconds are kept off every base
  } cases[] = {
      {"0", "0:10", "0.1", 0, 8, 0.1L},
      {"40", "0:30", "0", 40, 28, 0},
      {"0", "5", "3\r", 0, 298, 3},
      {"0", "2", "12", 0, 118, 12},
      {"40", "5", "3", 40, 298, 0},  // a control has no increment
      {"40", "5:30", "0", 40, 328, 0},
      {"0", "0.5", "0", 0, 28, 0},
      {"0", "1:30:00", "1", 0, 88, 1},  // anything after minutes:seconds is ignored
      {" 40 ", " 5 ", " 2 \r\n", 40, 298, 0},
      // Text that is no number falls back to 5 minutes (kept whole), no increment, no moves per
      // control.
      {"0", "abc", "x", 0, 300, 0},
      {"0", "", "", 0, 300, 0},
      {"0", ":30", "0", 0, 300, 0},
      {"0", "1:", "0", 0, 300, 0},
      {"0", "5m", "0:05", 0, 300, 0},
      {"-5", "5", "0", 0, 298, 0},
      // Negative times do not read either.
      {"-5", "-5", "-5", 0, 300, 0},
      {"0", "5", "-3", 0, 298, 0},
      {"0", "-1:30", "2", 0, 300, 2},
      {"x", "5", "1", 0, 298, 1},
      {"1234567890", "5", "1", 0, 298, 1},  // too long for a count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "level " << c.moves << " " << c.base << " " << c.increment);
    MovesPerControl = 99;
    SetLevel(c.moves, c.base, c.increment);
    EXPECT_EQ(MovesPerControl, c.movesPerControl);
    EXPECT_NEAR(static_cast<double>(TimeBase / Second), static_cast<double>(c.baseSeconds), 0.001);
    EXPECT_EQ(TimeLeft, TimeBase);
    EXPECT_NEAR(static_cast<double>(Increment / Second), static_cast<double>(c.incrementSeconds),
                0.000001);
  }
}

TEST_F(ClockTest, MinutesSecondsBaseGivesAShortFirstMove) {
  // The sequence xboard sends for a 10-second game: the first move must fit the clock.
  SetLevel("0", "0:10", "0.1");
  SetTimeLeft("1000");
  PlanMoveTime();
  EXPECT_LT(MaxTime, 9 * Second);
  EXPECT_NEAR(static_cast<double>(TargetTime / Second), 9.7 / 30 + 0.05, 0.001);
}

TEST_F(ClockTest, SetTimeLeftReadsCentisecondsLessThirty) {
  struct Case {
    const char* text;
    long double leftSeconds;
  } cases[] = {
      {"1000", 9.7L},
      {"12000\r", 119.7L},
      {"25", 0},
      {"30", 0},
      {"-50", 0},
      {"31", 0.01L},
      // Unreadable reports change nothing.
      {"abc", 77},
      {"", 77},
      {"12x", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TimeLeft = 77 * Second;
    SetTimeLeft(c.text);
    EXPECT_NEAR(static_cast<double>(TimeLeft / Second), static_cast<double>(c.leftSeconds), 1e-9);
  }
}

TEST_F(ClockTest, ElapsedWrapsAtMidnight) {
  struct Case {
    long double start, now, elapsedSeconds;
  } cases[] = {
      {0.5L, 0.5L, 0},
      {0.5L, 0.5L + 3 * Second, 3},
      {1 - 2 * Second, 1 * Second, 3},                  // passed midnight
      {0.5L, 0.5L - 50 * Second, -50},                  // a clock set back a little stays negative
      {0.5L, 0.5L - 0.0011L, 86400 - 0.0011L * 86400},  // more than that counts as midnight
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(ElapsedBetween(c.start, c.now) / Second),
                static_cast<double>(c.elapsedSeconds), 0.001);
  }
}

TEST_F(ClockTest, StartUpDefaults) {
  TimeBase = TimeLeft = Increment = PonderCredit = 1;
  MovesPerControl = 40;
  FixedTimeOn = false;
  MoveTimeLimit = Second;
  DepthCap = 4;
  InitClock();
  SetClockDefaults();
  EXPECT_EQ(MoveTimeLimit, 0);
  EXPECT_EQ(DepthCap, 0);
  EXPECT_EQ(Increment, 0);
  EXPECT_EQ(PonderCredit, 0);
  EXPECT_EQ(TimeBase, 0.5L);
  EXPECT_EQ(TimeLeft, TimeBase);
  EXPECT_TRUE(FixedTimeOn);
  EXPECT_NEAR(FixedMoveTime * 86400, 120, 1e-9);
  EXPECT_EQ(MovesPerControl, 0);
  EXPECT_EQ(Level, 6);
  EXPECT_EQ(DepthLimit, 6);
}

TEST_F(ClockTest, DepthTestStopsAtHorizonMateAndConfirmedBookMove) {
  struct Case {
    const char* name;
    int rootSource, aspirationFails, hintsSeen, depth, maxHorizon;
    bool stopped;
    int rootBest;
    Move best;
    bool expected;
  } cases[] = {
      {"ordinary iteration", 0, 0, 0, 7, 50, false, 40, E2E4, true},
      {"stopped", 0, 0, 0, 7, 50, true, 40, E2E4, false},
      {"past the horizon", 0, 1, 0, 8, 7, false, 40, E2E4, false},
      {"at the horizon", 0, 0, 0, 7, 7, false, 40, E2E4, false},
      {"at the horizon, window failed", 0, 1, 0, 7, 7, false, 40, E2E4, true},
      {"mate found", 0, 0, 0, 7, 50, false, 31000, E2E4, false},
      {"mate before a window failure", 0, 1, 0, 7, 50, false, 31000, E2E4, true},
      {"just below a win", 0, 0, 0, 7, 50, false, 30999, E2E4, true},
      {"book move confirmed", 1, 0, 2, 12, 50, false, 40, E2E4, false},
      {"other move at that depth", 1, 0, 2, 12, 50, false, 40, BxF7, true},
      {"book move too shallow", 1, 0, 2, 10, 50, false, 40, E2E4, true},
      {"single hint from depth 8", 1, 0, 1, 8, 50, false, 40, D2D4, false},
      {"single hint below depth 8", 1, 0, 1, 7, 50, false, 40, D2D4, true},
      {"book move while the window fails", 1, 1, 2, 12, 50, false, 40, E2E4, true},
      {"no hint among the root moves", 1, 0, 0, 12, 50, false, 40, E2E4, true},
  };
  BookHints[0] = E2E4;
  BookHints[1] = D2D4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootSource = c.rootSource;
    AspirationFails = c.aspirationFails;
    BookHintsSeen = c.hintsSeen;
    IterationDepth = c.depth;
    MaxHorizon = c.maxHorizon;
    StopSearch = c.stopped;
    RootBest = c.rootBest;
    EXPECT_EQ(DepthTest(c.best), c.expected);
  }
}

// "sd": a cap below the horizon stops the deepening as the horizon does; above it, or none, the
// horizon rules.
TEST_F(ClockTest, DepthCapStopsTheDeepeningLikeTheHorizon) {
  struct Case {
    int cap, depth, maxHorizon, aspirationFails;
    bool expected;
  } cases[] = {
      {4, 3, 50, 0, true},  {4, 4, 50, 0, false}, {4, 4, 50, 1, true},
      {4, 5, 50, 1, false}, {9, 7, 7, 0, false},  {0, 30, 50, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap << " depth " << c.depth);
    DepthCap = c.cap;
    IterationDepth = c.depth;
    MaxHorizon = c.maxHorizon;
    AspirationFails = c.aspirationFails;
    EXPECT_EQ(DepthTest(E2E4), c.expected);
  }
}

TEST_F(ClockTest, TimeTestWeighsTimeAgainstTheTarget) {
  struct Case {
    const char* name;
    bool clockOn, testMode;
    int aspirationFails, depth, rootMoves, rootBest;
    bool obvious;
    int scoreDrop;  // of this depth below the previous one
    long double usedSeconds;
    bool expected;
  } cases[] = {
      {"below the depth limit, time left", true, false, 0, 8, 20, 0, false, 0, 50, true},
      {"below the depth limit, target reached", true, false, 0, 8, 20, 0, false, 0, 61, false},
      {"from the depth limit, two thirds", true, false, 0, 10, 20, 0, false, 0, 35, true},
      {"from the depth limit, past two thirds", true, false, 0, 10, 20, 0, false, 0, 45, false},
      {"falling score earns the whole target", true, false, 0, 10, 20, 0, false, 21, 45, true},
      {"falling score, target reached", true, false, 0, 10, 20, 0, false, 21, 61, false},
      {"a fall of 20 is not enough", true, false, 0, 10, 20, 0, false, 20, 45, false},
      {"pondering goes on", false, false, 0, 10, 20, 0, false, 0, 1000, true},
      {"test mode goes on", true, true, 0, 10, 20, 0, false, 0, 1000, true},
      {"window failed goes on", true, false, 1, 10, 20, 0, false, 0, 1000, true},
      {"single legal move", true, false, 0, 6, 1, 0, false, 0, 0, false},
      {"single legal move, shallow", true, false, 0, 5, 1, 0, false, 0, 0, true},
      {"single legal move, lost", true, false, 0, 6, 1, -1101, false, 0, 0, true},
      {"obvious move, quickly", true, false, 0, 10, 20, 0, true, 0, 9, true},
      {"obvious move, a sixth used", true, false, 0, 10, 20, 0, true, 21, 11, false},
      {"obvious move below the limit", true, false, 0, 8, 20, 0, true, 0, 50, true},
      {"obvious move, lost", true, false, 0, 10, 20, -1101, true, 0, 35, true},
  };
  TargetTime = 60 * Second;
  DepthLimit = 10;
  ObviousMove = BxF7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockOn = c.clockOn;
    TestMode = c.testMode;
    AspirationFails = c.aspirationFails;
    IterationDepth = c.depth;
    RootMoveCount = c.rootMoves;
    RootBest = c.rootBest;
    IterationScores[c.depth - 1] = 100;
    IterationScores[c.depth] = 100 - c.scoreDrop;
    // Counted as credit from pondering, so that no real time needs to pass.
    PonderCredit = c.usedSeconds * Second;
    StartClock();
    EXPECT_EQ(TimeTest(c.obvious ? BxF7 : E2E4), c.expected);
  }
}

TEST_F(ClockTest, RootMoveTimeTestStopsOnlyAStableSearchPastTheTarget) {
  struct Case {
    const char* name;
    bool testMode, clockOn;
    int depth, depthLimit, movesSearched, aspirationFails, rootBest;
    long double usedSeconds;
    bool stops;
  } cases[] = {
      {"stable and past the target", false, true, 8, 8, 2, 0, -14, 61, true},
      {"target not reached", false, true, 8, 8, 2, 0, 0, 59, false},
      {"first root move", false, true, 8, 8, 1, 0, 0, 61, false},
      {"below depth 6", false, true, 5, 5, 2, 0, 0, 61, false},
      {"below the depth limit", false, true, 8, 9, 2, 0, 0, 61, false},
      {"window failed", false, true, 8, 8, 2, 1, 0, 61, false},
      {"score fell by 15", false, true, 8, 8, 2, 0, -15, 61, false},
      {"test mode", true, true, 8, 8, 2, 0, 0, 61, false},
      {"pondering", false, false, 8, 8, 2, 0, 0, 61, false},
  };
  TargetTime = 60 * Second;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMode = c.testMode;
    ClockOn = c.clockOn;
    IterationDepth = c.depth;
    DepthLimit = c.depthLimit;
    RootMovesSearched = c.movesSearched;
    AspirationFails = c.aspirationFails;
    RootBest = c.rootBest;
    IterationScores[c.depth - 1] = 0;
    StopSearch = false;
    StopByTime = false;
    StartedSecondsAgo(c.usedSeconds - 30);
    PonderCredit = 30 * Second;
    EXPECT_EQ(RootMoveTimeTest(), c.stops);
    EXPECT_EQ(StopSearch, c.stops);
    EXPECT_EQ(StopByTime, c.stops);
  }
}

TEST_F(ClockTest, NodeTimeTestUsesFixedTimeInTestModeAndTheLimitOtherwise) {
  struct Case {
    const char* name;
    bool testMode, fixedTimeOn, clockOn, firstPass;
    long double elapsedSeconds, creditSeconds;
    bool stops;
  } cases[] = {
      {"limit reached", false, false, true, false, 30, 11, true},
      {"limit not reached", false, false, true, false, 30, 5, false},
      {"pondering", false, false, false, false, 100, 0, false},
      {"first pass", false, false, true, true, 100, 0, false},
      {"fixed time reached", true, true, true, false, 130, 0, true},
      {"fixed time not reached", true, true, true, false, 100, 0, false},
      {"test mode ignores the limit", true, false, true, false, 100, 0, false},
      {"test mode ignores the credit", true, true, true, false, 100, 30, false},
      {"fixed time in the first pass", true, true, true, true, 130, 0, false},
  };
  MaxTime = 40 * Second;
  FixedMoveTime = 120.0 / 86400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMode = c.testMode;
    FixedTimeOn = c.fixedTimeOn;
    ClockOn = c.clockOn;
    RecordRootMoves = c.firstPass;
    PonderCredit = c.creditSeconds * Second;
    StopSearch = false;
    StopByTime = false;
    StartedSecondsAgo(c.elapsedSeconds);
    EXPECT_EQ(NodeTimeTest(), c.stops);
    EXPECT_EQ(StopSearch, c.stops);
    EXPECT_EQ(StopByTime, c.stops);
  }
}

TEST_F(ClockTest, StopsLeaveAnEarlierStopAlone) {
  MaxTime = 0;
  TargetTime = 0;
  StartedSecondsAgo(100);
  StopSearch = true;  // stopped by input
  EXPECT_FALSE(NodeTimeTest());
  IterationDepth = DepthLimit = 8;
  RootMovesSearched = 2;
  EXPECT_FALSE(RootMoveTimeTest());
  EXPECT_FALSE(StopByTime);
}

}  // namespace
}  // namespace korvel
