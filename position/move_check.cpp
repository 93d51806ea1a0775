// Whether one finished move is among a side's pseudo-legal moves, without collecting the list:
// the generator lists the raw entries of the man on the move's square alone, for either colour
// and without a mirror, and each entry is read the way the capture and quiet passes finish it.
#include "position/position.h"

namespace korvel {

namespace {

// The finished kind of a step or a ray's end on target: a capture of an enemy man, a quiet move
// onto anything else that is not the mover's own; KindNone for an own man.
std::int8_t StepKind(PieceCode target, int ownColour, int enemyColour) {
  const int colour = target & 3;
  if (colour == enemyColour) return KindCapture;
  return colour == ownColour ? KindNone : KindQuiet;
}

bool EntryYields(const Position& position, Move entry, Move move, int ownColour, int enemyColour) {
  const PieceCode* board = position.Board;
  switch (entry.Kind) {
    case KindNone:
    case KindListStart:
      return false;
    case KindPawnTarget:
      // Pushes were listed onto empty squares and captures onto enemy men.
      return entry.To == move.To && entry.Promo == move.Promo &&
             move.Kind == (board[move.To] != Empty ? KindCapture : KindQuiet);
    case KindStepTarget:
      return entry.To == move.To && move.Promo == 0 && move.Kind != KindNone &&
             move.Kind == StepKind(board[move.To], ownColour, enemyColour);
    case KindSpecial: {
      const PieceCode mover = board[entry.From];
      const bool king = mover == WhiteKing || mover == BlackKing;
      return entry.To == move.To && move.Promo == 0 &&
             move.Kind == (king ? KindCastle : KindEnPassant);
    }
    default: {  // a ray: quiet up to its end, a capture on the end when an enemy man stands there
      if (move.Promo != 0) return false;
      const int step = entry.Kind;
      for (int square = entry.From + step; square != entry.To; square += step) {
        if (square == move.To) return move.Kind == KindQuiet;
      }
      return entry.To == move.To && move.Kind == KindCapture &&
             (board[entry.To] & 3) == enemyColour;
    }
  }
}

}  // namespace

bool IsPseudoLegalMove(const Position& position, Move move, bool whiteCoded) {
  if (!IsPlayingSquare(move.From) || !IsPlayingSquare(move.To)) return false;
  RawMoveList list;
  GenerateRawMovesFrom(position, whiteCoded, move.From, list);
  const int own = whiteCoded ? WhiteColour : BlackColour;
  const int enemy = whiteCoded ? BlackColour : WhiteColour;
  for (int i = 1; i <= list.Cursor; ++i) {
    if (EntryYields(position, list.Entries[i], move, own, enemy)) return true;
  }
  return false;
}

}  // namespace korvel
