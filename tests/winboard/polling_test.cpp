// Lines that arrive while the engine thinks: what a poll of the search takes from the input, and
// the ponder hit or miss it turns into.
#include <cmath>
#include <cstring>

#include "tests/winboard/front_end_fixture.h"

namespace korvel {
namespace {

long double Seconds(long double days) { return days * 86400.0L; }

using PeekTest = FrontEndTest;

TEST_F(PeekTest, LinesDuringTheSearch) {
  struct Case {
    const char* line;
    bool stops, kept, moveNow;
    const char* command;
  } cases[] = {
      {"usermove e7e8q", false, false, false, "E7E8D"},
      {"d7d5", false, false, false, "D7D5"},
      {"?", true, false, true, ""},
      {"new", true, true, false, ""},
      {"quit", true, true, false, ""},
      {"remove", true, true, false, ""},
      {"force", true, true, false, ""},
      {"go", true, true, false, ""},
      {"result 1-0 {White mates}", true, true, false, ""},
      {"otim 12000", false, false, false, ""},
      {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", false, false, false, ""},
      {"undo", false, false, false, ""},
      {"/h=5", false, false, false, ""},
  };
  for (const Case& c : cases) {
    StopSearch = StopByInput = MoveNowRequested = false;
    CommandLine.clear();
    InputLine = c.line;
    PeekCommand();
    EXPECT_EQ(StopSearch, c.stops) << c.line;
    EXPECT_EQ(StopByInput, c.stops) << c.line;
    EXPECT_EQ(MoveNowRequested, c.moveNow) << c.line;
    EXPECT_EQ(InputLine.empty(), !c.kept) << c.line;
    EXPECT_EQ(CommandLine, c.command) << c.line;
  }
  InputLine = "time 12000";
  PeekCommand();
  EXPECT_NEAR(double(TimeLeft * 8640000.0L), 11970.0, 1e-6);
  EXPECT_TRUE(InputLine.empty());
  StopSearch = StopByInput = false;
}

TEST_F(PeekTest, APollDuringTheFirstPassLeavesTheLineWaiting) {
  WriteInput("force\n");
  RecordRootMoves = true;
  EXPECT_FALSE(PollPoint());
  EXPECT_EQ(InputLine, "force");
  EXPECT_FALSE(StopSearch);
  RecordRootMoves = false;
  PollPoint();
  EXPECT_TRUE(StopSearch);
  EXPECT_EQ(InputLine, "force");
  InputLine.clear();
  StopSearch = StopByInput = false;
}

// The clock reports and the move arrive together; one poll must take all of them, and a stop
// line among them stays waiting with the lines after it unread.
TEST_F(PeekTest, APollTakesEveryWaitingLineUpToAStop) {
  WriteInput("time 5000\notim 4000\nusermove e2e4\n");
  RecordRootMoves = TestMode = Pondering = ClockOn = StopSearch = false;
  CommandLine.clear();
  EXPECT_FALSE(PollPoint());
  EXPECT_EQ(CommandLine, "E2E4");
  EXPECT_TRUE(InputLine.empty());
  EXPECT_NEAR(double(TimeLeft * 8640000.0L), 4970.0, 1e-6);
  CommandLine.clear();

  WriteInput("otim 100\nforce\nusermove d2d4\n");
  PollPoint();
  EXPECT_TRUE(StopSearch);
  EXPECT_EQ(InputLine, "force");
  EXPECT_TRUE(CommandLine.empty());
  InputLine.clear();
  StopSearch = StopByInput = false;
}

class PonderTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    StartPondering();
  }
  void StartPondering() {
    StopSearch = StopByTime = PonderMiss = false;
    Pondering = true;
    ClockOn = false;
    PonderMoveCommand = "E7E5";
    IterationDepth = 5;
    DepthLimit = 12;
    RootMoveCount = 20;
    RootMovesSearched = 3;
    AspirationFails = 0;
    TargetTime = 4 / 86400.0L;
    MaxTime = 16 / 86400.0L;
    // Ten seconds of pondering so far.
    ClockStart = TimeOfDay() - 10 / 86400.0L;
  }
  void TearDown() override {
    StopSearch = StopByTime = PonderMiss = false;
    Pondering = false;
    ClockOn = true;
    FrontEndTest::TearDown();
  }
};

TEST_F(PonderTest, AHitTurnsThePonderSearchIntoTheEnginesOwn) {
  CommandLine = "E7E5";
  bool returned = true;
  std::vector<std::string> sent = Caught([&] { returned = PollPoint(); });
  EXPECT_FALSE(returned);
  EXPECT_FALSE(StopSearch);
  EXPECT_TRUE(ClockOn);
  EXPECT_FALSE(Pondering);
  EXPECT_TRUE(PonderMoveCommand.empty());
  EXPECT_NEAR(double(Seconds(PonderTime)), 10.0, 0.5);
  EXPECT_NEAR(double(Seconds(PonderCredit)), 5.0, 0.25);
  EXPECT_LT(double(Seconds(Elapsed())), 0.5);  // the clock starts again at the hit
  ASSERT_EQ(sent.size(), 1u);                  // the thinking line again, without the ponder prefix
  EXPECT_EQ(sent[0].find('['), std::string::npos) << sent[0];
}

TEST_F(PonderTest, AHitEndsTheSearchWhenItHasDoneEnough) {
  // A single legal move, deep enough.
  CommandLine = "E7E5";
  RootMoveCount = 1;
  IterationDepth = 7;
  Caught([&] { EXPECT_TRUE(PollPoint()); });
  EXPECT_TRUE(StopSearch && StopByTime);

  // Between iterations past the depth limit with a steady score and enough pondering paid.
  StartPondering();
  CommandLine = "E7E5";
  RootMovesSearched = 0;
  IterationDepth = 13;
  IterationScores[12] = 50;
  IterationScores[11] = 60;
  Caught([&] { EXPECT_TRUE(PollPoint()); });
  EXPECT_TRUE(StopSearch && StopByTime);

  // The same with a falling score searches on.
  StartPondering();
  CommandLine = "E7E5";
  RootMovesSearched = 0;
  IterationDepth = 13;
  IterationScores[12] = 20;
  Caught([&] { EXPECT_FALSE(PollPoint()); });
  EXPECT_FALSE(StopSearch);
}

TEST_F(PonderTest, AnotherMoveIsAMissThatKeepsTheRealMove) {
  CommandLine = "D7D5";
  EXPECT_TRUE(PollPoint());
  EXPECT_TRUE(StopSearch);
  EXPECT_TRUE(PonderMiss);
  EXPECT_EQ(CommandLine, "D7D5");
  EXPECT_TRUE(Pondering);
}

TEST_F(PonderTest, TheMoveArrivesThroughThePoll) {
  WriteInput("usermove e7e5\n");
  std::vector<std::string> sent = Caught([&] { PollPoint(); });
  EXPECT_FALSE(Pondering);
  EXPECT_TRUE(ClockOn);
  EXPECT_FALSE(StopSearch);
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace korvel
