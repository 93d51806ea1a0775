// The two passes over the raw move list of the black-coded side (always the engine's opponent).
// They consume the list from the last entry back to the marker, so a caller that finds what it
// wants stops without expanding the rest.
#include "position/position.h"

namespace korvel {

namespace {

inline Move Entry(int from, int to, std::int8_t kind, PieceCode promo = 0) {
  return Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
}

// A raw entry with its ray shortened by one step; NoMove once nothing is left of the ray.
inline Move Shortened(Move entry) {
  const int to = entry.To - entry.Kind;  // the step is signed
  if (to == entry.From) return NoMove;
  entry.To = std::uint8_t(to);
  return entry;
}

}  // namespace

Move NextCapture(const Position& position, RawMoveList& list) {
  const PieceCode* board = position.Board;
  while (list.Cursor >= 0) {
    Move& entry = list.Entries[list.Cursor--];
    switch (entry.Kind) {
      case KindNone:
        break;
      case KindPawnTarget:
        if (board[entry.To] != Empty) {
          const Move capture = Entry(entry.From, entry.To, KindCapture, entry.Promo);
          entry = NoMove;
          return capture;
        }
        break;
      case KindStepTarget: {
        const PieceCode target = board[entry.To];
        if (IsWhitePiece(target)) {
          const Move capture = Entry(entry.From, entry.To, KindCapture);
          entry = NoMove;
          return capture;
        }
        if (IsBlackPiece(target)) entry = NoMove;
        break;
      }
      case KindSpecial:
        break;  // castling and en-passant squares are empty: nothing to take here
      case KindListStart:
        return entry;
      default: {  // a ray: To is the first non-empty square or an empty one left for later
        const PieceCode target = board[entry.To];
        if (target == Empty) break;
        const Move capture = Entry(entry.From, entry.To, KindCapture);
        entry = Shortened(entry);
        if (IsWhitePiece(target)) return capture;
        break;
      }
    }
  }
  return ListStartMove;  // only reached when called again after the marker
}

Move NextQuiet(const Position& position, RawMoveList& list) {
  const PieceCode* board = position.Board;
  while (list.Cursor >= 0) {
    Move& entry = list.Entries[list.Cursor];
    switch (entry.Kind) {
      case KindNone:
        --list.Cursor;
        break;
      case KindPawnTarget:
      case KindStepTarget: {
        const Move quiet = Entry(entry.From, entry.To, KindQuiet, entry.Promo);
        entry = NoMove;
        --list.Cursor;
        return quiet;
      }
      case KindSpecial: {
        const PieceCode mover = board[entry.From];
        const bool king = mover == WhiteKing || mover == BlackKing;
        const Move special = Entry(entry.From, entry.To, king ? KindCastle : KindEnPassant);
        entry = NoMove;
        --list.Cursor;
        return special;
      }
      case KindListStart:
        return entry;  // the cursor stays: further calls keep returning the marker
      default: {       // a ray: its squares from the far end back towards the piece
        const Move quiet = Entry(entry.From, entry.To, KindQuiet);
        entry = Shortened(entry);
        if (entry.Kind == KindNone) --list.Cursor;
        return quiet;
      }
    }
  }
  return ListStartMove;
}

// Completes a typed From-To pair against the pseudo-legal moves of the black-coded side.
// Promotions come back as queens (consumed first); the caller puts in the piece asked for.
void FindUserMove(const Position& position, Move& move) {
  RawMoveList list;
  GenerateOpponentMoves(position, true, list);
  const int top = list.Cursor;

  for (Move m = NextCapture(position, list); m.Kind != KindListStart;
       m = NextCapture(position, list)) {
    if (m.From == move.From && m.To == move.To) {
      move = m;
      return;
    }
  }
  list.Cursor = top;
  for (Move m = NextQuiet(position, list); m.Kind != KindListStart; m = NextQuiet(position, list)) {
    if (m.From == move.From && m.To == move.To) {
      move = m;
      return;
    }
  }
  move = NoMove;
}

}  // namespace korvel
