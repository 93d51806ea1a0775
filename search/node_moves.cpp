// The move lists of a search node in one walk over the board: every capture goes straight into
// the ordered capture list, every quiet move into the raw list. The result is what the raw
// generator of position/ followed by a pass that moves its captures out would give, entry for
// entry; the engine's move order, and with it every search decision, depends on that.
#include <bit>
#include <cassert>

#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

// The directions are those of the raw generator, in its order: bishops -9, -11, 9, 11; rooks
// -10, -1, 1, 10; queens both, the bishop's first; knights and kings in the order of
// KnightOffsets and KingOffsets.

// What differs between the colours; the white-coded side moves towards higher squares.
struct NodeSide {
  PieceCode Pawn, Knight, Bishop, Rook, Queen;
  int Colour, EnemyColour;
  int Forward;
  int PromotionRank;
  int DoubleStepRank;
  int Home;                         // the king's castling square
  PieceCode Promotions[4];          // in list order
  int CaptureFirst, CaptureSecond;  // a pawn's capture targets, in list order
  int EnPassantFirst;               // side of the en-passant square looked at first
};
constexpr NodeSide WhiteSide{
    WhitePawn,  WhiteKnight, WhiteBishop, WhiteRook,
    WhiteQueen, WhiteColour, BlackColour, 10,
    7,          2,           25,          {WhiteBishop, WhiteKnight, WhiteRook, WhiteQueen},
    9,          11,          -1};
constexpr NodeSide BlackSide{
    BlackPawn,   BlackKnight, BlackBishop,
    BlackRook,   BlackQueen,  BlackColour,
    WhiteColour, -10,         2,
    7,           95,          {BlackBishop, BlackKnight, BlackRook, BlackQueen},
    -9,          -11,         1};

// Which lists a walk fills: both, the captures alone (capture-only nodes, and a full-width
// node's captures before its quiet moves), or the quiet moves alone (once a full-width node
// needs them; most are finished by then).
enum class Lists { Both, Captures, Quiets };
constexpr bool WithQuiets(Lists lists) { return lists != Lists::Captures; }
constexpr bool WithCaptures(Lists lists) { return lists != Lists::Quiets; }

// Both lists while they are filled. Each takes no more entries once full: only a board no game
// can reach fills one.
struct NodeListWriter {
  const PieceCode* board;
  const TriedMoves& tried;
  Move* quiet;           // where the next raw entry goes
  Move* const quietEnd;  // one past the raw list
  CaptureEntry* pairs;   // pairs 1..top, ascending by value
  Bitboard enemies = 0;  // the enemy men, for capture-only lists
  int top = 0;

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
  void PawnCapture(int from, int to, bool promotes, const PieceCode (&promotions)[4]) {
    if (promotes) {
      for (const PieceCode piece : promotions) Capture(from, to, piece);
    } else {
      Capture(from, to);
    }
  }
  void Capture(int from, int to, PieceCode promo = 0) {
    Capture(from, to, KindCapture, promo,
            64 * MaterialValue[board[to]] - MaterialValue[board[from]] + MaterialValue[promo]);
  }

  // A ray: the capture at its end, then the quiet squares before it as one entry. A capture-only
  // walk passes over a ray or man that reaches no enemy man.
  template <Lists lists, int step>
  void Ray(int from, int enemyColour) {
    if (lists == Lists::Captures && (enemies & RayReach<step>(from)) == 0) return;
    int to = from + step;
    while (board[to] == Empty) to += step;
    if (WithCaptures(lists) && (board[to] & 3) == enemyColour) Capture(from, to);
    if (WithQuiets(lists) && to - step != from) Quiet(from, to - step, step);
  }
  // A piece's rays or steps in list order, each direction a constant of its own code.
  template <Lists lists, int... steps>
  void Rays(int from, int enemyColour) {
    (Ray<lists, steps>(from, enemyColour), ...);
  }

  template <Lists lists, int offset>
  void Step(int from, int enemyColour) {
    const int to = from + offset;
    const PieceCode code = board[to];
    if (code == Empty) {
      if (WithQuiets(lists)) Quiet(from, to, KindStepTarget);
    } else if (WithCaptures(lists) && (code & 3) == enemyColour) {
      Capture(from, to);
    }
  }
  template <Lists lists, int... offsets>
  void Steps(int from, int enemyColour) {
    (Step<lists, offsets>(from, enemyColour), ...);
  }
};

// The quiet list comes out the same whether it is walked with the captures or alone, and so
// does the capture list; only the lists asked for are written (a quiet walk has no capture
// list: captures is null).
template <const NodeSide& side, Lists lists>
void Generate(const Position& position, const Occupancy& men, const TriedMoves& tried,
              RawMoveList& raw, CaptureList* captures) {
  assert(men == BoardOccupancy(position));
  constexpr bool includeQuiet = WithQuiets(lists);
  constexpr bool white = side.Colour == WhiteColour;
  const PieceCode* board = position.Board;
  raw.Entries[0] = ListStartMove;
  CaptureEntry* pairs = nullptr;
  if constexpr (WithCaptures(lists)) {
    pairs = captures->Pairs;
    pairs[0] = CaptureEntry{ListStartMove, 0};
  }
  NodeListWriter out{board, tried, raw.Entries + 1, raw.Entries + RawListSize, pairs};
  Bitboard own = white ? men.White : men.Black;
  if constexpr (!includeQuiet) {
    // Only captures are wanted: a pawn with no enemy man diagonally ahead has none (en passant
    // comes at the end of the list), so it is left out of the walk.
    const Bitboard enemies = white ? men.Black : men.White;
    out.enemies = enemies;
    const Bitboard pawns = own & men.Pawns;
    const Bitboard taking =
        white ? DownLeft(enemies) | DownRight(enemies) : UpLeft(enemies) | UpRight(enemies);
    own &= ~pawns | taking;
  }
  for (; own != 0; own &= own - 1) {
    const int bit = std::countr_zero(own);
    const int s = BitSquare(bit), rank = BitRank(bit);
    switch (board[s]) {
      case side.Pawn: {
        const bool promotes = rank == side.PromotionRank;
        const int ahead = s + side.Forward;
        if (includeQuiet && board[ahead] == Empty) {
          if (promotes) {
            for (const PieceCode piece : side.Promotions) {
              out.Quiet(s, ahead, KindPawnTarget, piece);
            }
          } else {
            out.Quiet(s, ahead, KindPawnTarget);
            if (rank == side.DoubleStepRank && board[ahead + side.Forward] == Empty) {
              out.Quiet(s, ahead + side.Forward, KindPawnTarget);
            }
          }
        }
        if constexpr (WithCaptures(lists)) {
          const int first = s + side.CaptureFirst, second = s + side.CaptureSecond;
          if ((board[first] & 3) == side.EnemyColour) {
            out.PawnCapture(s, first, promotes, side.Promotions);
          }
          if ((board[second] & 3) == side.EnemyColour) {
            out.PawnCapture(s, second, promotes, side.Promotions);
          }
        }
        break;
      }
      case side.Knight:
        if (includeQuiet || (out.enemies & KnightReach(s)) != 0) {
          out.template Steps<lists, 8, 19, 21, 12, -8, -19, -21, -12>(s, side.EnemyColour);
        }
        break;
      case side.Bishop:
        out.template Rays<lists, -9, -11, 9, 11>(s, side.EnemyColour);
        break;
      case side.Rook:
        out.template Rays<lists, -10, -1, 1, 10>(s, side.EnemyColour);
        break;
      case side.Queen:
        out.template Rays<lists, -9, -11, 9, 11, -10, -1, 1, 10>(s, side.EnemyColour);
        break;
      default:
        if (includeQuiet || (out.enemies & KingReach(s)) != 0) {
          out.template Steps<lists, 9, 10, 11, 1, -9, -10, -11, -1>(s, side.EnemyColour);
        }
        break;
    }
  }
  if (includeQuiet) {
    // Castling candidates: the long one first, each only with the squares between king and rook
    // empty.
    const int rights = side.Colour == WhiteColour ? position.CastleWhite : position.CastleBlack;
    const int home = side.Home;
    const bool shortFree = board[home + 1] == Empty && board[home + 2] == Empty;
    const bool longFree =
        board[home - 1] == Empty && board[home - 2] == Empty && board[home - 3] == Empty;
    if (rights >= CastleLong && longFree) out.Quiet(home, home - 2, KindSpecial);
    if ((rights == CastleShort || rights > CastleLong) && shortFree) {
      out.Quiet(home, home + 2, KindSpecial);
    }
  }
  if constexpr (WithCaptures(lists)) {
    const int ep = position.EpSquare;
    if (ep != 0 && IsPlayingSquare(ep)) {
      for (const int from : {ep + side.EnPassantFirst, ep - side.EnPassantFirst}) {
        if (board[from] == side.Pawn) out.Capture(from, ep + side.Forward, KindEnPassant, 0, 0);
      }
    }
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
      Generate<WhiteSide, Lists::Both>(position, men, tried, raw, &captures);
    } else {
      Generate<WhiteSide, Lists::Captures>(position, men, tried, raw, &captures);
    }
  } else if (includeQuiet) {
    Generate<BlackSide, Lists::Both>(position, men, tried, raw, &captures);
  } else {
    Generate<BlackSide, Lists::Captures>(position, men, tried, raw, &captures);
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
    Generate<WhiteSide, Lists::Quiets>(position, men, noneTried, raw, nullptr);
  } else {
    Generate<BlackSide, Lists::Quiets>(position, men, noneTried, raw, nullptr);
  }
}

void GenerateQuietMoves(const Position& position, bool whiteToMove, RawMoveList& raw) {
  GenerateQuietMoves(position, BoardOccupancy(position), whiteToMove, raw);
}

}  // namespace korvel
