// Make-move with its special cases, and playing move texts on the game position.
#include <cstring>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using MakeMoveTest = PositionTest;

// Compares every byte of the two positions, so king squares, castling rights, the en passant
// square and the border squares count as well as the pieces. SamePosition would let a wrong king
// square through.
bool SameBytes(const Position& a, const Position& b) {
  return std::memcmp(&a, &b, sizeof(Position)) == 0;
}

// Each case sets up its own position, plays one move on it and checks the listed squares, then
// both sides' rights, the en passant square and both king squares. Squares that a case does not
// list go unchecked.
TEST_F(MakeMoveTest, SpecialCases) {
  // The board is ten squares wide with a border: the tens digit is the rank plus one and the units
  // digit the file. So a1 is 21, e4 is 55 and h8 is 98.
  struct Square {
    int index;
    PieceCode code;
  };
  struct Case {
    const char* fen;
    // From, to, kind and, for a promotion, the new piece's code. The table uses kind 10 for quiet
    // moves, 30 for castling, 40 for en passant and 60 for captures. MakeMove goes by the kind it
    // is given: rook 28 to 98 leaves Black's rights at 2 as a capture, but at 3 when entered as
    // quiet.
    Move move;
    // En passant cases must list three squares, because the captured pawn is not on the target.
    // White's e5 to d6 (65 to 74) clears 64, ten below the target; Black's d4 to e3 (54 to 45)
    // clears 55, ten above it.
    std::vector<Square> squares;  // codes expected after the move
    // Rights are 1 for short, 2 for long and 3 for both. The en passant square is where the
    // double-stepping pawn arrived, not the square it passed, and is 0 unless an enemy pawn stands
    // beside it: after e2-e4 it is 55 with a black pawn on d4, and 0 without one.
    int castleWhite, castleBlack, epSquare, kingWhite, kingBlack;
    const char* why;
  } cases[] = {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -",
       M(35, 55, 10),
       {{55, 37}, {35, 0}},
       0,
       0,
       55,
       25,
       95,
       "double step beside an enemy pawn"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -",
       M(35, 55, 10),
       {{55, 37}},
       0,
       0,
       0,
       25,
       95,
       "double step with nobody to take it"},
      {"4k3/8/8/8/8/3p4/4P3/4K3 w - -",
       M(35, 45, 10),
       {{45, 37}},
       0,
       0,
       0,
       25,
       95,
       "single step beside an enemy pawn"},
      {"4k3/4p3/8/5P2/8/8/8/4K3 b - -",
       M(85, 65, 10),
       {{65, 38}},
       0,
       0,
       65,
       25,
       95,
       "black double step"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -",
       M(65, 74, 40),
       {{74, 37}, {64, 0}, {65, 0}},
       0,
       0,
       0,
       25,
       95,
       "white takes en passant"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - -",
       M(54, 45, 40),
       {{45, 38}, {55, 0}, {54, 0}},
       0,
       0,
       0,
       25,
       95,
       "black takes en passant"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
       M(25, 27, 30),
       {{26, 17}, {27, 25}, {28, 0}, {25, 0}},
       0,
       3,
       0,
       27,
       95,
       "white short castling"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
       M(25, 23, 30),
       {{24, 17}, {23, 25}, {21, 0}},
       0,
       3,
       0,
       23,
       95,
       "white long castling"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
       M(95, 97, 30),
       {{96, 18}, {97, 26}, {98, 0}},
       3,
       0,
       0,
       25,
       97,
       "black short castling"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
       M(95, 93, 30),
       {{94, 18}, {93, 26}, {91, 0}},
       3,
       0,
       0,
       25,
       93,
       "black long castling"},
      {"r3k2r/8/8/8/8/8/8/4K2R w Kkq -",
       M(28, 98, 60),
       {{98, 17}},
       0,
       2,
       0,
       25,
       95,
       "capture on h8 takes the short right"},
      {"r3k2r/8/8/8/8/8/8/4K2R w Kkq -",
       M(28, 98, 10),
       {{98, 17}},
       0,
       3,
       0,
       25,
       95,
       "the same entered as quiet keeps it"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
       M(21, 91, 60),
       {{91, 17}},
       1,
       1,
       0,
       25,
       95,
       "rook takes rook on a8"},
      {"r3k3/8/8/8/8/8/8/R3K2R b KQq -",
       M(91, 21, 60),
       {{21, 18}},
       1,
       0,
       0,
       25,
       95,
       "black rook takes on a1"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -",
       M(21, 31, 10),
       {{31, 17}},
       1,
       0,
       0,
       25,
       95,
       "rook leaves a1"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -",
       M(28, 38, 10),
       {{38, 17}},
       2,
       0,
       0,
       25,
       95,
       "rook leaves h1"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -",
       M(91, 81, 10),
       {{81, 18}},
       0,
       1,
       0,
       25,
       95,
       "rook leaves a8"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -",
       M(98, 88, 10),
       {{88, 18}},
       0,
       2,
       0,
       25,
       95,
       "rook leaves h8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
       M(25, 35, 10),
       {{35, 25}},
       0,
       3,
       0,
       35,
       95,
       "king step drops both rights"},
      {"4k3/P7/8/8/8/8/8/4K3 w - -",
       M(81, 91, 10, 21),
       {{91, 21}, {81, 0}},
       0,
       0,
       0,
       25,
       95,
       "promotion"},
      {"4k3/8/8/8/8/8/p7/1N2K3 b - -",
       M(31, 22, 60, 14),
       {{22, 14}},
       0,
       0,
       0,
       25,
       95,
       "capturing underpromotion"},
  };
  for (const Case& c : cases) {
    Position position = Fen(c.fen);
    MakeMove(c.move, position);
    for (const Square& square : c.squares) {
      EXPECT_EQ(position.Board[square.index], square.code) << c.why << " on " << square.index;
    }
    EXPECT_EQ(position.CastleWhite, c.castleWhite) << c.why;
    EXPECT_EQ(position.CastleBlack, c.castleBlack) << c.why;
    EXPECT_EQ(position.EpSquare, c.epSquare) << c.why;
    // The king squares are stored apart from the board and must follow the king on plain steps and
    // castling alike: king 25 to 35 expects 35 here, and short castling expects 27.
    EXPECT_EQ(position.KingWhite, c.kingWhite) << c.why;
    EXPECT_EQ(position.KingBlack, c.kingBlack) << c.why;
  }
}

// A move without a kind still ends the chance to take en passant, but moves no piece and keeps all
// castling rights.
TEST_F(MakeMoveTest, NoMoveOnlyClearsTheEnPassantSquare) {
  Position position = Fen("r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3");
  // Without an en passant square to clear, the comparison below would pass even if MakeMove did
  // nothing. The black pawn on d4, beside e4, is what makes the named square count.
  ASSERT_EQ(position.EpSquare, 55);
  Position expected = position;
  expected.EpSquare = 0;
  MakeMove(NoMove, position);
  EXPECT_TRUE(SameBytes(position, expected));
  // Real squares with KindNone must be ignored too. Here e2 is empty and e4 holds a white pawn, so
  // carrying the move out would disturb the board.
  MakeMove(M(35, 55, KindNone), position);
  EXPECT_TRUE(SameBytes(position, expected));
}

TEST_F(MakeMoveTest, AMoveOffTheBoardChangesNothingButTheEnPassantSquare) {
  Position position = Fen("4k3/8/8/8/8/8/4P3/4K3 w - -");
  const Position before = position;
  // Index 200 fits the move's unsigned byte but lies past the 120 board squares, so it must be
  // rejected before anything is written. The next move fails at the other end, as 0 is a border
  // index.
  MakeMove(M(35, 200, KindQuiet), position);
  MakeMove(M(0, 55, KindCapture), position);
  // The position starts with no en passant square, so clearing it leaves no trace and all bytes
  // can be compared.
  EXPECT_TRUE(SameBytes(position, before));
}

// The text is read as four characters a move, in either letter case and with spaces allowed
// between moves. The moves are played one after the other on GamePosition.
TEST_F(MakeMoveTest, ApplyMoveTextPlaysOnTheGamePosition) {
  bool error = true;
  ApplyMoveText("e2e4 e7e5", error);
  EXPECT_FALSE(error);
  // Only four squares may differ from the start. Neither double step lands beside an enemy pawn,
  // so the en passant square stays 0.
  Position expected = StartPosition;
  expected.Board[55] = WhitePawn;
  expected.Board[35] = Empty;
  expected.Board[65] = BlackPawn;
  expected.Board[85] = Empty;
  EXPECT_TRUE(SameBytes(GamePosition, expected));

  // Each call plays on from the current game, so the position is put back before the next text.
  GamePosition = StartPosition;
  ApplyMoveText("E2E5", error);  // no legality check
  EXPECT_FALSE(error);
  EXPECT_EQ(GamePosition.Board[65], WhitePawn);

  GamePosition = StartPosition;
  ApplyMoveText("E2E4E7", error);  // the leftover characters are ignored
  EXPECT_FALSE(error);
  EXPECT_EQ(GamePosition.Board[55], WhitePawn);
  EXPECT_EQ(GamePosition.Board[85], BlackPawn);
}

// A text is played completely or not at all. In E2E4E3E4 the first move is fine, but the second
// starts from the empty e3, so the e4 pawn must not remain either. The other texts name an empty
// start square, or a file or rank that is not on the board.
TEST_F(MakeMoveTest, ApplyMoveTextLeavesTheGameUntouchedOnAnError) {
  for (const char* text : {"E3E4", "E2E4E3E4", "Z9E4", "E2E4K7K5", "E2E4E7E9"}) {
    GamePosition = StartPosition;
    bool error = false;
    ApplyMoveText(text, error);
    EXPECT_TRUE(error) << text;
    EXPECT_TRUE(SameBytes(GamePosition, StartPosition)) << text;
  }
}

// Typed text carries neither kind nor promotion piece, so both are worked out from the board. The
// en passant cases have no en passant square in their FEN: a pawn going diagonally to an empty
// square is enough.
TEST_F(MakeMoveTest, ApplyMoveTextGuessesTheKinds) {
  struct Case {
    const char* fen;
    const char* text;
    std::vector<std::pair<int, PieceCode>> squares;
    const char* why;
  } cases[] = {
      {"4k3/4P3/8/8/8/8/8/4K3 w - -", "E7E8", {{95, WhiteQueen}}, "promotes to a queen"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - -", "E7D8", {{94, WhiteQueen}}, "promotes while taking"},
      {"4k3/8/8/8/8/8/4p3/K7 w - -", "E2E1", {{25, BlackQueen}}, "black promotes on rank 1"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "E5D6", {{74, WhitePawn}, {64, Empty}}, "en passant"},
      {"4k3/8/8/8/3pP3/8/8/4K3 w - -", "D4E3", {{45, BlackPawn}, {55, Empty}}, "en passant"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
       "E1G1E8C8",
       {{26, WhiteRook},
        {27, WhiteKing},
        {28, Empty},
        {94, BlackRook},
        {93, BlackKing},
        {91, Empty}},
       "castling both ways"},
  };
  for (const Case& c : cases) {
    GamePosition = Fen(c.fen);
    bool error = true;
    ApplyMoveText(c.text, error);
    EXPECT_FALSE(error) << c.why;
    for (const auto& [square, code] : c.squares) {
      EXPECT_EQ(GamePosition.Board[square], code) << c.why << " on " << square;
    }
  }
}

// With Black as the engine's side, typed squares are turned over by rank before use and the file
// stays. E2 becomes 85 and E4 becomes 65.
TEST_F(MakeMoveTest, ApplyMoveTextReadsRealSquaresWhenTheEngineHasBlack) {
  EngineHasWhite = false;
  GamePosition = StartPosition;  // reads the same in both orientations
  bool error = true;
  ApplyMoveText("E2E4", error);
  EXPECT_FALSE(error);
  // The real white pawns are black-coded and stand on the high ranks.
  EXPECT_EQ(GamePosition.Board[65], BlackPawn);
  EXPECT_EQ(GamePosition.Board[85], Empty);
}

}  // namespace
}  // namespace korvel
