// The piece numbering, the 64-square numbering and the random piece-square keys from which the
// position keys are combined. The generator is seeded with a constant, so the keys are the same
// in every run and in both builds.
#include "platform/platform.h"
#include "position/position.h"

namespace korvel {

int PieceIndex[PieceCodeCount];
int Square64[99];
std::uint64_t PieceSquareKeys[64][16];
std::uint64_t RandomState;

std::uint64_t NextRandom64() {
  // Unsigned arithmetic wraps modulo 2^64, which is what the generator needs.
  RandomState = RandomState * 0x5851F42D4C957F2DULL + 1;
  return RandomState;
}

void InitHashKeys() {
  RandomState = 1001;

  for (int& index : PieceIndex) index = 0;
  PieceIndex[WhitePawn] = 1;
  PieceIndex[WhiteKnight] = 2;
  PieceIndex[WhiteBishop] = 3;
  PieceIndex[WhiteRook] = 4;
  PieceIndex[WhiteQueen] = 5;
  PieceIndex[WhiteKing] = 6;
  PieceIndex[BlackPawn] = 7;
  PieceIndex[BlackKnight] = 8;
  PieceIndex[BlackBishop] = 9;
  PieceIndex[BlackRook] = 10;
  PieceIndex[BlackQueen] = 11;
  PieceIndex[BlackKing] = 12;

  for (int square = 0; square < 99; ++square) {
    Square64[square] =
        IsPlayingSquare(square) ? (RankOf[square] - 1) * 8 + (FileOf[square] - 1) : 0;
  }

  SeedRandom(1000);

  // Piece in the outer loop, square in the inner one: the first 64 outputs are the white pawn's.
  for (int piece = 0; piece < 16; ++piece) {
    for (int square = 0; square < 64; ++square) {
      PieceSquareKeys[square][piece] = (piece >= 1 && piece <= 12) ? NextRandom64() : 0;
    }
  }
}

}  // namespace korvel
