// The raw move list of the black-coded side (always the engine's opponent) and its two passes.
// A sliding piece's whole ray is one entry; knight and king moves are block copies of eight
// precomputed words. The passes consume the list from the last entry back to the marker, so a
// caller that finds what it wants stops without expanding the rest.
#include "position/position.h"

namespace korvel {

namespace {

constexpr int BishopSteps[4] = {-9, -11, 9, 11};
constexpr int RookSteps[4] = {-10, -1, 1, 10};
constexpr int QueenSteps[8] = {-9, -11, 9, 11, -10, -1, 1, 10};
constexpr PieceCode BlackPromotions[4] = {BlackBishop, BlackKnight, BlackRook, BlackQueen};

// Appends one entry; a full list takes no more. At most 16 men per side stay far below the
// size, so only a set-up position that no game can reach would lose entries here.
inline void Append(RawMoveList& list, Move entry) {
  if (list.Cursor + 1 < RawListSize) list.Entries[++list.Cursor] = entry;
}

inline Move Entry(int from, int to, std::int8_t kind, PieceCode promo = 0) {
  return Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
}

void AppendPawnTargets(RawMoveList& list, int from, int to, bool promotes) {
  if (promotes) {
    for (PieceCode promo : BlackPromotions) Append(list, Entry(from, to, KindPawnTarget, promo));
  } else {
    Append(list, Entry(from, to, KindPawnTarget));
  }
}

void AppendBlackPawn(const PieceCode* board, int square, bool includeQuiet, RawMoveList& list) {
  const int rank = RankOf[square];
  if (includeQuiet && board[square - 10] == Empty) {
    if (rank == 2) {
      AppendPawnTargets(list, square, square - 10, true);
    } else if (rank == 7) {
      Append(list, Entry(square, square - 10, KindPawnTarget));
      if (board[square - 20] == Empty) Append(list, Entry(square, square - 20, KindPawnTarget));
    } else {
      Append(list, Entry(square, square - 10, KindPawnTarget));
    }
  }
  for (int target : {square - 9, square - 11}) {
    if (IsWhitePiece(board[target])) AppendPawnTargets(list, square, target, rank == 2);
  }
}

void AppendSteps(const Move (&steps)[8], RawMoveList& list) {
  for (const Move& step : steps) Append(list, step);
}

// One entry per direction; To is the first non-empty square, even when it is the first step.
template <std::size_t N>
void AppendRays(const PieceCode* board, int square, const int (&steps)[N], RawMoveList& list) {
  for (int step : steps) {
    int target = square + step;
    while (board[target] == Empty) target += step;
    Append(list, Entry(square, target, std::int8_t(step)));
  }
}

void AppendCastling(const PieceCode* board, int rights, RawMoveList& list) {
  const bool shortFree = board[96] == Empty && board[97] == Empty;
  const bool longFree = board[94] == Empty && board[93] == Empty && board[92] == Empty;
  if (rights == CastleShort) {
    if (shortFree) Append(list, CastleMoves[2]);
  } else if (rights == CastleLong) {
    if (longFree) Append(list, CastleMoves[3]);
  } else if (rights >= CastleShort + CastleLong) {
    if (longFree) Append(list, CastleMoves[3]);
    if (shortFree) Append(list, CastleMoves[2]);
  }
}

// A raw entry with its ray shortened by one step; NoMove once nothing is left of the ray.
inline Move Shortened(Move entry) {
  const int to = entry.To - entry.Kind;  // the step is signed
  if (to == entry.From) return NoMove;
  entry.To = std::uint8_t(to);
  return entry;
}

}  // namespace

void GenerateOpponentMoves(const Position& position, bool includeQuiet, RawMoveList& list) {
  const PieceCode* board = position.Board;
  list.Entries[0] = ListStartMove;
  list.Cursor = 0;

  // Upward from a1; the sentinel at 99 ends the walk.
  for (int square = 21; square < 99; ++square) {
    const PieceCode piece = board[square];
    if (!IsBlackPiece(piece)) continue;
    switch (piece) {
      case BlackPawn:
        AppendBlackPawn(board, square, includeQuiet, list);
        break;
      case BlackKnight:
        AppendSteps(KnightMoves[square], list);
        break;
      case BlackBishop:
        AppendRays(board, square, BishopSteps, list);
        break;
      case BlackRook:
        AppendRays(board, square, RookSteps, list);
        break;
      case BlackQueen:
        AppendRays(board, square, QueenSteps, list);
        break;
      default:
        AppendSteps(KingMoves[square], list);
        break;
    }
  }

  if (!includeQuiet) return;
  AppendCastling(board, position.CastleBlack, list);

  const int ep = position.EpSquare;
  if (ep != 0 && IsPlayingSquare(ep)) {
    if (board[ep + 1] == BlackPawn) Append(list, Entry(ep + 1, ep - 10, KindSpecial));
    if (board[ep - 1] == BlackPawn) Append(list, Entry(ep - 1, ep - 10, KindSpecial));
  }
}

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
