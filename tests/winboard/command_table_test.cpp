// The command table of the main loop, row by row.
#include <cctype>
#include <cmath>
#include <cstring>

#include "tests/winboard/front_end_fixture.h"

namespace korvel {
namespace {

using CommandTableTest = FrontEndTest;

long double Seconds(long double days) { return days * 86400.0L; }

TEST_F(CommandTableTest, LevelReadsTheLastThreeWordsOfTheRawLine) {
  Send({"level 40 5 0"});
  EXPECT_EQ(MovesPerControl, 40);
  EXPECT_NEAR(double(Seconds(TimeBase)), 298.0, 0.01);
  EXPECT_EQ(TimeLeft, TimeBase);

  Send({"level 0 2 12  "});
  EXPECT_EQ(MovesPerControl, 0);
  EXPECT_NEAR(double(Seconds(Increment)), 12.0, 1e-6);
  EXPECT_NEAR(double(Seconds(TimeBase)), 118.0, 0.01);

  // The minutes:seconds base of xboard 4.9 keeps its form through the blank-separated words.
  Send({"level 0 0:10 0.1"});
  EXPECT_NEAR(double(Seconds(Increment)), 0.1, 1e-6);
  EXPECT_LT(double(Seconds(TimeBase)), 10.0);
}

TEST_F(CommandTableTest, SettingsRows) {
  Send({"time 1000"});
  EXPECT_NEAR(double(TimeLeft * 8640000.0L), 970.0, 1e-6);
  Send({"hard"});
  EXPECT_TRUE(PonderEnabled);
  Send({"easy"});
  EXPECT_FALSE(PonderEnabled);
  // A console line that starts with "/" reaches the dispatcher whole.
  Send({"/l = 8"});
  EXPECT_EQ(Level, 8);
  Send({"quit"});
  EXPECT_TRUE(QuitRequested);
}

// "st" and "sd" as the interfaces send them: a number of seconds (xboard and cutechess whole
// ones) and a depth in plies. What does not read as a positive number changes nothing.
TEST_F(CommandTableTest, FixedMoveTimeAndDepthCap) {
  Send({"level 40 5 0", "st 2"});
  EXPECT_NEAR(double(Seconds(MoveTimeLimit)), 2.0, 1e-9);
  EXPECT_EQ(MovesPerControl, 0);  // the fixed time takes the place of the control
  for (const char* bad : {"st 0", "st -3", "st x", "st"}) {
    Send({bad});
    EXPECT_NEAR(double(Seconds(MoveTimeLimit)), 2.0, 1e-9) << bad;
  }
  Send({"st 0.5"});
  EXPECT_NEAR(double(Seconds(MoveTimeLimit)), 0.5, 1e-9);
  Send({"level 0 5 0"});
  EXPECT_EQ(MoveTimeLimit, 0);

  Send({"sd 4"});
  EXPECT_EQ(DepthCap, 4);
  for (const char* bad : {"sd 0", "sd -1", "sd 4.5", "sd"}) {
    Send({bad});
    EXPECT_EQ(DepthCap, 4) << bad;
  }
  // Kept through force mode and the replay of "go"; lifted by the interface's "new" only.
  Send({"force", "usermove e2e4", "go"});
  EXPECT_EQ(DepthCap, 4);
  Send({"new"});
  EXPECT_EQ(DepthCap, 0);
}

// In force mode the game's rules judge each move as it comes: one that is illegal there, or
// out of turn, is answered at once and is not the game's, so "go" plays the game without it.
TEST_F(CommandTableTest, ForceModeRefusesIllegalAndOutOfTurnMoves) {
  struct Case {
    std::vector<std::string> moves;
    std::vector<std::string> answers;
    int collected;
  } cases[] = {
      {{"e2e4", "e7e5", "e2e5"}, {"Illegal move: E2E5"}, 2},
      {{"e2e5", "e2e4"}, {"Illegal move: E2E5"}, 1},
      {{"e7e5", "d2d4", "d2d3"}, {"Illegal move: E7E5", "Illegal move: D2D3"}, 1},
      {{"e2e4", "e7e5", "e1g1", "a7a8q"}, {"Illegal move: E1G1", "Illegal move: A7A8D"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves.back());
    Send({"new", "force"});
    std::vector<std::string> sent;
    for (const std::string& move : c.moves) {
      const std::vector<std::string> more = Send({"usermove " + move});
      sent.insert(sent.end(), more.begin(), more.end());
    }
    EXPECT_EQ(sent, c.answers);
    EXPECT_EQ(ForceCount, c.collected);
    EXPECT_EQ(ForcePlies, c.collected);
  }
}

TEST_F(CommandTableTest, UnknownLinesChangeNothingAndSendNothing) {
  const Position before = GamePosition;
  std::vector<std::string> sent =
      Send({"xboard", "accepted usermove", "rejected ping", "post", "otim 100", "computer",
            "random", "?", "ping 7", "", "e2-e4", "white", "black", std::string(250, 'z')});
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(GameRecordCount, 0);
  EXPECT_EQ(std::memcmp(&before, &GamePosition, sizeof(Position)), 0);
  EXPECT_FALSE(QuitRequested);
}

TEST_F(CommandTableTest, TheFirstNewIsIgnoredAndLaterOnesStartAGameAsBlack) {
  IgnoreFirstNew = true;
  EngineHasWhite = true;
  NewGame();
  Send({"new"});
  EXPECT_FALSE(IgnoreFirstNew);
  EXPECT_TRUE(EngineHasWhite);
  Send({"force", "new"});
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_FALSE(ForceMode);
}

TEST_F(CommandTableTest, ResultEndsTheProcessOnlyWithQuitAfterGame) {
  Send({"usermove e2e4"});
  ASSERT_EQ(GameRecordCount, 1);
  Send({"result 1-0 {White mates}"});
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(GameRecordCount, 0);
  EXPECT_FALSE(EngineHasWhite);

  QuitAfterGame = true;
  Send({"result 1/2-1/2"});
  EXPECT_TRUE(QuitRequested);
}

TEST_F(CommandTableTest, ForceModeCollectsTakesBackAndDropsBeyondTheLimit) {
  Send({"force", "usermove e2e4", "e7e5", "usermove g1f3", "usermove b8c6"});
  ASSERT_EQ(ForceCount, 4);
  EXPECT_EQ(ForceMoves[1], "E2E4");
  EXPECT_EQ(ForceMoves[2], "E7E5");
  EXPECT_EQ(ForceMoves[4], "B8C6");
  EXPECT_EQ(GameRecordCount, 0);  // nothing is played yet
  Send({"undo"});
  EXPECT_EQ(ForceCount, 3);
  Send({"force"});  // a second "force" keeps the collected moves
  EXPECT_EQ(ForceCount, 3);
  Send({"remove"});
  EXPECT_EQ(ForceCount, 1);
  Send({"undo", "undo", "undo"});
  EXPECT_EQ(ForceCount, 0);

  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < ForceMovesSize + 5; ++i) HandleProtocolLine(cycle[i % 4]);
  EXPECT_EQ(ForceCount, ForceMovesSize);
  Send({"undo"});  // outside force mode "undo" does nothing
  Send({"new", "undo"});
  EXPECT_EQ(ForceCount, 0);
}

TEST_F(CommandTableTest, ForceInTheMiddleOfAGameStartsFromItsMoves) {
  std::vector<std::string> sent = Send({"usermove e2e4"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  Send({"force"});
  ASSERT_EQ(ForceCount, 2);
  EXPECT_EQ(ForceMoves[1], "E2E4");
  ShortText reply = ForceMoves[2];
  for (char& c : reply) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ("move " + reply, MoveLines(sent)[0]);
}

// A refused position changes nothing: not the game, not the engine's side, and in force mode not
// the moves collected so far, so that "go" still plays the game the interface had.
TEST_F(CommandTableTest, SetboardRejectsIllegalPositionsAndKeepsTheGame) {
  Send({"usermove d2d4"});
  ASSERT_EQ(GameRecordCount, 1);
  const Position before = GamePosition;
  const char* bad[] = {
      "setboard 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",  // Black, not to move, in check
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",  // nothing after the board
      "setboard P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "setboard",
  };
  for (const char* line : bad) {
    std::vector<std::string> sent = Send({line});
    ASSERT_EQ(sent.size(), 1u) << line;
    EXPECT_EQ(sent[0], "tellusererror Illegal position");
    EXPECT_EQ(GameRecordCount, 1);
    EXPECT_FALSE(EngineHasWhite);
    EXPECT_EQ(std::memcmp(&before, &GamePosition, sizeof(Position)), 0) << line;
  }

  // In force mode, from a game that began at a set-up position.
  Send({"setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "go"});
  ASSERT_EQ(GameRecordCount, 1);
  const std::string reply = Recorded(GameRecord[1].engineMove);
  Send({"force"});
  ASSERT_EQ(ForceCount, 1);
  for (const char* line : bad) {
    EXPECT_EQ(Send({line}), std::vector<std::string>{"tellusererror Illegal position"}) << line;
    EXPECT_EQ(ForceCount, 1) << line;
    EXPECT_TRUE(ForceMode) << line;
  }
  std::vector<std::string> sent = Send({"usermove h7h6", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_EQ(Recorded(GameRecord[1].engineMove), reply);
  EXPECT_EQ(Recorded(GameRecord[2].opponentMove), "h7h6");
  EXPECT_TRUE(GameBeganFromSetUp());
}

TEST_F(CommandTableTest, SetboardChoosesNoSide) {
  std::vector<std::string> sent =
      Send({"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "time 300", "level 0 1 0"});
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(GameBeganFromSetUp());
  EXPECT_EQ(GameRecordCount, 0);
  EXPECT_FALSE(QuitRequested);
}

}  // namespace
}  // namespace korvel
