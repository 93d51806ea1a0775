// The position readers: EPD/FEN lines and the engine's own position file read into a set-up
// record (real orientation), with nothing of the game touched. Whether a game can start from the
// record is the game's test (tests/game/set_up_game_test.cpp).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

class PositionTextTest : public PositionTest {
 protected:
  void TearDown() override {
    for (const std::string& name : files_) std::remove(name.c_str());
    PositionTest::TearDown();
  }

  // A position file in the working directory; the reader upper-cases the name it is given.
  std::string WriteFile(const std::string& text) {
    // CTest runs the tests of this fixture at once in one folder: each writes names of its own.
    const std::string name = std::string("korvel_reader_test_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(files_.size()) + ".txt";
    std::ofstream(name) << text;
    files_.push_back(name);
    return name;
  }

  std::vector<std::string> files_;
};

TEST_F(PositionTextTest, StartPositionFenGivesTheStartPositionWithKingSquares) {
  SetUpRecord record;
  ASSERT_TRUE(ParseEpd("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", record));
  EXPECT_TRUE(record.WhiteToMove);
  EXPECT_TRUE(SamePosition(record.Board, StartPosition));
  EXPECT_EQ(record.Board.CastleWhite, 3);
  EXPECT_EQ(record.Board.CastleBlack, 3);
  EXPECT_EQ(record.Board.KingWhite, 25);
  EXPECT_EQ(record.Board.KingBlack, 95);
  EXPECT_EQ(record.Board.Board[20], EdgeSentinel);
  EXPECT_EQ(record.Board.Board[99], EdgeSentinel);
}

TEST_F(PositionTextTest, TheReaderNeitherTurnsTheBoardNorTouchesTheGame) {
  EngineHasWhite = false;
  const Position before = GamePosition;
  SetUpRecord record;
  ASSERT_TRUE(ParseEpd("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", record));
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_TRUE(SamePosition(GamePosition, before));
  EXPECT_FALSE(record.WhiteToMove);
  EXPECT_EQ(record.Board.Board[55], WhitePawn);  // e4, real orientation
  EXPECT_EQ(record.Board.EpSquare, 0);           // no black pawn stands beside e4
}

TEST_F(PositionTextTest, FieldsAndOperationsOfTheTail) {
  struct Case {
    const char* line;
    int castleWhite, castleBlack, epSquare, halfMoveClock, moveNumber;
  } cases[] = {
      // Dashes set nothing; the clocks are read.
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 37 60", 0, 0, 0, 37, 60},
      // A best-move operation and everything after ";" are cut away ("id" letters too).
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - bm Nf3; id \"KQkq\";", 1, 2, 0, 0, 1},
      // Each letter counts once.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KKQQ - 0 1", 3, 0, 0, 0, 1},
      // Rights without the rook (or king) at home are dropped.
      {"4k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 2, 1, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 0, 3, 0, 0, 1},
      // The half-move clock counts at most 100.
      {"4k3/8/8/8/8/8/8/4K3 w - - 150 90", 0, 0, 0, 100, 90},
      // En passant: only the named square of a capturable pawn (f5, not d5).
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 3, 3, 66, 0, 3},
      // A named square without a pawn beside the one that passed sets nothing.
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 3", 3, 3, 0, 0, 3},
      // Black to move: the white pawn that passed d3 stands on d4 beside a black pawn.
      {"r3k2r/8/8/8/3Pp3/8/8/R3K2R b Kq d3 0 1", 1, 2, 54, 0, 1},
  };
  for (const Case& c : cases) {
    SetUpRecord record;
    ASSERT_TRUE(ParseEpd(c.line, record)) << c.line;
    EXPECT_EQ(record.Board.CastleWhite, c.castleWhite) << c.line;
    EXPECT_EQ(record.Board.CastleBlack, c.castleBlack) << c.line;
    EXPECT_EQ(record.Board.EpSquare, c.epSquare) << c.line;
    EXPECT_EQ(record.HalfMoveClock, c.halfMoveClock) << c.line;
    EXPECT_EQ(record.MoveNumber, c.moveNumber) << c.line;
  }
}

TEST_F(PositionTextTest, MalformedBoardTextsAndMissingSidesAreRefused) {
  const char* lines[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1",  // no side to move
      "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",    // nine squares in a rank
      "4k3/p8/8/8/8/8/8/4K3 w - - 0 1",                            // a skip past the h-file
      "4k3/44p/8/8/8/8/8/4K3 w - - 0 1",                           // a piece past the h-file
      "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1",                           // nine ranks
      "4k3/8/8/8/8/8/8/4K3/ w - - 0 1",                            // a ninth rank begun
      "",
  };
  for (const char* line : lines) {
    SetUpRecord record;
    EXPECT_FALSE(ParseEpd(line, record)) << line;
  }
  // Short ranks and unknown characters are passed over by the game's reader, but the board is
  // not exact, and the strict FEN reader of the tools refuses it.
  const char* loose[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRx w KQkq - 0 1",
  };
  for (const char* line : loose) {
    SetUpRecord record;
    EXPECT_TRUE(ParseEpd(line, record)) << line;
    EXPECT_FALSE(record.ExactBoard) << line;
    Position position;
    bool whiteCodedToMove = true;
    EXPECT_FALSE(ReadPerftFen(line, false, position, whiteCodedToMove)) << line;
  }
}

TEST_F(PositionTextTest, PositionFileReadsSquaresInTheOrientationOfTheirLine) {
  // The file names the engine's men with "1" and the engine is the side to move; the record is
  // the real board.
  struct Case {
    const char* text;
    bool whiteToMove;
    int engineKing, otherKing, enginePawn;  // real squares
  } cases[] = {
      {"WT=1\nK1=E1\nK2=E8\nB1=E2\nR1=0\nR2=0\n", true, 25, 95, 35},
      // The engine has Black: its king on e1 and pawn on e2 as Black sees the board.
      {"WT=0\nK1=E1\nK2=E8\nB1=E2\nR1=0\nR2=0\n", false, 25, 95, 35},
      // Squares read before "WT=0" stand as White sees the board.
      {"K1=E1\nK2=E8\nB1=E2\nR1=0\nR2=0\nWT=0\n", false, 95, 25, 85},
      // Comments, lines without "=" in third place and unknown keys are ignored.
      {"k1 = e1\n//K1=A1\n\\K1=A1\nK1A1\nX1=A1\nK2=E8\nB1=E2\nZZ=A1\nB1=I9\n", true, 25, 95, 35},
  };
  for (const Case& c : cases) {
    SetUpRecord record;
    ASSERT_TRUE(ParsePositionFile(WriteFile(c.text), record)) << c.text;
    EXPECT_EQ(record.WhiteToMove, c.whiteToMove) << c.text;
    const PieceCode mover = c.whiteToMove ? WhiteKing : BlackKing;
    const PieceCode other = c.whiteToMove ? BlackKing : WhiteKing;
    EXPECT_EQ(record.Board.Board[c.engineKing], mover) << c.text;
    EXPECT_EQ(record.Board.Board[c.otherKing], other) << c.text;
    EXPECT_EQ(record.Board.Board[c.enginePawn], c.whiteToMove ? WhitePawn : BlackPawn) << c.text;
    EXPECT_EQ(record.Board.CastleWhite, 0) << c.text;
    EXPECT_EQ(record.Board.CastleBlack, 0) << c.text;
    EXPECT_EQ(record.HalfMoveClock, 0) << c.text;
    EXPECT_EQ(record.MoveNumber, 1) << c.text;
  }
  EXPECT_TRUE(EngineHasWhite);  // the orientation in force is the game's, not the reader's
}

TEST_F(PositionTextTest, PositionFileRightsAndEnPassant) {
  const std::string pieces = "K1=E1\nT1=A1\nT1=H1\nK2=E8\nB1=D5\nB2=E5\n";
  struct Case {
    const char* extra;
    int castleWhite, castleBlack, epSquare;
  } cases[] = {
      {"R1=9\nR2=3\n", 3, 0, 0},                       // clamped to both rights; Black has no rooks
      {"R1=2\n", 2, 0, 0},       {"R1=A\n", 3, 0, 0},  // the character minus '0', kept within 3
      {"EP=E6\n", 0, 0, 65},  // the square passed over, as FEN names it: pawn arrived on e5
      {"EP=E5\n", 0, 0, 0},   // the arrival square itself is not a FEN en-passant square
      {"EP=D6\n", 0, 0, 0},   // no black pawn passed d6
  };
  for (const Case& c : cases) {
    SetUpRecord record;
    ASSERT_TRUE(ParsePositionFile(WriteFile(pieces + c.extra), record)) << c.extra;
    EXPECT_EQ(record.Board.CastleWhite, c.castleWhite) << c.extra;
    EXPECT_EQ(record.Board.CastleBlack, c.castleBlack) << c.extra;
    EXPECT_EQ(record.Board.EpSquare, c.epSquare) << c.extra;
  }
  SetUpRecord record;
  EXPECT_FALSE(ParsePositionFile("no_such_position_file.txt", record));
}

}  // namespace
}  // namespace korvel
