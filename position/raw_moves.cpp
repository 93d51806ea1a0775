// The raw move list of either side: the opponent's moves at the console, perft and the one-move
// test of the book check (the search lists the same moves in the same order with a generator of
// its own that writes straight into its ordered lists; a test holds the two to the same order).
// A sliding piece's whole ray is one entry; knight and king moves are block copies of eight
// precomputed words. Entry order is part of the engine's move order: squares upward from a1,
// each piece's entries in a fixed order, then castling, then en passant.
#include "position/position.h"

namespace korvel {

namespace {

constexpr std::int8_t BishopSteps[4] = {-9, -11, 9, 11};
constexpr std::int8_t RookSteps[4] = {-10, -1, 1, 10};
constexpr std::int8_t QueenSteps[8] = {-9, -11, 9, 11, -10, -1, 1, 10};

// What differs between the colours. The white-coded side moves towards higher squares.
struct SideCodes {
  PieceCode Pawn, Knight, Bishop, Rook, Queen;
  int Colour, EnemyColour;
  int Forward;         // one step ahead
  int PromotionRank;   // the rank a pawn promotes from
  int DoubleStepRank;  // the rank a pawn may step twice from
  int Home;            // the king's castling square
  PieceCode Promotions[4];
  int CaptureFirst, CaptureSecond;  // a pawn's capture targets, in list order
  int EnPassantFirst;  // side of the en-passant square checked first for a capturing pawn
};
constexpr SideCodes WhiteCoded{
    WhitePawn,  WhiteKnight, WhiteBishop, WhiteRook,
    WhiteQueen, WhiteColour, BlackColour, 10,
    7,          2,           25,          {WhiteBishop, WhiteKnight, WhiteRook, WhiteQueen},
    9,          11,          -1};
constexpr SideCodes BlackCoded{
    BlackPawn,   BlackKnight, BlackBishop,
    BlackRook,   BlackQueen,  BlackColour,
    WhiteColour, -10,         2,
    7,           95,          {BlackBishop, BlackKnight, BlackRook, BlackQueen},
    -9,          -11,         1};

// Appends entries; a full list takes no more. The men of a game stay far below the size, so
// only a board no game can reach loses entries here.
struct Writer {
  Move* next;       // where the next entry goes
  Move* const end;  // one past the last entry of the list
  void Put(int from, int to, std::int8_t kind, PieceCode promo = 0) {
    if (next < end) *next++ = Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
  }
  void PutSteps(const Move (&steps)[8]) {
    if (end - next >= 8) {
      for (int i = 0; i < 8; ++i) next[i] = steps[i];
      next += 8;
    } else {
      for (const Move& step : steps) {
        if (next < end) *next++ = step;
      }
    }
  }
  void PutPawnTarget(int from, int to, bool promotes, const PieceCode (&promotions)[4]) {
    if (promotes) {
      for (PieceCode piece : promotions) Put(from, to, KindPawnTarget, piece);
    } else {
      Put(from, to, KindPawnTarget);
    }
  }
  // One entry per direction; To is the first non-empty square, even when it is the first step.
  template <std::size_t N>
  void PutRays(const PieceCode* board, int from, const std::int8_t (&steps)[N]) {
    for (const std::int8_t step : steps) {
      int to = from + step;
      while (board[to] == Empty) to += step;
      Put(from, to, step);
    }
  }
};

// onlyFrom, when a playing square, keeps the entries that start there and skips the other men.
template <const SideCodes& side>
void Generate(const Position& position, bool includeQuiet, bool includeEnPassant, int onlyFrom,
              RawMoveList& list) {
  const PieceCode* board = position.Board;
  list.Entries[0] = ListStartMove;
  Writer out{list.Entries + 1, list.Entries + RawListSize};
  const bool one = onlyFrom != 0;
  const int firstRank = one ? onlyFrom / 10 - 1 : 1;
  const int lastRank = one ? firstRank : 8;
  // The mask bit of onlyFrom's file: bit 7 of its byte.
  const std::uint64_t onlyMask = one ? std::uint64_t(0x80) << 8 * (onlyFrom % 10 - 1) : ~0ull;
  // Upward from a1, the side's men only.
  for (int rank = firstRank; rank <= lastRank; ++rank) {
    std::uint64_t men = ColourMask(RankBytes(position, rank), side.Colour) & onlyMask;
    for (; men != 0; men &= men - 1) {
      const int s = MaskSquare(rank, men);
      const PieceCode code = board[s];
      if (code == side.Pawn) {
        const int ahead = s + side.Forward;
        if (includeQuiet && board[ahead] == Empty) {
          if (rank == side.PromotionRank) {
            out.PutPawnTarget(s, ahead, true, side.Promotions);
          } else {
            out.Put(s, ahead, KindPawnTarget);
            if (rank == side.DoubleStepRank && board[ahead + side.Forward] == Empty) {
              out.Put(s, ahead + side.Forward, KindPawnTarget);
            }
          }
        }
        for (const int target : {s + side.CaptureFirst, s + side.CaptureSecond}) {
          if ((board[target] & 3) == side.EnemyColour) {
            out.PutPawnTarget(s, target, rank == side.PromotionRank, side.Promotions);
          }
        }
      } else if (code == side.Knight) {
        out.PutSteps(KnightMoves[s]);
      } else if (code == side.Bishop) {
        out.PutRays(board, s, BishopSteps);
      } else if (code == side.Rook) {
        out.PutRays(board, s, RookSteps);
      } else if (code == side.Queen) {
        out.PutRays(board, s, QueenSteps);
      } else {
        out.PutSteps(KingMoves[s]);
      }
    }
  }
  if (includeQuiet) {
    // The long candidate before the short one, each only when the squares between king and
    // rook are empty; the king's and rook's presence is implied by the rights.
    const int rights = side.Colour == WhiteColour ? position.CastleWhite : position.CastleBlack;
    const int home = side.Home;
    const bool shortFree = board[home + 1] == Empty && board[home + 2] == Empty;
    const bool longFree =
        board[home - 1] == Empty && board[home - 2] == Empty && board[home - 3] == Empty;
    const bool homeKept = !one || onlyFrom == home;
    if (homeKept && rights >= CastleLong && longFree) out.Put(home, home - 2, KindSpecial);
    if (homeKept && (rights == CastleShort || rights > CastleLong) && shortFree) {
      out.Put(home, home + 2, KindSpecial);
    }
  }
  const int ep = position.EpSquare;
  if (includeEnPassant && ep != 0 && IsPlayingSquare(ep)) {
    const int first = ep + side.EnPassantFirst, second = ep - side.EnPassantFirst;
    if (board[first] == side.Pawn && (!one || onlyFrom == first)) {
      out.Put(first, ep + side.Forward, KindSpecial);
    }
    if (board[second] == side.Pawn && (!one || onlyFrom == second)) {
      out.Put(second, ep + side.Forward, KindSpecial);
    }
  }
  list.Cursor = int(out.next - list.Entries) - 1;
}

}  // namespace

void GenerateRawMoves(const Position& position, bool whiteCoded, bool includeQuiet,
                      bool includeEnPassant, RawMoveList& list) {
  if (whiteCoded) {
    Generate<WhiteCoded>(position, includeQuiet, includeEnPassant, 0, list);
  } else {
    Generate<BlackCoded>(position, includeQuiet, includeEnPassant, 0, list);
  }
}

void GenerateRawMovesFrom(const Position& position, bool whiteCoded, int from, RawMoveList& list) {
  if (!IsPlayingSquare(from)) {
    list.Entries[0] = ListStartMove;
    list.Cursor = 0;
  } else if (whiteCoded) {
    Generate<WhiteCoded>(position, true, true, from, list);
  } else {
    Generate<BlackCoded>(position, true, true, from, list);
  }
}

void GenerateOpponentMoves(const Position& position, bool includeQuiet, RawMoveList& list) {
  GenerateRawMoves(position, false, includeQuiet, includeQuiet, list);
}

}  // namespace korvel
