// The game loop through the dispatcher: the opponent's moves, the engine's replies, forced
// replies, take-backs and every way a game can end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

using game_test::Announcements;
using game_test::Issue;
using game_test::MoveLines;
using game_test::StartGame;
using game_test::StartGameFromFen;

using Lines = std::vector<std::string>;

// The engine's move of the last pair must be legal in the position after the opponent's move.
void ExpectLegalReply(const Position& beforeOpponent) {
  ASSERT_GE(GameRecordCount, 1);
  const GameRecordEntry& entry = GameRecord[GameRecordCount];
  Position afterOpponent = beforeOpponent;
  if (entry.opponentMove != NoMove) MakeMove(entry.opponentMove, afterOpponent);
  Position afterEngine;
  EXPECT_NE(entry.engineMove, NoMove);
  EXPECT_TRUE(PlayLegalMove(afterOpponent, entry.engineMove, true, afterEngine));
  EXPECT_TRUE(SamePosition(afterEngine, GamePosition));
}

class GameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { StartGame(false); }
};

TEST_F(GameLoopTest, OpponentMoveIsAnsweredWithOneLegalMove) {
  Position before = GamePosition;
  Lines lines = Issue("e2 e4");
  Lines moves = MoveLines(lines);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(Announcements(lines), moves);
  EXPECT_EQ(GameRecordCount, 1);
  EXPECT_EQ(EngineMoveCount, 1);
  ExpectLegalReply(before);
  EXPECT_EQ(GameRecord[1].opponentPiece, BlackPawn);
  EXPECT_EQ(moves[0], "move " + MoveToProtocolText(GameRecord[1].engineMove));
}

// Every kind of move text the game cannot play is refused by name, and nothing changes. (A pipe
// test checks one refusal end to end.)
TEST_F(GameLoopTest, IllegalMovesAreRefusedWithNothingChanged) {
  struct Case {
    const char* fen;  // empty: the start position
    const char* command;
    const char* answer;
  };
  const Case cases[] = {
      {"", "e2e5", "Illegal move: E2E5"},
      {"", "e2-e4", "Illegal move: E2-E4"},
      {"", "e2xe4", "Illegal move: E2XE4"},
      {"", "Nf3", "Illegal move: NF3"},
      {"", "e7e5", "Illegal move: E7E5"},  // the engine's pawn
      {"", "e1e2", "Illegal move: E1E2"},
      {"", "e1g1", "Illegal move: E1G1"},  // castling with the pieces still between
      {"", "zz", "Illegal move: ZZ"},
      // Files and ranks off the board.
      {"", "k1k3", "Illegal move: K1K3"},
      {"", "z1z3", "Illegal move: Z1Z3"},
      {"", "i2i4", "Illegal move: I2I4"},
      {"", "k0k1", "Illegal move: K0K1"},
      {"", "e1e0", "Illegal move: E1E0"},
      {"", "h9h7", "Illegal move: H9H7"},
      // Pseudo-legal but leaving the king attacked: the bishop is pinned.
      {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", "Illegal move: E2D3"},
      // Castling through an attacked square.
      {"k4r2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "Illegal move: E1G1"},
  };
  for (const Case& c : cases) {
    if (*c.fen) {
      StartGameFromFen(c.fen, false);
    } else {
      StartGame(false);
    }
    Position before = GamePosition;
    int historyCount = HistoryCount;
    EXPECT_EQ(Issue(c.command), Lines{c.answer}) << c.command;
    EXPECT_TRUE(SamePosition(GamePosition, before)) << c.command;
    EXPECT_EQ(HistoryCount, historyCount) << c.command;
    EXPECT_EQ(GameRecordCount, 0) << c.command;
    EXPECT_EQ(EngineMoveCount, 0) << c.command;
  }
}

// The dispatcher's own (Dutch) letters: D, T, L, P, and a queen without one. (The protocol's
// English letters are translated by the front end and have its flow test.)
TEST_F(GameLoopTest, DutchPromotionLetterChoosesThePiece) {
  struct Case {
    const char* command;
    PieceCode piece;  // the opponent's pieces are black-coded while the engine has Black
  };
  const Case cases[] = {{"e7e8", BlackQueen},
                        {"e7e8D", BlackQueen},
                        {"e7e8T", BlackRook},
                        {"e7e8L", BlackBishop},
                        {"e7e8P", BlackKnight}};
  for (const Case& c : cases) {
    StartGameFromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1", false);
    Lines lines = Issue(c.command);
    ASSERT_EQ(GameRecordCount, 1) << c.command;
    EXPECT_EQ(GameRecord[1].opponentMove.Promo, c.piece) << c.command;
    EXPECT_EQ(MoveLines(lines).size(), 1u) << c.command;
  }
}

TEST_F(GameLoopTest, SlashREmptiesTheHistoryAndMovesFirst) {
  StartGame(true);
  Position before = GamePosition;
  Lines lines = Issue("\\R");
  ASSERT_EQ(MoveLines(lines).size(), 1u);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_EQ(GameRecord[1].opponentPiece, Empty);
  ExpectLegalReply(before);
  // A NoMove is irreversible: only the positions since it remain.
  EXPECT_LE(HistoryCount, 2);
}

TEST_F(GameLoopTest, ForcedReplyIsPlayed) {
  EXPECT_EQ(Announcements(Issue("e2e4;e7e5")), Lines{"move e7e5"});
  EXPECT_EQ(Announcements(Issue("g1f3;b8c6")), Lines{"move b8c6"});
  // A reply that is no legal move is ignored and the engine chooses its own.
  Position before = GamePosition;
  Lines lines = Issue("f1c4;a7a1");
  ASSERT_EQ(MoveLines(lines).size(), 1u);
  ExpectLegalReply(before);
  // The engine with White: "/R;m" plays m.
  StartGame(true);
  EXPECT_EQ(Announcements(Issue("/R;d2d4")), Lines{"move d2d4"});
}

TEST_F(GameLoopTest, TakeBackRemovesTheLastPair) {
  Issue("e2e4;e7e5");
  Position afterFirst = GamePosition;
  int historyAfterFirst = HistoryCount;
  Issue("g1f3;b8c6");
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_TRUE(Issue("/B").empty());
  EXPECT_EQ(GameRecordCount, 1);
  EXPECT_TRUE(SamePosition(GamePosition, afterFirst));
  EXPECT_EQ(HistoryCount, historyAfterFirst);
  Issue("/B");
  EXPECT_TRUE(SamePosition(GamePosition, StartPosition));
  EXPECT_EQ(HistoryCount, 1);
}

TEST_F(GameLoopTest, RepetitionIsClaimedAfterTheThirdOccurrence) {
  const char* const pairs[] = {"g1f3;g8f6", "f3g1;f6g8", "g1f3;g8f6", "f3g1;f6g8"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Announcements(Issue(pairs[i])).size(), 1u) << i;
  }
  EXPECT_EQ(Announcements(Issue(pairs[3])), (Lines{"move f6g8", "1/2-1/2 {Draw by repetition}"}));
}

TEST_F(GameLoopTest, FiftyMovesAreClaimedAfterMoreThanHundredPositions) {
  // The engine's lone king against king and rook, the rook out of its reach.
  for (int filler : {98, 97}) {
    StartGameFromFen("k7/8/8/8/8/8/7R/4K3 w - - 0 1", false);
    Position elsewhere = EmptyBoard;
    for (int i = 0; i < filler; ++i) PushHistory(elsewhere, 5, 0);
    ReversibleCount = filler;
    Lines lines = Announcements(Issue("e1e2"));
    ASSERT_EQ(MoveLines(lines).size(), 1u);
    if (filler == 98) {
      EXPECT_EQ(HistoryCount, 101);
      EXPECT_EQ(lines.back(), "1/2-1/2 {Draw by 50 move rule}");
    } else {
      EXPECT_EQ(HistoryCount, 100);
      EXPECT_EQ(lines.size(), 1u);
    }
  }
}

TEST_F(GameLoopTest, StalemateIsAnnouncedAndNeverResigned) {
  StartGameFromFen("k7/3Q4/1K6/8/8/8/8/8 w - - 0 1", false);
  LastEngineScore = -5000;  // the engine was lost before
  EXPECT_EQ(Issue("d7c7"), Lines{"1/2-1/2 {Stalemate}"});
  EXPECT_EQ(GameRecord[1].engineMove, NoMove);
}

TEST_F(GameLoopTest, MatedEngineSendsNothing) {
  StartGameFromFen("k7/8/1K6/8/8/8/8/3Q4 w - - 0 1", false);
  EXPECT_TRUE(Issue("d1d8").empty());
}

TEST_F(GameLoopTest, MateIsAnnouncedAfterTheMatingMove) {
  StartGameFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true);
  EXPECT_EQ(Announcements(Issue("/R")), (Lines{"move a1a8", "1-0 {White mates}"}));
  StartGameFromFen("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", false);
  EXPECT_EQ(Announcements(Issue("/R")), (Lines{"move a8a1", "0-1 {Black mates}"}));
}

TEST_F(GameLoopTest, ResignsOnlyAfterTwoHopelessScores) {
  StartGameFromFen("8/8/8/6k1/8/8/8/QQ5K w - - 0 1", false);
  Lines first = Announcements(Issue("a1a2"));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].rfind("move ", 0), 0u);
  ASSERT_LT(LastEngineScore, -1100);
  EXPECT_EQ(Announcements(Issue("a2a1")), Lines{"1-0 {Black resigns}"});
}

TEST_F(GameLoopTest, StopByTimeStillPlaysTheBestMoveSoFar) {
  Issue("/H=49");
  Issue("/T=1");
  Position before = GamePosition;
  Lines lines = Issue("e2e4");
  ASSERT_EQ(MoveLines(lines).size(), 1u);
  EXPECT_TRUE(StopSearch);
  EXPECT_TRUE(StopByTime);
  EXPECT_LT(IterationDepth, 49);
  ExpectLegalReply(before);
}

TEST_F(GameLoopTest, QuestionMarkPlaysAtOnceAndOtherStopsDropOnlyTheReply) {
  struct Case {
    const char* input;
    bool moveSent;
  };
  const Case cases[] = {{"?\n", true},
                        {"force\n", false},
                        {"result 1-0\n", false},
                        {"go\n", false},
                        {"new\n", false}};
  for (const Case& c : cases) {
    StartGame(false);
    Issue("/H=49");
    Issue("/T=20");
    game_test::TypeAhead(c.input);
    Position before = GamePosition;
    Lines lines = Issue("e2e4");
    EXPECT_EQ(MoveLines(lines).size(), c.moveSent ? 1u : 0u) << c.input;
    if (c.moveSent) {
      EXPECT_EQ(GameRecordCount, 1);
      EXPECT_EQ(EngineMoveCount, 1);
      ExpectLegalReply(before);
      EXPECT_TRUE(InputLine.empty());
    } else {
      // The engine's reply is dropped, but the interface has played e2e4: the game holds it as a
      // pair without a reply (for "force" and "go" to rebuild from); the command waits for the
      // main loop.
      Position after = before;
      Move played = TextToMove("E2E4");
      FindUserMove(after, played);
      MakeMove(played, after);
      ASSERT_EQ(GameRecordCount, 1) << c.input;
      EXPECT_EQ(MoveToText(GameRecord[1].opponentMove), "E2-E4") << c.input;
      EXPECT_EQ(GameRecord[1].engineMove, NoMove) << c.input;
      EXPECT_EQ(EngineMoveCount, 0) << c.input;
      EXPECT_TRUE(SamePosition(GamePosition, after)) << c.input;
      EXPECT_EQ(HistoryCount, 1) << c.input;
      EXPECT_FALSE(InputLine.empty()) << c.input;
    }
    InputLine.clear();
  }
}

TEST_F(GameLoopTest, PonderingAnswersTheRealMoveAndStopsWithoutTrace) {
  PonderEnabled = true;
  MaxHorizon = 4;  // every search ends before its first look at the input
  game_test::TypeAhead("usermove a2a3\nnew\n");
  Lines lines = Issue("e2e4");
  // The reply to e2e4, then the reply to a2a3 (a ponder miss, or a hit played at once); the
  // ponder search after it is taken back when "new" arrives.
  ASSERT_EQ(MoveLines(lines).size(), 2u);
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_EQ(MoveToText(GameRecord[2].opponentMove), "A2-A3");
  EXPECT_EQ(NormaliseText(InputLine), "NEW");
  InputLine.clear();

  // The game is exactly the one the record rebuilds.
  Position game = GamePosition;
  int historyCount = HistoryCount;
  int reversibleCount = ReversibleCount;
  ReplayGame(GameRecordCount);
  EXPECT_TRUE(SamePosition(GamePosition, game));
  EXPECT_EQ(HistoryCount, historyCount);
  EXPECT_EQ(ReversibleCount, reversibleCount);
}

// Knight moves of both sides, back and forth: the game never ends by itself.
const char* const KnightShuffle[] = {"g1f3;g8f6", "f3g1;f6g8"};

// Pairs played one by one past the end of the record. (A game collected in force mode past the
// end of the force-mode list has the front end's tests.)
TEST_F(GameLoopTest, PairsPlayedPastTheRecordAndTakeBackStaysSafe) {
  MaxHorizon = 3;
  for (int pair = 1; pair <= GameRecordSize + 2; ++pair) Issue(KnightShuffle[(pair - 1) % 2]);
  ASSERT_EQ(GameRecordCount, GameRecordSize + 2);
  EXPECT_EQ(GameRecord[GameRecordSize].engineMove.To, 27);  // g8, stored mirrored

  // Two pairs past the record: nothing can be rebuilt, so nothing changes.
  Position before = GamePosition;
  TakeBack();
  EXPECT_EQ(GameRecordCount, GameRecordSize + 2);
  EXPECT_TRUE(SamePosition(GamePosition, before));

  // One pair past it: back to the last stored pair, rebuilt from the record.
  GameRecordCount = GameRecordSize + 1;
  TakeBack();
  EXPECT_EQ(GameRecordCount, GameRecordSize);
  EXPECT_TRUE(SamePosition(GamePosition, StartPosition));
  ReplayGame(GameRecordSize + 5);  // clamped to the pairs played
  EXPECT_TRUE(SamePosition(GamePosition, StartPosition));
}

}  // namespace
}  // namespace korvel
