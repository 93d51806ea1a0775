// The position readers: EPD/FEN lines and the engine's own position file. Good texts set a game
// up in the orientation that gives the engine the side to move; hostile texts are refused and
// leave the game as it was.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

// Stands in for the game control's new game: records what the reader handed over.
int StartedGames = 0;
int StartedHalfMoveClock = -1;
void RecordStartedGame(const Position& position, int halfMoveClock) {
  ++StartedGames;
  StartedHalfMoveClock = halfMoveClock;
  GamePosition = position;
  GameStartPosition = position;
}

class ReaderTest : public PositionTest {
 protected:
  void SetUp() override {
    PositionTest::SetUp();
    StartSetUpGame = RecordStartedGame;
    StartedGames = 0;
    StartedHalfMoveClock = -1;
    LastSetUp = SetUpRecord{};
    GameStartPosition = StartPosition;
  }
  void TearDown() override {
    for (const std::string& name : files_) std::remove(name.c_str());
    PositionTest::TearDown();
  }

  // A position file in the working directory; the reader upper-cases the name it is given.
  std::string WriteFile(const std::string& text) {
    const std::string name = "korvel_reader_test_" + std::to_string(files_.size()) + ".txt";
    std::ofstream(name) << text;
    files_.push_back(name);
    return name;
  }

  // Reads the line and expects it refused with nothing changed.
  void ExpectRefused(const std::string& line) {
    const Position before = GamePosition;
    const bool orientation = EngineHasWhite;
    bool error = false;
    ReadEpd(line, error);
    EXPECT_TRUE(error) << line;
    EXPECT_EQ(StartedGames, 0) << line;
    EXPECT_EQ(std::memcmp(&before, &GamePosition, sizeof(Position)), 0) << line;
    EXPECT_EQ(EngineHasWhite, orientation) << line;
  }

  std::vector<std::string> files_;
};

TEST_F(ReaderTest, StartPositionFenGivesTheStartPositionWithKingSquares) {
  bool error = true;
  ReadEpd("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", error);
  ASSERT_FALSE(error);
  EXPECT_EQ(StartedGames, 1);
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_TRUE(SamePosition(GameStartPosition, StartPosition));
  EXPECT_EQ(GameStartPosition.CastleWhite, 3);
  EXPECT_EQ(GameStartPosition.CastleBlack, 3);
  EXPECT_EQ(GameStartPosition.KingWhite, 25);
  EXPECT_EQ(GameStartPosition.KingBlack, 95);
  EXPECT_EQ(GameStartPosition.Board[20], EdgeSentinel);
  EXPECT_EQ(GameStartPosition.Board[99], EdgeSentinel);
  EXPECT_TRUE(GameBeganFromSetUp());
}

TEST_F(ReaderTest, BlackToMoveIsStoredMirroredWithColoursSwapped) {
  bool error = true;
  ReadEpd("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_EQ(GameStartPosition.Board[65], BlackPawn);  // the real white pawn on e4
  EXPECT_EQ(GameStartPosition.Board[25], WhiteKing);  // the real black king on e8
  EXPECT_EQ(GameStartPosition.KingBlack, 95);
  EXPECT_EQ(GameStartPosition.EpSquare, 0);  // no black pawn stands beside e4
  EXPECT_EQ(GameStartPosition.CastleWhite, 3);
  EXPECT_EQ(GameStartPosition.CastleBlack, 3);
  // The record keeps the real board: the pawn on e4 is white there.
  EXPECT_EQ(LastSetUp.Board.Board[55], WhitePawn);
  EXPECT_FALSE(LastSetUp.WhiteToMove);
}

TEST_F(ReaderTest, FieldsAndOperationsOfTheTail) {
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
  };
  for (const Case& c : cases) {
    StartedGames = 0;
    bool error = true;
    ReadEpd(c.line, error);
    ASSERT_FALSE(error) << c.line;
    EXPECT_EQ(GameStartPosition.CastleWhite, c.castleWhite) << c.line;
    EXPECT_EQ(GameStartPosition.CastleBlack, c.castleBlack) << c.line;
    EXPECT_EQ(GameStartPosition.EpSquare, c.epSquare) << c.line;
    EXPECT_EQ(StartedHalfMoveClock, c.halfMoveClock) << c.line;
    EXPECT_EQ(LastSetUp.MoveNumber, c.moveNumber) << c.line;
  }
}

TEST_F(ReaderTest, BlackToMoveSwapsCastlingLettersAndMirrorsEnPassant) {
  bool error = true;
  ReadEpd("r3k2r/8/8/8/3Pp3/8/8/R3K2R b Kq d3 0 1", error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(EngineHasWhite);
  // "K" is the real white short right: the black-coded side now; "q" the engine's long right.
  EXPECT_EQ(GameStartPosition.CastleWhite, 2);
  EXPECT_EQ(GameStartPosition.CastleBlack, 1);
  // The real white pawn that just passed d3 stands on stored d5 (64), black-coded.
  EXPECT_EQ(GameStartPosition.EpSquare, 64);
}

TEST_F(ReaderTest, HostileLinesAreRefusedAndTheGameIsKept) {
  const char* lines[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1",  // no side to move
      "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",    // nine squares in a rank
      "4k3/p8/8/8/8/8/8/4K3 w - - 0 1",                            // a skip past the h-file
      "4k3/44p/8/8/8/8/8/4K3 w - - 0 1",                           // a piece past the h-file
      "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1",                           // nine ranks
      "4k3/8/8/8/8/8/8/4K3/ w - - 0 1",                            // a ninth rank begun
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
      "",
  };
  for (bool engineHasWhite : {true, false}) {
    EngineHasWhite = engineHasWhite;
    for (const char* line : lines) ExpectRefused(line);
  }
}

TEST_F(ReaderTest, NothingStartsWithoutTheGameControl) {
  StartSetUpGame = nullptr;
  ExpectRefused("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_FALSE(LastSetUp.Active);
}

TEST_F(ReaderTest, GameBeganFromSetUpFollowsTheOrientation) {
  bool error = true;
  ReadEpd("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", error);
  ASSERT_FALSE(error);
  EXPECT_TRUE(GameBeganFromSetUp());
  EngineHasWhite = false;  // the set-up position stored the other way round is another game
  EXPECT_FALSE(GameBeganFromSetUp());
  GameStartPosition = MirrorPosition(GameStartPosition);
  EXPECT_TRUE(GameBeganFromSetUp());
  GameStartPosition = StartPosition;
  EXPECT_FALSE(GameBeganFromSetUp());
}

TEST_F(ReaderTest, PositionFileReadsSquaresInTheOrientationOfTheirLine) {
  struct Case {
    const char* text;
    bool engineHasWhite;
    int whiteKing, blackKing, whitePawn;
  } cases[] = {
      {"WT=1\nK1=E1\nK2=E8\nB1=E2\nR1=0\nR2=0\n", true, 25, 95, 35},
      {"WT=0\nK1=E1\nK2=E8\nB1=E2\nR1=0\nR2=0\n", false, 95, 25, 85},
      {"K1=E1\nK2=E8\nB1=E2\nR1=0\nR2=0\nWT=0\n", false, 25, 95, 35},
      // Comments, lines without "=" in third place and unknown keys are ignored.
      {"k1 = e1\n//K1=A1\n\\K1=A1\nK1A1\nX1=A1\nK2=E8\nB1=E2\nZZ=A1\nB1=I9\n", true, 25, 95, 35},
  };
  for (const Case& c : cases) {
    EngineHasWhite = !c.engineHasWhite;
    bool error = true;
    ReadPositionFile(WriteFile(c.text), error);
    ASSERT_FALSE(error) << c.text;
    EXPECT_EQ(EngineHasWhite, c.engineHasWhite) << c.text;
    EXPECT_EQ(GameStartPosition.Board[c.whiteKing], WhiteKing) << c.text;
    EXPECT_EQ(GameStartPosition.Board[c.blackKing], BlackKing) << c.text;
    EXPECT_EQ(GameStartPosition.Board[c.whitePawn], WhitePawn) << c.text;
    EXPECT_EQ(GameStartPosition.CastleWhite, 0) << c.text;
    EXPECT_EQ(GameStartPosition.CastleBlack, 0) << c.text;
    EXPECT_EQ(StartedHalfMoveClock, 0) << c.text;
  }
}

TEST_F(ReaderTest, PositionFileRightsAndEnPassant) {
  const std::string pieces = "K1=E1\nT1=A1\nT1=H1\nK2=E8\nB1=D5\nB2=E5\n";
  struct Case {
    const char* extra;
    int castleWhite, castleBlack, epSquare;
  } cases[] = {
      {"R1=9\nR2=3\n", 3, 0, 0},  // clamped to both rights; Black has no rooks
      {"R1=2\n", 2, 0, 0},
      {"R1=A\n", 3, 0, 0},    // the design reads the character minus '0': kept within 3
      {"EP=E6\n", 0, 0, 65},  // the square passed over, as FEN names it: pawn arrived on e5
      {"EP=E5\n", 0, 0, 0},   // the arrival square itself is not a FEN en-passant square
      {"EP=D6\n", 0, 0, 0},   // no black pawn passed d6
  };
  for (const Case& c : cases) {
    bool error = true;
    ReadPositionFile(WriteFile(pieces + c.extra), error);
    ASSERT_FALSE(error) << c.extra;
    EXPECT_EQ(GameStartPosition.CastleWhite, c.castleWhite) << c.extra;
    EXPECT_EQ(GameStartPosition.CastleBlack, c.castleBlack) << c.extra;
    EXPECT_EQ(GameStartPosition.EpSquare, c.epSquare) << c.extra;
  }
}

TEST_F(ReaderTest, PositionFileErrorsKeepTheGameAndTheOrientation) {
  const std::string files[] = {
      "no_such_position_file.txt",
      WriteFile("WT=0\nK1=E1\nK1=D1\nK2=E8\n"),  // two white-coded kings
      WriteFile("K1=E1\nK2=E8\nB1=D7\n"),        // the side not to move in check from a pawn
      WriteFile("K1=E1\nK2=E8\nB1=A8\n"),        // a pawn on the last rank
  };
  for (const std::string& name : files) {
    EngineHasWhite = true;
    const Position before = GamePosition;
    bool error = false;
    ReadPositionFile(name, error);
    EXPECT_TRUE(error) << name;
    EXPECT_TRUE(EngineHasWhite) << name;
    EXPECT_EQ(StartedGames, 0) << name;
    EXPECT_EQ(std::memcmp(&before, &GamePosition, sizeof(Position)), 0) << name;
  }
}

}  // namespace
}  // namespace korvel
