// How real interfaces drive the engine: force mode and "go", take-backs in the middle of a game,
// a change of sides, and set-up positions. The engine must always play the side to move of the
// interface's game and answer with a move that is legal there.
#include <cstring>

#include "tests/winboard/front_end_fixture.h"

namespace korvel {
namespace {

class FlowTest : public FrontEndTest {
 protected:
  // Nothing beyond the front-end fixture: every check reads the game record.
};

TEST_F(FlowTest, NewForceMovesGoReplaysTheEnginesOwnMoveSilently) {
  std::vector<std::string> sent = Send({"new", "force", "usermove e2e4", "usermove e7e5", "go"});
  // The replayed e2e4 is not announced; only the answer to e7e5 is.
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  for (const std::string& line : sent) EXPECT_EQ(line.find("Illegal"), std::string::npos);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_EQ(Recorded(GameRecord[1].engineMove), "e2e4");
  EXPECT_EQ(Recorded(GameRecord[2].opponentMove), "e7e5");
  EXPECT_EQ("move " + Recorded(GameRecord[2].engineMove), MoveLines(sent)[0]);
  EXPECT_FALSE(ForceMode);
  EXPECT_FALSE(OutputMuted);
}

TEST_F(FlowTest, ForceUndoGoInTheMiddleOfAGamePlaysTheSideToMove) {
  std::vector<std::string> sent = Send({"usermove e2e4"});
  ASSERT_EQ(GameRecordCount, 1);
  sent = Send({"force", "undo", "undo", "go"});
  // Both plies are gone: White is to move in the start position, and the engine takes White.
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_EQ("move " + Recorded(GameRecord[1].engineMove), MoveLines(sent)[0]);

  // One ply back only: the engine keeps White and plays its first move again.
  sent = Send({"force", "undo", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_EQ(GameRecordCount, 1);
}

TEST_F(FlowTest, GoWithoutForceChangesSides) {
  Send({"usermove d2d4"});
  ASSERT_EQ(GameRecordCount, 1);
  const std::string reply = Recorded(GameRecord[1].engineMove);
  // White is to move again; "go" makes the engine White in the same game.
  std::vector<std::string> sent = Send({"go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_EQ(Recorded(GameRecord[1].engineMove), "d2d4");
  EXPECT_EQ(Recorded(GameRecord[2].opponentMove), reply);
}

TEST_F(FlowTest, TheTimeReportBeforeGoIsTheTimeThePlanUses) {
  Send({"new", "level 0 5 0", "force", "time 500", "go"});
  ASSERT_EQ(GameRecordCount, 1);
  // 4.7 seconds were left at "go" (the report less the lag); the new game's 5 minutes are not.
  EXPECT_LT(double(TimeLeft * 86400.0L), 4.71);
  EXPECT_LT(double(TargetTime * 86400.0L), 0.2);
}

TEST_F(FlowTest, SetboardThenAMoveMakesTheEngineTheOtherSide) {
  const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  std::vector<std::string> sent = Send({"setboard " + fen, "usermove e2e4"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "e2e4");

  // The same set-up, then "go": the engine is the side to move.
  sent = Send({"setboard " + fen, "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
}

TEST_F(FlowTest, SetboardInForceModeThenMovesAndGo) {
  // A match from a set-up position: the engine not to move gets the opponent's move, then "go".
  std::vector<std::string> sent =
      Send({"new", "force", "setboard r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R b KQkq - 4 9",
            "usermove e8g8", "time 1000", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "e8g8");
  EXPECT_EQ(GameRecord[1].opponentMove.Kind, KindCastle);

  // Later, the interface takes one move back and the engine switches to Black: the game goes
  // back to the set-up position with Black to move.
  sent = Send({"force", "undo", "undo", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
}

TEST_F(FlowTest, TheSetUpMoveNumberCountsTowardsTheTimeControl) {
  // Engine moves already made at the set-up position, for each side the engine ends up with.
  struct Case {
    const char* fen;
    bool opponentMovesFirst;  // a move arrives before "go": the engine takes the other side
    int engineMoves;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30", false, 29},  // engine White, White to move
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30", true, 29},   // engine Black, White moves first
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 30", false, 29},  // engine Black, Black to move
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 30", true, 30},   // engine White: its 30th move is made
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0", false, 0},      // no move number: move 1
  };
  for (const Case& c : cases) {
    Send({"setboard " + std::string(c.fen)});
    if (c.opponentMovesFirst) {
      SwitchSidesBeforeOpponentMove();
    }
    EXPECT_EQ(EngineMoveCount, c.engineMoves) << c.fen << " " << c.opponentMovesFirst;
  }
  // With 40 moves a control, move 30 leaves 11 moves to share the clock, not 40.
  Send({"level 40 5 0", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 30", "time 6000"});
  PlanMoveTime();
  EXPECT_NEAR(double(TargetTime * 86400.0L), 59.7 / 13, 0.01);
}

TEST_F(FlowTest, ForceDuringTheEnginesSearchKeepsTheOpponentsMove) {
  // "force" arrives while the engine thinks on its answer to e2e4. No move may be sent, and the
  // game the interface then continues with "go" still holds e2e4: the engine answers as Black.
  MaxHorizon = 9;
  WriteInput("force\n");
  std::vector<std::string> sent = Send({"level 0 5 0", "usermove e2e4"});
  EXPECT_TRUE(MoveLines(sent).empty());
  ASSERT_EQ(InputLine, "force");
  const ShortText waiting = InputLine;
  InputLine.clear();
  MaxHorizon = 4;
  sent = Send({waiting, "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "e2e4");
  EXPECT_EQ("move " + Recorded(GameRecord[1].engineMove), MoveLines(sent)[0]);
}

TEST_F(FlowTest, MovesAndGoReproduceTheInterfacesPosition) {
  Send({"new", "force", "e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3",
        "a7a6", "go"});
  // Ten plies: White to move; the engine has White and has answered ...a6.
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 6);
  Send({"force", "undo"});
  ASSERT_EQ(ForceCount, 10);
  Send({"undo", "go"});
  // Back to the position after 5.Nc3, Black to move: the engine now has Black.
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 5);
  EXPECT_EQ(Recorded(GameRecord[5].opponentMove), "b1c3");
}

// The engine's own first move cannot be played: it is reported, and the engine plays White from
// the start, the game before that move.
TEST_F(FlowTest, AReplayThatTheGameRefusesIsReported) {
  std::vector<std::string> sent = Send({"new", "force", "e2e5", "e7e5", "go"});
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "tellusererror Illegal move: E2E5");
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_EQ("move " + Recorded(GameRecord[1].engineMove), MoveLines(sent)[0]);
  EXPECT_FALSE(OutputMuted);
  EXPECT_FALSE(ForceMode);
}

// The engine's clock for its move starts at "go": the replay is part of the move's time, and the
// clock the interface reported before "go" is what the move is planned on and charged to.
TEST_F(FlowTest, TheMoveHandedOverCountsFromGo) {
  Send({"new", "level 0 5 0", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4",
        "g8f6", "e1g1", "f8e7", "f1e1", "b7b5", "time 6000"});
  const long double reported = TimeLeft;
  const long double beforeGo = TimeOfDay();
  Caught([] { ReplayForceMoves(); });
  const long double afterReplay = TimeOfDay();
  const long double clockStart = ClockStart;
  EXPECT_TRUE(ClockAlreadyStarted);
  EXPECT_GE(ElapsedBetween(beforeGo, clockStart), 0);
  EXPECT_EQ(TimeLeft, reported);
  EXPECT_EQ(CommandLine, "B7B5");  // the last move, which the main loop dispatches
  Caught([] { Dispatch(); });
  EXPECT_FALSE(ClockAlreadyStarted);
  ASSERT_EQ(GameRecordCount, 7);
  EXPECT_GE(GameRecord[7].thinkTime, double(ElapsedBetween(clockStart, afterReplay)));
  EXPECT_NEAR(double(TimeLeft), double(reported) - GameRecord[7].thinkTime, 1e-12);
}

TEST_F(FlowTest, PromotionsGoInAsDutchLettersAndComeOutAsEnglish) {
  // The opponent (White) promotes to a knight; the engine must answer in the new position.
  Send({"setboard 7k/1P6/8/8/8/8/8/K7 w - - 0 1", "usermove b7b8n"});
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove.Promo, BlackKnight);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "b7b8N");

  // The engine (White) mates by promoting, and the move is announced with a capital letter.
  std::vector<std::string> sent = Send({"setboard k7/2P5/1K6/8/8/8/8/8 w - - 0 1", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_EQ(MoveLines(sent)[0], "move c7c8Q");
}

}  // namespace
}  // namespace korvel
