// The search's move lists: lazy pickers for each phase of the move loop over the lists a node
// generates, the capture and evasion filters, and the killer tables.
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

// Captures and quiet moves are handed out one per call by walking a list backwards from its
// cursor, and ListStartMove reports that nothing is left. A returned entry is blanked or shortened
// in place, so a second walk cannot give the same move again. TryKiller adds the killer it returns
// to the tried moves, and NextQuietMove skips it when given that list. The killer tables are
// thread-local, so searching threads record into their own copies without locking.
constinit thread_local KillerSlot Killers[KillerPlies + 1][4]{};
constinit thread_local std::uint8_t ShallowKillers[99][99]{};

// Pairs ascend by value, so counting the cursor down gives the highest value first. With
// recapturesOnly, captures on other squares are passed over but keep their entries; en passant
// passes whatever its square.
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
    // A capture that fails this test keeps its entry, so a walk with the cursor set back can still
    // find it.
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
      // The kind of a ray entry is its step, and To moves in by one step per call: from 21 with
      // step 10 and To 51, the calls give 51, 41 and 31; then 31 - 10 equals From and the entry is
      // blanked.
      result = Move{entry.From, entry.To, KindQuiet, 0};
      const int shortened = entry.To - kind;
      if (shortened == entry.From) {
        entry = NoMove;
        --raw.Cursor;
      } else {
        entry.To = std::uint8_t(shortened);
      }
    }
    // The entry has already been used up or shortened, so skipping a tried move here cannot loop
    // on it.
    if (tried.Count > 0 && tried.Contains(result)) continue;
    return result;
  }
}

// Both men are read from the board, so this must be asked before the move is made.
bool SafeCapture(const Position& position, Move move, bool whiteToMove) {
  if (move.Promo != 0) return true;
  const PieceCode victim = position.Board[move.To];
  if (PieceWeight[victim] >= PieceWeight[position.Board[move.From]]) return true;
  return !IsAttacked(position, move.To, !whiteToMove);
}

// A cheap filter, not a legality test: king steps and captures pass without a look at attacks.
bool EvasionPlausible(const Position& position, Move move, bool whiteToMove, Move moveIntoNode) {
  if (move.Kind == KindCastle) return false;
  if (move.Kind == KindEnPassant || move.Kind == KindCapture) return true;
  // After these moves the to-square need not hold the checking piece, so no evasion can be ruled
  // out by it.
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

// The position must be the one before the move, since the piece is read from the from-square.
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
  // Newcomers replace only the bottom slot, so a killer that has climbed survives them.
  slots[0] = KillerSlot{move, piece};
}

// A killer comes from another position, so piece, target and path are checked again here; whether
// it leaves the king in check is not.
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
