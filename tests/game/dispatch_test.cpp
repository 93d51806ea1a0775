// The command language: settings commands with their arguments, rejected commands, new games
// and take-backs.
#include <gtest/gtest.h>

#include "game/game.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

using game_test::Issue;
using game_test::StartGame;

// The settings the commands change, compared as a whole.
struct Settings {
  int maxHorizon;
  bool testMode;
  bool ponderEnabled;
  int level;
  int depthLimit;
  int movesPerControl;
  bool fixedTimeOn;
  double fixedMoveTime;
  bool optionE;

  // The braces fill the fields by position, so this list must keep the order of the declarations
  // above; swapping two of the same type would compile and compare the wrong settings.
  static Settings Now() {
    return {MaxHorizon,      TestMode,    PonderEnabled, Level,  DepthLimit,
            MovesPerControl, FixedTimeOn, FixedMoveTime, OptionE};
  }
  // Doubles are compared exactly, so an expected time has to be computed as the command computes
  // it, such as 5 / 86400.0 for five seconds in days.
  friend bool operator==(const Settings&, const Settings&) = default;
};

class DispatchTest : public ::testing::Test {
 protected:
  // StartGame resets several of these settings (horizon 4, pondering off), so the values here must
  // be assigned after it.
  void SetUp() override {
    StartGame(false);
    MaxHorizon = 50;
    TestMode = false;
    PonderEnabled = true;
    MovesPerControl = 0;
    FixedTimeOn = true;
    // Two minutes as a fraction of a day (120 / 86400), a value that neither "/T=5" nor "/T=0"
    // produces.
    FixedMoveTime = 1.0 / 720.0;
  }
};

TEST_F(DispatchTest, SettingsCommandsReadTheirArgument) {
  struct Case {
    const char* command;
    void (*expect)(Settings&);
  };
  // Each function edits only the fields its command should change; the rest must stay as they
  // were. Horizons 0 to 49 enter test mode with pondering off, 0 being raised to 1, while 60
  // leaves the horizon at 50 and the mode alone. Levels are held within 1 to 99.
  const Case cases[] = {
      {"/h = 60", [](Settings& s) { s.maxHorizon = 50; }},
      {"/H=0", [](Settings& s) { s.maxHorizon = 1, s.testMode = true, s.ponderEnabled = false; }},
      {"/H=49", [](Settings& s) { s.maxHorizon = 49, s.testMode = true, s.ponderEnabled = false; }},
      {"/L=150", [](Settings& s) { s.level = 99, s.depthLimit = 99; }},
      {"/l=0", [](Settings& s) { s.level = 1, s.depthLimit = 1; }},
      {"/C=40", [](Settings& s) { s.movesPerControl = 40; }},
      {"/C=9999999", [](Settings& s) { s.movesPerControl = 9999999; }},
      {"/T=5", [](Settings& s) { s.fixedTimeOn = true, s.fixedMoveTime = 5 / 86400.0; }},
      {"/T=0", [](Settings& s) { s.fixedTimeOn = false, s.fixedMoveTime = 0; }},
      {"/E", [](Settings& s) { s.optionE = true; }},
      {"/P", [](Settings& s) { s.ponderEnabled = false; }},
      {"\\P", [](Settings& s) { s.ponderEnabled = false; }},
  };
  for (const Case& c : cases) {
    // Every case starts afresh, since "/P" toggles: after an "/H=49" that left pondering off it
    // would switch it on.
    SetUp();
    OptionE = false;
    Settings expected = Settings::Now();
    c.expect(expected);
    Issue(c.command);
    EXPECT_EQ(Settings::Now(), expected) << c.command;
  }
}

TEST_F(DispatchTest, RejectedCommandsChangeNothing) {
  const char* const commands[] = {
      "/L=-3", "/L12",        "/L=",    "/C=12345678", "/H=5A",  "/T=1.5", "/Q", "/", "x",
      "",      "/NIEUWSPELX", "/NIEUW", "/WX",         "/WBOLD", "/MQ",    "/Z", "/1"};
  GameRecordCount = 0;
  for (const char* command : commands) {
    Settings before = Settings::Now();
    // The side is checked as well because "/NIEUWSPEL" flips it, and the list holds near misses of
    // that word.
    bool engineHasWhite = EngineHasWhite;
    std::vector<std::string> lines = Issue(command);
    EXPECT_EQ(Settings::Now(), before) << command;
    EXPECT_EQ(EngineHasWhite, engineHasWhite) << command;
    EXPECT_TRUE(lines.empty()) << command;
  }
}

TEST_F(DispatchTest, PonderSwitchTogglesExceptInTestMode) {
  Issue("/P");
  Issue("/P");
  EXPECT_TRUE(PonderEnabled);
  Issue("/H=10");
  ASSERT_TRUE(TestMode);
  // An odd number of toggles would leave pondering on, so each pass has to find it still off.
  for (int i = 0; i < 3; ++i) {
    Issue("/P");
    EXPECT_FALSE(PonderEnabled);
  }
}

TEST_F(DispatchTest, HorizonCommandGivesTheClockADay) {
  TimeLeft = 0.001L;
  Issue("/H=20");
  // Times are fractions of a day: 1430 of 1440 minutes is a day less ten minutes.
  EXPECT_NEAR(static_cast<double>(TimeBase), 1430.0 / 1440.0, 1e-6);
  EXPECT_EQ(TimeLeft, TimeBase);
}

TEST_F(DispatchTest, NieuwSpelSwitchesSidesAndStartsANewGame) {
  GameRecordCount = 5;
  EngineMoveCount = 5;
  Level = 3;
  Issue("/nieuwspel");
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_EQ(GameRecordCount, 0);
  EXPECT_EQ(EngineMoveCount, 0);
  EXPECT_EQ(Level, 12);
  EXPECT_EQ(HistoryCount, 1);
  Issue("/NIEUWSPEL");
  EXPECT_FALSE(EngineHasWhite);
}

TEST_F(DispatchTest, WinBoardNewKeepsTheSide) {
  GameRecordCount = 7;
  Issue("/WBNEW");
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_EQ(GameRecordCount, 0);
  GameRecordCount = 7;
  Issue("/WBSOMETHING");
  EXPECT_EQ(GameRecordCount, 7);
}

TEST_F(DispatchTest, TakeBackOnlyBelow998Pairs) {
  MaxHorizon = 3;
  // SetUp switched pondering on; here the engine should only reply to the move.
  PonderEnabled = false;
  Issue("e2e4");
  ASSERT_EQ(GameRecordCount, 1);
  EngineMoveCount = 1;
  Issue("/B");
  EXPECT_EQ(GameRecordCount, 0);
  EXPECT_EQ(EngineMoveCount, 0);
  EXPECT_EQ(HistoryCount, 1);
  for (int square = 0; square < 120; ++square) {
    ASSERT_EQ(GamePosition.Board[square], StartPosition.Board[square]) << square;
  }

  // At 998 recorded pairs the command does nothing.
  GameRecordCount = 998;
  // Only the counters are raised, without playing 998 pairs, so the position must stay exactly as
  // it is.
  EngineMoveCount = 998;
  Position before = GamePosition;
  Issue("/B");
  EXPECT_EQ(GameRecordCount, 998);
  EXPECT_EQ(EngineMoveCount, 998);
  EXPECT_TRUE(SamePosition(GamePosition, before));
}

}  // namespace
}  // namespace korvel
