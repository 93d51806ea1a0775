// The search's move lists: a raw list per node in the compact ray format, the captures taken out
// of it in order of value, lazy pickers for each phase of the move loop, and the killer tables.
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

KillerSlot Killers[KillerPlies + 1][4];
std::uint8_t ShallowKillers[99][99];

namespace {

constexpr std::int8_t BishopSteps[4] = {-9, -11, 9, 11};
constexpr std::int8_t RookSteps[4] = {-10, -1, 1, 10};
constexpr std::int8_t QueenSteps[8] = {-9, -11, 9, 11, -10, -1, 1, 10};
constexpr PieceCode WhitePromotions[4] = {WhiteBishop, WhiteKnight, WhiteRook, WhiteQueen};
constexpr PieceCode BlackPromotions[4] = {BlackBishop, BlackKnight, BlackRook, BlackQueen};

// Entries past the last word of the list are dropped: the list never overflows, and with at most
// sixteen men a side it is never full.
inline void Append(RawMoveList& list, int from, int to, std::int8_t kind, PieceCode promo = 0) {
  if (list.Cursor < RawListSize - 1) {
    list.Entries[++list.Cursor] = Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
  }
}

inline void AppendSteps(RawMoveList& list, const Move (&steps)[8]) {
  if (list.Cursor + 8 < RawListSize) {
    for (int i = 0; i < 8; ++i) list.Entries[list.Cursor + 1 + i] = steps[i];
    list.Cursor += 8;
  } else {
    for (const Move& step : steps) {
      if (list.Cursor < RawListSize - 1) list.Entries[++list.Cursor] = step;
    }
  }
}

inline void AppendRays(RawMoveList& list, const PieceCode* board, int from,
                       const std::int8_t* steps, int count) {
  for (int i = 0; i < count; ++i) {
    int to = from + steps[i];
    while (board[to] == Empty) to += steps[i];
    Append(list, from, to, steps[i]);
  }
}

// Castling candidates of the side whose king starts on home (25 or 95): the long one before
// the short one, each only when the squares between king and rook are empty.
inline void AppendCastling(RawMoveList& list, const PieceCode* board, int rights, int home) {
  const bool shortFree = board[home + 1] == Empty && board[home + 2] == Empty;
  const bool longFree =
      board[home - 1] == Empty && board[home - 2] == Empty && board[home - 3] == Empty;
  if (rights == CastleShort) {
    if (shortFree) Append(list, home, home + 2, KindSpecial);
  } else if (rights == CastleLong) {
    if (longFree) Append(list, home, home - 2, KindSpecial);
  } else if (rights >= 3) {
    if (longFree) Append(list, home, home - 2, KindSpecial);
    if (shortFree) Append(list, home, home + 2, KindSpecial);
  }
}

inline void AppendPawnTarget(RawMoveList& list, int from, int to, bool promotes,
                             const PieceCode (&promotions)[4]) {
  if (promotes) {
    for (PieceCode piece : promotions) Append(list, from, to, KindPawnTarget, piece);
  } else {
    Append(list, from, to, KindPawnTarget);
  }
}

inline void StartList(RawMoveList& list) {
  list.Entries[0] = ListStartMove;
  list.Cursor = 0;
}

}  // namespace

void GenerateWhiteMoves(const Position& position, bool fullWidth, RawMoveList& list) {
  const PieceCode* board = position.Board;
  StartList(list);
  for (int s = 21; board[s] != EdgeSentinel; ++s) {
    const PieceCode code = board[s];
    if (!IsWhitePiece(code)) continue;
    switch (code) {
      case WhitePawn: {
        const int rank = RankOf[s];
        if (fullWidth && board[s + 10] == Empty) {
          if (rank == 7) {
            AppendPawnTarget(list, s, s + 10, true, WhitePromotions);
          } else {
            Append(list, s, s + 10, KindPawnTarget);
            if (rank == 2 && board[s + 20] == Empty) Append(list, s, s + 20, KindPawnTarget);
          }
        }
        for (int t : {s + 9, s + 11}) {
          if (IsBlackPiece(board[t])) AppendPawnTarget(list, s, t, t > 88, WhitePromotions);
        }
        break;
      }
      case WhiteKnight:
        AppendSteps(list, KnightMoves[s]);
        break;
      case WhiteBishop:
        AppendRays(list, board, s, BishopSteps, 4);
        break;
      case WhiteRook:
        AppendRays(list, board, s, RookSteps, 4);
        break;
      case WhiteQueen:
        AppendRays(list, board, s, QueenSteps, 8);
        break;
      default:
        AppendSteps(list, KingMoves[s]);
        break;
    }
  }
  if (fullWidth) AppendCastling(list, board, position.CastleWhite, 25);
  // En-passant candidates are written at every node: they are captures.
  const int ep = position.EpSquare;
  if (ep != 0) {
    if (board[ep - 1] == WhitePawn) Append(list, ep - 1, ep + 10, KindSpecial);
    if (board[ep + 1] == WhitePawn) Append(list, ep + 1, ep + 10, KindSpecial);
  }
}

void GenerateBlackMoves(const Position& position, bool fullWidth, RawMoveList& list) {
  const PieceCode* board = position.Board;
  StartList(list);
  for (int s = 21; board[s] != EdgeSentinel; ++s) {
    const PieceCode code = board[s];
    if (!IsBlackPiece(code)) continue;
    switch (code) {
      case BlackPawn: {
        const int rank = RankOf[s];
        if (fullWidth && board[s - 10] == Empty) {
          if (rank == 2) {
            AppendPawnTarget(list, s, s - 10, true, BlackPromotions);
          } else {
            Append(list, s, s - 10, KindPawnTarget);
            if (rank == 7 && board[s - 20] == Empty) Append(list, s, s - 20, KindPawnTarget);
          }
        }
        for (int t : {s - 9, s - 11}) {
          if (IsWhitePiece(board[t])) AppendPawnTarget(list, s, t, rank == 2, BlackPromotions);
        }
        break;
      }
      case BlackKnight:
        AppendSteps(list, KnightMoves[s]);
        break;
      case BlackBishop:
        AppendRays(list, board, s, BishopSteps, 4);
        break;
      case BlackRook:
        AppendRays(list, board, s, RookSteps, 4);
        break;
      case BlackQueen:
        AppendRays(list, board, s, QueenSteps, 8);
        break;
      default:
        AppendSteps(list, KingMoves[s]);
        break;
    }
  }
  if (fullWidth) AppendCastling(list, board, position.CastleBlack, 95);
  const int ep = position.EpSquare;
  if (ep != 0) {
    if (board[ep + 1] == BlackPawn) Append(list, ep + 1, ep - 10, KindSpecial);
    if (board[ep - 1] == BlackPawn) Append(list, ep - 1, ep - 10, KindSpecial);
  }
}

void ExtractCaptures(const Position& position, bool whiteToMove, RawMoveList& raw,
                     CaptureList& captures, const TriedMoves& tried) {
  const PieceCode* board = position.Board;
  const int own = whiteToMove ? WhiteColour : BlackColour;
  const int enemy = whiteToMove ? BlackColour : WhiteColour;
  captures.Pairs[0] = CaptureEntry{ListStartMove, 0};
  int top = 0;
  auto insert = [&](Move capture) {
    if (tried.Count > 0 && tried.Contains(capture)) return;
    const int value = capture.Kind == KindEnPassant
                          ? 0
                          : 64 * MaterialValue[board[capture.To]] -
                                MaterialValue[board[capture.From]] + MaterialValue[capture.Promo];
    // Insertion from the top: a new pair goes above every pair of equal value.
    int slot = top + 1;
    while (slot > 1 && captures.Pairs[slot - 1].Value > value) {
      captures.Pairs[slot] = captures.Pairs[slot - 1];
      --slot;
    }
    captures.Pairs[slot] = CaptureEntry{capture, value};
    ++top;
  };
  for (int i = raw.Cursor; i > 0; --i) {
    Move& entry = raw.Entries[i];
    const std::int8_t kind = entry.Kind;
    if (kind == KindNone) continue;
    if (kind == KindListStart) break;
    const int toColour = board[entry.To] & 3;
    if (kind == KindPawnTarget) {
      if (board[entry.To] != Empty) {
        insert(Move{entry.From, entry.To, KindCapture, entry.Promo});
        entry = NoMove;
      }
    } else if (kind == KindStepTarget) {
      if (toColour == own) {
        entry = NoMove;
      } else if (toColour == enemy) {
        insert(Move{entry.From, entry.To, KindCapture, 0});
        entry = NoMove;
      }
    } else if (kind == KindSpecial) {
      if (board[entry.From] >= WhitePawn) {
        const Move enPassant{entry.From, entry.To, KindEnPassant, 0};
        entry = NoMove;
        insert(enPassant);
      }
    } else if (board[entry.To] != Empty) {  // a ray ending on a piece or the border
      if (toColour == enemy) insert(Move{entry.From, entry.To, KindCapture, 0});
      const int shortened = entry.To - kind;
      if (shortened == entry.From) {
        entry = NoMove;
      } else {
        entry.To = std::uint8_t(shortened);
      }
    }
  }
  captures.Cursor = top;
  captures.SavedCursor = top;
}

Move NextListedCapture(CaptureList& captures, bool recapturesOnly, int recaptureSquare) {
  while (captures.Cursor > 0) {
    CaptureEntry& pair = captures.Pairs[captures.Cursor];
    --captures.Cursor;
    const Move move = pair.CaptureMove;
    if (move.Kind == KindNone) continue;
    if (recapturesOnly && move.Kind != KindEnPassant && move.To != recaptureSquare) continue;
    pair.CaptureMove = NoMove;
    return move;
  }
  return ListStartMove;
}

Move NextGoodCapture(const Position& position, bool whiteToMove, CaptureList& captures,
                     int recaptureSquare) {
  while (captures.Cursor > 0) {
    CaptureEntry& pair = captures.Pairs[captures.Cursor];
    --captures.Cursor;
    const Move move = pair.CaptureMove;
    if (move.Kind == KindNone) continue;
    if (move.Kind == KindEnPassant || move.To == recaptureSquare || move.Promo != 0 ||
        SafeCapture(position, move, whiteToMove)) {
      pair.CaptureMove = NoMove;
      return move;
    }
  }
  return ListStartMove;
}

Move NextQuietMove(RawMoveList& raw, const TriedMoves& tried) {
  for (;;) {
    Move& entry = raw.Entries[raw.Cursor];
    const std::int8_t kind = entry.Kind;
    Move result;
    if (kind == KindNone) {
      --raw.Cursor;
      continue;
    }
    if (kind == KindListStart) return ListStartMove;
    if (kind == KindPawnTarget || kind == KindStepTarget) {
      result = Move{entry.From, entry.To, KindQuiet, entry.Promo};
      entry = NoMove;
      --raw.Cursor;
    } else if (kind == KindSpecial) {  // only castling is left after the captures
      result = Move{entry.From, entry.To, KindCastle, 0};
      entry = NoMove;
      --raw.Cursor;
    } else {  // a ray: its squares from the far end back towards the piece
      result = Move{entry.From, entry.To, KindQuiet, 0};
      const int shortened = entry.To - kind;
      if (shortened == entry.From) {
        entry = NoMove;
        --raw.Cursor;
      } else {
        entry.To = std::uint8_t(shortened);
      }
    }
    if (tried.Count > 0 && tried.Contains(result)) continue;
    return result;
  }
}

bool SafeCapture(const Position& position, Move move, bool whiteToMove) {
  if (move.Promo != 0) return true;
  const PieceCode victim = position.Board[move.To];
  if (PieceWeight[victim] >= PieceWeight[position.Board[move.From]]) return true;
  return !IsAttacked(position, move.To, !whiteToMove);
}

bool EvasionPlausible(const Position& position, Move move, bool whiteToMove, Move moveIntoNode) {
  if (move.Kind == KindCastle) return false;
  if (move.Kind == KindEnPassant || move.Kind == KindCapture) return true;
  if (moveIntoNode.Kind == KindNone || moveIntoNode.Kind == KindCastle ||
      moveIntoNode.Kind == KindEnPassant) {
    return true;
  }
  const int king = whiteToMove ? position.KingWhite : position.KingBlack;
  if (move.From == king) return true;
  const int target = move.To;
  const int direction = RayDirection(target - king);
  if (direction == 0) return false;
  const int checker = moveIntoNode.To;
  if (direction == RayDirection(checker - king) &&
      SquareDistance[king][target] < SquareDistance[king][checker]) {
    return true;  // may block the checking piece
  }
  return direction == RayDirection(moveIntoNode.From - king);  // may block a discovered check
}

void ClearKillers() {
  for (auto& ply : Killers) {
    for (KillerSlot& slot : ply) slot = KillerSlot{NoMove, Empty};
  }
}

void ClearShallowKillers() {
  for (auto& row : ShallowKillers) {
    for (std::uint8_t& mark : row) mark = 0;
  }
}

void RecordKiller(const Position& position, Move move, int ply) {
  if (ply > KillerPlies || ply < 1) return;
  if (ply <= 5) ShallowKillers[move.From][move.To] = 1;
  const PieceCode piece = position.Board[move.From];
  KillerSlot* slots = Killers[ply];
  for (int slot = 3; slot >= 0; --slot) {
    if (slots[slot].KillerMove == move && slots[slot].Piece == piece) {
      // A killer that is found again climbs one slot.
      if (slot < 3) {
        const KillerSlot above = slots[slot + 1];
        slots[slot + 1] = slots[slot];
        slots[slot] = above;
      }
      return;
    }
  }
  slots[0] = KillerSlot{move, piece};
}

Move TryKiller(const Position& position, int slot, int killerPly, TriedMoves& tried) {
  if (killerPly < 1 || killerPly > KillerPlies) return NoMove;
  const KillerSlot& killer = Killers[killerPly][slot];
  const Move move = killer.KillerMove;
  if (move.Kind != KindQuiet) return NoMove;
  const PieceCode* board = position.Board;
  const PieceCode piece = board[move.From];
  if (piece != killer.Piece || board[move.To] != Empty) return NoMove;
  const int difference = move.To - move.From;
  if (piece >= WhitePawn) {
    // A double step also needs the square passed over.
    if ((difference == 20 || difference == -20) && board[move.From + difference / 2] != Empty) {
      return NoMove;
    }
  } else if (piece < WhiteKing && piece >= WhiteBishop) {
    const int step = RayDirection(difference);
    if (step == 0) return NoMove;
    for (int square = move.From + step; square != move.To; square += step) {
      if (board[square] != Empty) return NoMove;
    }
  }
  if (tried.Contains(move)) return NoMove;
  tried.Append(move);
  return move;
}

}  // namespace korvel
