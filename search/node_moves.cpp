// The move lists of a search node in one walk over the board: every capture goes straight into
// the ordered capture list, every quiet move into the raw list. The walk is the one of the raw
// generator of position/ (move_order.h), so the result is what that generator followed by a pass
// that moves its captures out would give, entry for entry; the engine's move order, and with it
// every search decision, depends on that.
#include <cassert>

#include "eval/eval.h"
#include "position/move_order.h"
#include "search/search.h"

namespace korvel {

namespace {

// Which lists a walk fills: both, the captures alone (capture-only nodes, and a full-width
// node's captures before its quiet moves), or the quiet moves alone (once a full-width node
// needs them; most are finished by then).
enum class Lists { Both, Captures, Quiets };

// The walk's sink: both lists while they are filled. Each takes no more entries once full: only
// a board no game can reach fills one.
template <const SideCodes& side, Lists lists>
struct NodeSink {
  const PieceCode* board;
  const TriedMoves& tried;
  Move* quiet;           // where the next raw entry goes
  Move* const quietEnd;  // one past the raw list
  CaptureEntry* pairs;   // pairs 1..top, ascending by value
  Bitboard enemies = 0;  // the enemy men, for capture-only lists
  int top = 0;

  static constexpr bool WithQuiets() { return lists != Lists::Captures; }
  static constexpr bool WithCaptures() { return lists != Lists::Quiets; }
  static constexpr bool WithEnPassant() { return WithCaptures(); }
  // A capture-only walk passes over a ray or man that reaches no enemy man.
  bool Reaches(Bitboard reach) const { return WithQuiets() || (enemies & reach) != 0; }

  void Quiet(int from, int to, std::int8_t kind, PieceCode promo = 0) {
    if (quiet < quietEnd) *quiet++ = Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
  }

  // Captures arrive in list order. Of equal values the one that came first is picked first, so
  // a new pair goes below every pair of its value.
  void Capture(int from, int to, std::int8_t kind, PieceCode promo, int value) {
    const Move capture{std::uint8_t(from), std::uint8_t(to), kind, promo};
    if (tried.Count > 0 && tried.Contains(capture)) return;
    if (top >= RawListSize - 1) return;
    int slot = ++top;
    while (slot > 1 && pairs[slot - 1].Value >= value) {
      pairs[slot] = pairs[slot - 1];
      --slot;
    }
    pairs[slot].CaptureMove = capture;
    pairs[slot].Value = value;
  }
  // The capture of a man that stays what it is. Kept out of the walk: it is met far less
  // often than the rays and steps that look for it.
  [[gnu::noinline]] void Capture(int from, int to) {
    Capture(from, to, KindCapture, 0, 64 * MaterialValue[board[to]] - MaterialValue[board[from]]);
  }

  void PawnPush(int from, int to, PieceCode promo) { Quiet(from, to, KindPawnTarget, promo); }
  void PawnCapture(int from, int to, PieceCode promo) {
    if (promo == 0) {
      Capture(from, to);
    } else {
      Capture(from, to, KindCapture, promo,
              64 * MaterialValue[board[to]] - MaterialValue[board[from]] + MaterialValue[promo]);
    }
  }
  template <int offset>
  void Step(int from) {
    const int to = from + offset;
    const PieceCode code = board[to];
    if (code == Empty) {
      if (WithQuiets()) Quiet(from, to, KindStepTarget);
    } else if (WithCaptures() && (code & 3) == side.EnemyColour) {
      Capture(from, to);
    }
  }
  // A ray: the capture at its end, then the quiet squares before it as one entry.
  template <int step>
  void Ray(int from, int to) {
    if (WithCaptures() && (board[to] & 3) == side.EnemyColour) Capture(from, to);
    if (WithQuiets() && to - step != from) Quiet(from, to - step, step);
  }
  void Castle(int from, int to) { Quiet(from, to, KindSpecial); }
  void EnPassant(int from, int to) { Capture(from, to, KindEnPassant, 0, 0); }
};

// The quiet list comes out the same whether it is walked with the captures or alone, and so
// does the capture list; only the lists asked for are written (a quiet walk has no capture
// list: captures is null).
template <const SideCodes& side, Lists lists>
void Generate(const Position& position, const Occupancy& men, const TriedMoves& tried,
              RawMoveList& raw, CaptureList* captures) {
  using Sink = NodeSink<side, lists>;
  assert(men == BoardOccupancy(position));
  constexpr bool white = side.Colour == WhiteColour;
  raw.Entries[0] = ListStartMove;
  CaptureEntry* pairs = nullptr;
  if constexpr (Sink::WithCaptures()) {
    pairs = captures->Pairs;
    pairs[0] = CaptureEntry{ListStartMove, 0};
  }
  Sink out{position.Board, tried, raw.Entries + 1, raw.Entries + RawListSize, pairs};
  Bitboard own = white ? men.White : men.Black;
  if constexpr (!Sink::WithQuiets()) {
    // Only captures are wanted: a pawn with no enemy man diagonally ahead has none (en passant
    // comes at the end of the list), so it is left out of the walk.
    const Bitboard enemies = white ? men.Black : men.White;
    out.enemies = enemies;
    const Bitboard pawns = own & men.Pawns;
    const Bitboard taking =
        white ? DownLeft(enemies) | DownRight(enemies) : UpLeft(enemies) | UpRight(enemies);
    own &= ~pawns | taking;
  }
  WalkMoves<side>(position, own, out);
  if constexpr (Sink::WithCaptures()) {
    captures->Cursor = out.top;
    captures->SavedCursor = out.top;
  }
  raw.Cursor = int(out.quiet - raw.Entries) - 1;
}

}  // namespace

void GenerateNodeMoves(const Position& position, const Occupancy& men, bool whiteToMove,
                       bool includeQuiet, const TriedMoves& tried, RawMoveList& raw,
                       CaptureList& captures) {
  if (whiteToMove) {
    if (includeQuiet) {
      Generate<WhiteCoded, Lists::Both>(position, men, tried, raw, &captures);
    } else {
      Generate<WhiteCoded, Lists::Captures>(position, men, tried, raw, &captures);
    }
  } else if (includeQuiet) {
    Generate<BlackCoded, Lists::Both>(position, men, tried, raw, &captures);
  } else {
    Generate<BlackCoded, Lists::Captures>(position, men, tried, raw, &captures);
  }
}

void GenerateNodeMoves(const Position& position, bool whiteToMove, bool includeQuiet,
                       const TriedMoves& tried, RawMoveList& raw, CaptureList& captures) {
  GenerateNodeMoves(position, BoardOccupancy(position), whiteToMove, includeQuiet, tried, raw,
                    captures);
}

void GenerateQuietMoves(const Position& position, const Occupancy& men, bool whiteToMove,
                        RawMoveList& raw) {
  static const TriedMoves noneTried;  // only captures are checked against tried moves
  if (whiteToMove) {
    Generate<WhiteCoded, Lists::Quiets>(position, men, noneTried, raw, nullptr);
  } else {
    Generate<BlackCoded, Lists::Quiets>(position, men, noneTried, raw, nullptr);
  }
}

void GenerateQuietMoves(const Position& position, bool whiteToMove, RawMoveList& raw) {
  GenerateQuietMoves(position, BoardOccupancy(position), whiteToMove, raw);
}

}  // namespace korvel
