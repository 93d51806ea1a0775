// Games from a set-up position: the readers' texts become a new game with the engine as the side
// to move; positions the engine cannot play are refused with the game and the orientation kept;
// the record of the set-up position follows the game's orientation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "game/game.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

class SetUpGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_test::StartGame(true);
    LastSetUp = SetUpRecord{};
    LastSetUpActive = false;
  }
  void TearDown() override {
    std::remove(fileName_.c_str());
    EngineHasWhite = true;
  }

  // Reads the line and expects it refused with the game and the orientation as they were.
  void ExpectRefused(const std::string& line) {
    const Position before = GamePosition;
    const bool orientation = EngineHasWhite;
    bool error = false;
    ReadEpd(line, error);
    EXPECT_TRUE(error) << line;
    EXPECT_FALSE(LastSetUpActive) << line;
    EXPECT_EQ(std::memcmp(&before, &GamePosition, sizeof(Position)), 0) << line;
    EXPECT_EQ(EngineHasWhite, orientation) << line;
  }

  std::string fileName_ = "korvel_set_up_game_test.txt";
};

TEST_F(SetUpGameTest, BlackToMoveIsStoredMirroredWithColoursSwapped) {
  bool error = true;
  ReadEpd("r3k2r/8/8/8/3Pp3/8/8/R3K2R b Kq d3 12 40", error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_EQ(GameStartPosition.Board[64], BlackPawn);  // the real white pawn on d4 (stored d5)
  EXPECT_EQ(GameStartPosition.Board[65], WhitePawn);  // the real black pawn on e4
  EXPECT_EQ(GameStartPosition.Board[25], WhiteKing);  // the real black king on e8
  EXPECT_EQ(GameStartPosition.KingBlack, 95);
  // "K" is the real white short right: the black-coded side now; "q" the engine's long right.
  EXPECT_EQ(GameStartPosition.CastleWhite, 2);
  EXPECT_EQ(GameStartPosition.CastleBlack, 1);
  EXPECT_EQ(GameStartPosition.EpSquare, 64);
  EXPECT_TRUE(SamePosition(GamePosition, GameStartPosition));
  // The half-move clock seeds the fifty-move count; the move number the engine's moves so far
  // (Black has made 39 at move 40).
  EXPECT_EQ(ReversibleCount, 12);
  EXPECT_EQ(EngineMoveCount, 39);
  // The record keeps the real board.
  EXPECT_TRUE(LastSetUpActive);
  EXPECT_EQ(LastSetUp.Board.Board[54], WhitePawn);
  EXPECT_FALSE(LastSetUp.WhiteToMove);
  EXPECT_EQ(LastSetUp.MoveNumber, 40);
}

TEST_F(SetUpGameTest, PositionsTheEngineCannotPlayAreRefusedAndTheGameIsKept) {
  const char* lines[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1",  // no side to move
      "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",    // nine squares in a rank
      "8/8/8/8/8/8/8/4K3 w - - 0 1",                               // no black king
      "4k3/8/8/8/8/8/8/8 b - - 0 1",                               // no white king
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                            // two white kings
      "4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1",                     // nine black pawns
      "4k3/8/8/8/8/N7/PPPPPPPP/NNNNKNNN b - - 0 1",                // seventeen white men
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                            // a pawn on the last rank
      "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",                            // a pawn on the first rank
      "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",                           // Black, not to move, in check
      "4k3/8/8/8/8/8/8/4r1K1 b - - 0 1",                           // White, not to move, in check
      "8/8/8/8/8/8/3kK3/8 w - - 0 1",                              // kings side by side
  };
  for (bool engineHasWhite : {true, false}) {
    EngineHasWhite = engineHasWhite;
    for (const char* line : lines) ExpectRefused(line);
  }
}

TEST_F(SetUpGameTest, GameBeganFromSetUpFollowsTheOrientation) {
  bool error = true;
  ReadEpd("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", error);
  ASSERT_FALSE(error);
  EXPECT_TRUE(GameBeganFromSetUp());
  EngineHasWhite = false;  // the set-up position stored the other way round is another game
  EXPECT_FALSE(GameBeganFromSetUp());
  RestartFromSetUp(false);
  EXPECT_TRUE(GameBeganFromSetUp());
  EXPECT_EQ(GameStartPosition.Board[85], BlackPawn);  // the real e2 pawn, mirrored
  GameStartPosition = StartPosition;
  EXPECT_FALSE(GameBeganFromSetUp());
}

TEST_F(SetUpGameTest, PositionFilesStartTheGameOrAreRefusedWithTheOrientationKept) {
  std::ofstream(fileName_) << "WT=0\nK1=E1\nK2=E8\nB1=E2\n";
  bool error = true;
  ReadPositionFile(fileName_, error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_EQ(GameStartPosition.Board[95], WhiteKing);  // the file's squares as Black sees them
  EXPECT_EQ(GameStartPosition.KingWhite, 95);

  const char* refused[] = {
      "WT=0\nK1=E1\nK1=D1\nK2=E8\n",  // two kings of the engine
      "K1=E1\nK2=E8\nB1=D7\n",        // the side not to move in check from a pawn
      "K1=E1\nK2=E8\nB1=A8\n",        // a pawn on the last rank
  };
  for (const char* text : refused) {
    std::ofstream(fileName_) << text;
    EngineHasWhite = true;
    const Position before = GamePosition;
    ReadPositionFile(fileName_, error);
    EXPECT_TRUE(error) << text;
    EXPECT_TRUE(EngineHasWhite) << text;
    EXPECT_EQ(std::memcmp(&before, &GamePosition, sizeof(Position)), 0) << text;
  }
  ReadPositionFile("no_such_position_file.txt", error);
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace korvel
