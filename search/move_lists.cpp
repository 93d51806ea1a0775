// The search's move lists: the captures taken out of a node's raw list in order of value, lazy
// pickers for each phase of the move loop, and the killer tables.
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

KillerSlot Killers[KillerPlies + 1][4];
std::uint8_t ShallowKillers[99][99];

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
