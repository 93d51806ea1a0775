// Attack tests: which pieces count, where rays stop, and the cheaper-attacker and new-threat
// questions of the search.
#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using AttacksTest = PositionTest;

// Every position has White to move, including the rows that ask about black attackers, so the
// answer must follow the byWhite argument and not the side to move.
TEST_F(AttacksTest, IsAttackedByEachKindOfPiece) {
  struct Case {
    const char* fen;
    const char* square;
    // byWhite picks the attacking side; the piece standing on the asked square, if there is one,
    // may be of either colour.
    bool byWhite, expected;
  } cases[] = {
      // Pawns take forwards only.
      {"4k3/8/8/8/3P4/8/8/4K3 w - -", "e5", true, true},
      {"4k3/8/8/8/3P4/8/8/4K3 w - -", "c5", true, true},
      {"4k3/8/8/8/3P4/8/8/4K3 w - -", "d5", true, false},
      {"4k3/8/8/8/3P4/8/8/4K3 w - -", "e3", true, false},
      {"4k3/8/8/3p4/8/8/8/4K3 w - -", "e4", false, true},
      {"4k3/8/8/3p4/8/8/8/4K3 w - -", "e6", false, false},
      // Knights and kings.
      {"4k3/8/8/8/8/8/8/4K1N1 w - -", "f3", true, true},
      {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g3", true, false},
      {"4k3/8/8/8/8/8/8/4K1N1 w - -", "h3", true, true},
      {"4k3/8/8/8/8/8/8/4K1N1 w - -", "e3", true, false},
      {"4k3/8/8/8/8/8/8/n3K3 w - -", "b3", false, true},
      // Rays stop at the first piece of either colour.
      {"4k3/8/8/8/8/4B3/8/4R1K1 w - -", "e2", true, true},
      {"4k3/8/8/8/8/4B3/8/4R1K1 w - -", "e5", true, false},
      {"4k3/8/8/8/8/4p3/8/4R1K1 w - -", "e3", true, true},
      {"4k3/8/8/8/8/4p3/8/4R1K1 w - -", "e4", true, false},
      {"4k3/8/8/8/8/8/8/Q5K1 w - -", "h8", true, true},
      {"4k3/8/8/8/8/8/8/Q5K1 w - -", "a8", true, true},
      {"4k3/8/8/8/8/8/8/Q5K1 w - -", "b3", true, false},
      {"4k3/8/8/8/8/8/8/B5K1 w - -", "a8", true, false},  // bishops do not move straight
      {"4k3/8/8/8/8/8/8/R5K1 w - -", "h8", true, false},  // nor rooks diagonally
      // The border stops a ray that would run on into the next rank.
      {"4k3/8/8/8/8/7R/8/6K1 w - -", "a4", true, false},
      {"4k3/8/8/8/8/8/7B/6K1 w - -", "a3", true, false},
      {"q3k3/8/8/8/8/8/8/6K1 w - -", "h1", false, true},
      {"q3k3/8/8/8/8/8/8/6K1 w - -", "h2", false, false},
      // The attacked square need not be empty; colours are not mixed up.
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "e1", true, true},
      {"4k3/8/8/8/8/8/8/r3K3 w - -", "c1", true, false},
  };
  // For the border rows, squares are numbered ten to a rank: h3 is 48 and a4 is 51. A rook's ray
  // from h3 stepping by 1 meets the border at 49; without that stop it would run on through 50 to
  // 51 and wrongly attack a4.
  for (const Case& c : cases) {
    const Position position = Fen(c.fen);
    EXPECT_EQ(IsAttacked(position, TextToSquare(c.square), c.byWhite), c.expected)
        << c.fen << " " << c.square << " by " << (c.byWhite ? "white" : "black");
  }
}

TEST_F(AttacksTest, IsAttackedOnANonPlayingSquareIsFalse) {
  const Position position = Fen("4k3/8/8/8/8/8/8/R3K3 w - -");
  // Border squares such as 20 and 29 lie inside the 0 to 119 range of the board, while 127 and -3
  // lie outside it, so the square must be checked before it is used as an index. Square 20 is
  // right beside the rook on a1, which is 21, and still must not count as attacked.
  for (int square : {0, 5, 20, 29, 39, 99, 119, 127, -3}) {
    EXPECT_FALSE(IsAttacked(position, square, true)) << square;
  }
}

// An attacker counts only if it is worth less than the given piece. Equal worth is not enough, and
// knight and bishop rank as equals: a knight attacked by both gives false.
TEST_F(AttacksTest, IsAttackedByLesserCountsOnlyCheaperAttackers) {
  struct Case {
    const char* fen;
    // The piece whose worth sets the limit; in each row it is the one that stands on d4.
    PieceCode code;
    bool expected;
    const char* why;
  } cases[] = {
      // Target d4, attacked by black pieces.
      {"4k3/8/8/8/3R3q/8/8/4K3 w - -", WhiteRook, false, "queen on the rank"},
      {"4k3/8/8/8/3R3r/8/8/4K3 w - -", WhiteRook, false, "rook on the rank"},
      {"4k3/6b1/8/8/3R4/8/8/4K3 w - -", WhiteRook, true, "bishop"},
      {"4k3/8/4n3/8/3R4/8/8/4K3 w - -", WhiteRook, true, "knight"},
      {"4k3/8/8/4p3/3R4/8/8/4K3 w - -", WhiteRook, true, "pawn"},
      {"4k3/8/5b2/4q3/3R4/8/8/4K3 w - -", WhiteRook, false, "queen in front of the bishop"},
      {"4k3/6b1/4n3/8/3N4/8/8/4K3 w - -", WhiteKnight, false, "knight and bishop"},
      {"4k3/8/8/2p5/3N4/8/8/4K3 w - -", WhiteKnight, true, "pawn"},
      {"4k3/8/8/2p5/3B4/8/8/4K3 w - -", WhiteBishop, true, "pawn"},
      {"4k3/8/8/3r4/3Q4/8/8/4K3 w - -", WhiteQueen, true, "rook"},
      {"4k3/8/8/3q4/3Q4/8/8/4K3 w - -", WhiteQueen, false, "queen"},
      {"4k3/8/8/2p5/3P4/8/8/4K3 w - -", WhitePawn, false, "a pawn is never attacked by less"},
      {"4k3/8/8/3q4/3K4/8/8/8 w - -", WhiteKing, true, "every attacker counts against a king"},
  };
  // In the row with the queen in front, the ray from d4 meets the queen on e5 and ends there. The
  // bishop on f6 is cheaper than the rook but stands behind her, so it does not count.
  for (const Case& c : cases) {
    const Position position = Fen(c.fen);
    EXPECT_EQ(IsAttackedByLesser(c.code, position, TextToSquare("d4"), false), c.expected)
        << c.fen << ": " << c.why;
  }
  // And for white attackers of a black rook on d5.
  EXPECT_TRUE(IsAttackedByLesser(BlackRook, Fen("4k3/8/8/3r4/4P3/8/8/4K3 w - -"), 64, true));
  // Square 64 is d5: rank 5 gives (5 + 1) * 10, and the d file adds 4. The rook on d2 reaches it
  // but is no cheaper than its target, whereas the pawn on e4 above is.
  EXPECT_FALSE(IsAttackedByLesser(BlackRook, Fen("4k3/8/8/3r4/8/8/3R4/4K3 w - -"), 64, true));
}

// The position is the one after the move: the moved piece already stands on the target square and
// the square it left is empty. Black's moves are tested with White to move in the FEN too, so the
// mover's side has to come from the piece itself.
TEST_F(AttacksTest, AttacksHigherPieceLooksOnlyAlongNewLines) {
  struct Case {
    const char* fen;
    // The starting square matters only for the line travelled. A rook going from e2 to e4 already
    // attacked a queen on e7 before it moved, so that is no new threat, but a queen on h4 is.
    const char* move;
    bool expected;
    const char* why;
  } cases[] = {
      {"4k3/8/8/3r4/8/4N3/8/4K3 w - -", "g2e3", true, "knight forks a rook"},
      {"4k3/8/8/3q4/8/4N3/8/4K3 w - -", "g2e3", true, "knight on a queen"},
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - -", "g2e3", false, "a bishop is not worth more"},
      // c1-e3 runs along the +11 diagonal: only the other one is new.
      {"4k3/8/8/2r5/8/4B3/8/4K3 w - -", "c1e3", true, "rook on the other diagonal"},
      {"4k3/8/8/6r1/8/4B3/8/4K3 w - -", "c1e3", false, "rook on the diagonal it came along"},
      {"4k3/8/8/8/8/4B3/8/4K1r1 w - -", "g5e3", true, "behind it on the other diagonal"},
      {"4k3/8/8/8/4R2q/8/8/4K3 w - -", "e2e4", true, "rook reaches a queen on the rank"},
      {"4k3/4q3/8/8/4R3/8/8/3K4 w - -", "e2e4", false, "queen on the file it came along"},
      {"4k3/8/8/8/4R2r/8/8/4K3 w - -", "e2e4", false, "a rook is not worth more"},
      {"8/8/8/3k4/4P3/8/8/4K3 w - -", "e3e4", true, "pawn attacks the king"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e3e4", false, "pawn attacks a pawn"},
      {"4k3/8/8/5n2/4P3/8/8/4K3 w - -", "e3e4", true, "pawn attacks a knight"},
      {"4k3/8/8/4p3/3N4/8/8/4K3 w - -", "e6e5", true, "black pawn on a knight"},
      {"4k3/8/8/4p3/3P4/8/8/4K3 w - -", "e6e5", false, "black pawn on a pawn"},
      {"4k3/8/8/8/4n3/8/3Q4/4K3 w - -", "g5e4", true, "black knight on a queen"},
      {"4k3/8/8/3Q4/8/8/8/3rK3 w - -", "a1d1", true, "black rook on the white queen"},
      {"4k3/8/8/3q4/8/8/4R3/4K3 w - -", "d8d5", false, "queens never count"},
  };
  // In the bishop rows c1 is 23 and e3 is 45, a difference of 2 * 11. A rook on g5, 67, lies on
  // that same line and is skipped; one on c5, 63, is reached from e3 by two steps of 9 and counts.
  for (const Case& c : cases) {
    const Position position = Fen(c.fen);
    EXPECT_EQ(AttacksHigherPiece(position, TextToMove(c.move)), c.expected)
        << c.fen << " " << c.move << ": " << c.why;
  }
}

}  // namespace
}  // namespace korvel
