// The opponent's raw move list, its two passes and the completion of typed moves.
#include <vector>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using OpponentMovesTest = PositionTest;

// Drains the capture pass into a vector, without the marker that ends it. The pass moves
// list.Cursor down as it goes, so a caller who wants another pass over the same list must save the
// cursor first and put it back.
std::vector<Move> Captures(const Position& position, RawMoveList& list) {
  std::vector<Move> moves;
  for (Move m = NextCapture(position, list); m.Kind != KindListStart;
       m = NextCapture(position, list)) {
    moves.push_back(m);
  }
  return moves;
}

// The quiet counterpart of Captures. It uses up the cursor in the same way.
std::vector<Move> Quiets(const Position& position, RawMoveList& list) {
  std::vector<Move> moves;
  for (Move m = NextQuiet(position, list); m.Kind != KindListStart; m = NextQuiet(position, list)) {
    moves.push_back(m);
  }
  return moves;
}

// FindUserMove rewrites the move in place, filling in kind and promotion, or turns it into NoMove
// when it finds no match. The quiet kind passed in is only a starting value.
Move Find(const Position& position, int from, int to) {
  Move move = M(from, to, KindQuiet);
  FindUserMove(position, move);
  return move;
}

// A sliding piece gets one entry per direction, with the square where the ray stops as To and the
// step as Kind. The rook on 91 going by -10 stops at the pawn on 71; going by -1 it runs to the
// border at 90. King steps are stored one by one, and those off the board still take a slot as
// NoMove.
TEST_F(OpponentMovesTest, RawListHoldsOneEntryPerRayAndEightStepWords) {
  // Black rook a8, black king h8, white pawn a6, white king e1.
  const Position position =
      Board({{91, BlackRook}, {98, BlackKing}, {71, WhitePawn}, {25, WhiteKing}});
  RawMoveList list;
  GenerateOpponentMoves(position, true, list);
  const std::vector<Move> expected = {ListStartMove,
                                      M(91, 71, -10),
                                      M(91, 90, -1),
                                      M(91, 98, 1),
                                      M(91, 101, 10),  // blocked rays too
                                      NoMove,
                                      NoMove,
                                      NoMove,
                                      NoMove,
                                      NoMove,  // king steps off the board
                                      M(98, 88, KindStepTarget),
                                      M(98, 87, KindStepTarget),
                                      M(98, 97, KindStepTarget)};
  // Cursor is the index of the last entry, not a count: 13 entries, with the start marker at index
  // 0, give 12. A mismatch stops the test before the loop compares unfilled entries.
  ASSERT_EQ(list.Cursor, int(expected.size()) - 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list.Entries[i], expected[i]) << i;
}

TEST_F(OpponentMovesTest, PassesRunFromTheLastEntryBackAndRaysFromTheFarEnd) {
  const Position position =
      Board({{91, BlackRook}, {98, BlackKing}, {71, WhitePawn}, {25, WhiteKing}});
  RawMoveList list;
  GenerateOpponentMoves(position, true, list);
  // Both passes walk the cursor down to the marker, so the top is kept to run the second pass over
  // the same list.
  const int top = list.Cursor;
  // The ray by +1 ends on Black's own king at 98, which must not be reported as a capture.
  EXPECT_EQ(Captures(position, list), std::vector<Move>{M(91, 71, KindCapture)});
  list.Cursor = top;
  // Read backwards, the list gives the king's steps first: 97, 87, 88. The rook's ray by +1 then
  // runs from 97 in to 92, since its end 98 is occupied. The ray by -10 ends on the pawn at 71 and
  // leaves only 81. The other two rays reach no free square.
  const std::vector<Move> quiets = {
      M(98, 97, KindQuiet), M(98, 87, KindQuiet), M(98, 88, KindQuiet), M(91, 97, KindQuiet),
      M(91, 96, KindQuiet), M(91, 95, KindQuiet), M(91, 94, KindQuiet), M(91, 93, KindQuiet),
      M(91, 92, KindQuiet), M(91, 81, KindQuiet)};
  EXPECT_EQ(Quiets(position, list), quiets);
  // Once over, the quiet pass keeps answering with the marker.
  EXPECT_EQ(NextQuiet(position, list), ListStartMove);
  EXPECT_EQ(NextQuiet(position, list), ListStartMove);
}

TEST_F(OpponentMovesTest, PromotionsComeQueenFirst) {
  // Black pawn b2 can push to b1 or take the rook on a1.
  const Position position =
      Board({{32, BlackPawn}, {21, WhiteRook}, {95, BlackKing}, {28, WhiteKing}});
  RawMoveList list;
  GenerateOpponentMoves(position, true, list);
  const int top = list.Cursor;
  EXPECT_EQ(Captures(position, list),
            (std::vector<Move>{M(32, 21, KindCapture, 22), M(32, 21, KindCapture, 18),
                               M(32, 21, KindCapture, 10), M(32, 21, KindCapture, 14)}));
  list.Cursor = top;
  const std::vector<Move> quiets = Quiets(position, list);
  // The king's entries lie after the pawn's, so the backward pass yields the pushes last. Stepping
  // back four from the end is valid because the king on e8 alone has five quiet moves.
  const std::vector<Move> pushes(quiets.end() - 4, quiets.end());
  EXPECT_EQ(pushes, (std::vector<Move>{M(32, 22, KindQuiet, 22), M(32, 22, KindQuiet, 18),
                                       M(32, 22, KindQuiet, 10), M(32, 22, KindQuiet, 14)}));
}

TEST_F(OpponentMovesTest, CapturesOnlyListLeavesOutPushesCastlingAndEnPassant) {
  Position position = Fen("r3k2r/8/8/8/3pP3/8/1p6/R3K2R b kq e3");
  // Makes sure en passant was really available, so that its absence from the list means something.
  // Castling on both sides and the push b2-b1 are open here as well.
  ASSERT_EQ(position.EpSquare, 55);
  RawMoveList list;
  GenerateOpponentMoves(position, false, list);
  // Entry 0 is the start marker, so the entries proper begin at 1.
  for (int i = 1; i <= list.Cursor; ++i) {
    const Move& entry = list.Entries[i];
    EXPECT_NE(entry.Kind, KindSpecial) << entry;
    if (entry.Kind == KindPawnTarget) {
      // A push goes straight down one rank, from 32 to 22 for instance. Pawn entries that change
      // file are captures and may stay.
      EXPECT_NE(entry.To, entry.From - 10) << entry;
    }
  }
  // The pawn capture onto the first rank is still there, as four promotions.
  int promotions = 0;
  // Each comparison adds 0 or 1. The pawn on 32 can take only on a1, as c1 is empty, and that
  // single capture is stored as four entries, one for each promotion piece.
  for (int i = 1; i <= list.Cursor; ++i) promotions += list.Entries[i].From == 32;
  EXPECT_EQ(promotions, 4);
}

// A typed move is completed from what the black-coded side could play, without testing whether its
// king is attacked. En passant needs the stored square: d4 to e3 is found with e3 in the FEN and
// refused without it, whereas ApplyMoveText plays it from the board alone.
TEST_F(OpponentMovesTest, FindUserMoveCompletesTypedMoves) {
  struct Case {
    const char* fen;
    int from, to;
    // The complete move, with its kind and any promotion, or NoMove when the typed squares must be
    // refused. A promotion is completed as a queen.
    Move expected;
    const char* why;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 85, 65, M(85, 65, KindQuiet),
       "double step"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 84, 64, M(84, 64, KindQuiet),
       "double step"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 97, 76, M(97, 76, KindQuiet),
       "knight"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 85, 55, NoMove, "three squares"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 35, 55, NoMove, "white's pawn"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 95, 97, NoMove, "blocked castling"},
      {"4k3/8/8/8/8/8/1p6/4K3 b - -", 32, 22, M(32, 22, KindQuiet, BlackQueen), "promotion"},
      {"4k3/8/8/8/8/8/1p6/2N1K3 b - -", 32, 23, M(32, 23, KindCapture, BlackQueen),
       "capturing promotion"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", 95, 97, M(95, 97, KindCastle), "short castling"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", 95, 93, M(95, 93, KindCastle), "long castling"},
      {"rn2k2r/8/8/8/8/8/8/4K3 b kq -", 95, 93, NoMove, "b8 occupied"},
      {"rn2k2r/8/8/8/8/8/8/4K3 b kq -", 95, 97, M(95, 97, KindCastle), "short still free"},
      {"r3k2r/8/8/8/8/8/8/4K3 b k -", 95, 93, NoMove, "no long right"},
      {"r3k2r/8/8/8/8/8/8/4K3 b q -", 95, 97, NoMove, "no short right"},
      {"r3k2r/8/8/8/8/5Q2/8/4K3 b kq -", 95, 97, M(95, 97, KindCastle),
       "attacked squares are not tested here"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3", 54, 45, M(54, 45, KindEnPassant), "en passant"},
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3", 56, 45, M(56, 45, KindEnPassant), "en passant"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - -", 54, 45, NoMove, "no double step"},
      {"r3k3/8/8/8/8/8/8/4K3 b - -", 91, 81, M(91, 81, KindQuiet), "rook along the file"},
      {"r3k3/8/P7/8/8/8/8/4K3 b - -", 91, 71, M(91, 71, KindCapture), "rook takes"},
      {"r3k3/8/P7/8/8/8/8/4K3 b - -", 91, 81, M(91, 81, KindQuiet), "rook short of the piece"},
      {"r3k3/8/p7/8/8/8/8/4K3 b - -", 91, 71, NoMove, "own piece"},
      {"r3k3/8/P7/8/8/8/8/4K3 b - -", 91, 61, NoMove, "beyond the piece"},
      {"4k3/8/8/8/8/8/8/n3K3 b - -", 21, 42, M(21, 42, KindQuiet), "knight"},
      {"4k3/8/8/8/8/1P6/8/n3K3 b - -", 21, 42, M(21, 42, KindCapture), "knight takes"},
      {"4k3/8/8/8/8/1p6/8/n3K3 b - -", 21, 42, NoMove, "knight on own piece"},
      {"4k3/8/8/8/8/8/8/4K3 b - -", 95, 96, M(95, 96, KindQuiet), "king"},
      {"4k3/8/8/8/8/8/8/4K3 b - -", 95, 105, NoMove, "off the board"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(Fen(c.fen), c.from, c.to), c.expected) << c.fen << ": " << c.why;
  }
}

TEST_F(OpponentMovesTest, ACrowdedBoardDoesNotOverflowTheList) {
  // Far more entries than any game position produces: the list keeps what fits.
  Position position = EmptyBoard;
  // Even tens digits are ranks 1, 3, 5 and 7, which makes 32 queens. The white king replaces the
  // one on a1, and the remaining 31 queens with eight rays each ask for 248 entries.
  for (int square = 21; square <= 98; ++square) {
    if (IsPlayingSquare(square) && (square / 10) % 2 == 0) position.Board[square] = BlackQueen;
  }
  position.Board[21] = WhiteKing;
  RawMoveList list;
  GenerateOpponentMoves(position, true, list);
  // The list is filled to its last slot and no further; entries beyond that are dropped.
  EXPECT_EQ(list.Cursor, RawListSize - 1);
  int count = 0;
  // A pass over a full list must still come back to the marker at entry 0, or this loop would not
  // end.
  for (Move m = NextCapture(position, list); m.Kind != KindListStart;
       m = NextCapture(position, list)) {
    ++count;
  }
  // The king on a1 is the only white piece, so every capture counted here lands on it.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace korvel
