// The order of the engine's move lists, on which its move order and with it every search
// decision depends: one walk over a side's men upward from a1, each man's moves in a fixed
// order, then the castling candidates, then en passant. The raw generator of position/ and the
// search's node lists are both this walk, each with a sink of its own that writes the moves its
// way. It is a template, included by the two generators only, so that the search's walk is
// compiled with its sink inlined.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "position/position.h"

namespace korvel {

// What differs between the colours; the white-coded side moves towards higher squares.
struct SideCodes {
  PieceCode Pawn, Knight, Bishop, Rook, Queen;
  int Colour, EnemyColour;
  int Forward;                      // one step ahead
  int PromotionRank;                // the rank a pawn promotes from
  int DoubleStepRank;               // the rank a pawn may step twice from
  int Home;                         // the king's castling square
  PieceCode Promotions[4];          // in list order
  int CaptureFirst, CaptureSecond;  // a pawn's capture targets, in list order
  int EnPassantFirst;               // side of the en-passant square looked at first
};
inline constexpr SideCodes WhiteCoded{
    WhitePawn,  WhiteKnight, WhiteBishop, WhiteRook,
    WhiteQueen, WhiteColour, BlackColour, 10,
    7,          2,           25,          {WhiteBishop, WhiteKnight, WhiteRook, WhiteQueen},
    9,          11,          -1};
inline constexpr SideCodes BlackCoded{
    BlackPawn,   BlackKnight, BlackBishop,
    BlackRook,   BlackQueen,  BlackColour,
    WhiteColour, -10,         2,
    7,           95,          {BlackBishop, BlackKnight, BlackRook, BlackQueen},
    -9,          -11,         1};

// The rays in list order; a queen takes the bishop's, then the rook's. Knights and kings step
// in the order of KnightOffsets and KingOffsets.
inline constexpr std::array<int, 4> BishopSteps{-9, -11, 9, 11};
inline constexpr std::array<int, 4> RookSteps{-10, -1, 1, 10};
inline constexpr std::array<int, 8> QueenSteps = [] {
  std::array<int, 8> steps{};
  for (std::size_t i = 0; i < 4; ++i) {
    steps[i] = BishopSteps[i];
    steps[4 + i] = RookSteps[i];
  }
  return steps;
}();

// A sink of the walk has:
//   WithQuiets(), WithCaptures(), WithEnPassant(): which moves it takes (pawn pushes and
//     castling; pawn captures; en passant), constant for the search's sinks;
//   Reaches(reach): whether a knight, king or ray whose empty-board reach is given must be
//     walked at all;
//   PawnPush(from, to, promo) and PawnCapture(from, to, promo), promo 0 or the piece;
//   Step<offset>(from): a knight's or king's step, to any square, the border and own men
//     included;
//   Ray<step>(from, to): a ray, to its first square that is not empty (a man or the border);
//   Castle(from, to) and EnPassant(from, to).
// Each step and ray is a call with its offset as a constant, so that the search's sink compiles
// every one of them into straight code.
namespace move_order {

template <int step, class Sink>
void Ray(const PieceCode* board, Sink& out, int from) {
  if (!out.Reaches(RayReach<step>(from))) return;
  int to = from + step;
  while (board[to] == Empty) to += step;
  out.template Ray<step>(from, to);
}
template <const auto& steps, class Sink, std::size_t... i>
void Rays(const PieceCode* board, Sink& out, int from, std::index_sequence<i...>) {
  (Ray<steps[i]>(board, out, from), ...);
}
template <const auto& offsets, class Sink, std::size_t... i>
void Steps(Sink& out, int from, std::index_sequence<i...>) {
  (out.template Step<offsets[i]>(from), ...);
}

// A pawn's capture of the man on to, with each promotion in list order when it promotes.
template <const SideCodes& side, class Sink>
void PawnCapture(const PieceCode* board, Sink& out, int from, int to, bool promotes) {
  if ((board[to] & 3) != side.EnemyColour) return;
  if (promotes) {
    for (const PieceCode piece : side.Promotions) out.PawnCapture(from, to, piece);
  } else {
    out.PawnCapture(from, to, 0);
  }
}

}  // namespace move_order

// The walk over the men of movers (the side's own men, or some of them), then castling and en
// passant. It is always compiled into its caller: the search's walk, left a call of its own,
// keeps its sink in memory and measured 1 % more instructions per node.
template <const SideCodes& side, class Sink>
[[gnu::always_inline]] inline void WalkMoves(const Position& position, Bitboard movers, Sink& out) {
  using namespace move_order;
  constexpr auto four = std::make_index_sequence<4>{};
  constexpr auto eight = std::make_index_sequence<8>{};
  const PieceCode* board = position.Board;
  for (; movers != 0; movers &= movers - 1) {
    const int bit = std::countr_zero(movers);
    const int s = BitSquare(bit), rank = BitRank(bit);
    switch (board[s]) {
      case side.Pawn: {
        const bool promotes = rank == side.PromotionRank;
        const int ahead = s + side.Forward;
        if (out.WithQuiets() && board[ahead] == Empty) {
          if (promotes) {
            for (const PieceCode piece : side.Promotions) out.PawnPush(s, ahead, piece);
          } else {
            out.PawnPush(s, ahead, 0);
            if (rank == side.DoubleStepRank && board[ahead + side.Forward] == Empty) {
              out.PawnPush(s, ahead + side.Forward, 0);
            }
          }
        }
        if (out.WithCaptures()) {
          PawnCapture<side>(board, out, s, s + side.CaptureFirst, promotes);
          PawnCapture<side>(board, out, s, s + side.CaptureSecond, promotes);
        }
        break;
      }
      case side.Knight:
        if (out.Reaches(KnightReach(s))) Steps<KnightOffsets>(out, s, eight);
        break;
      case side.Bishop:
        Rays<BishopSteps>(board, out, s, four);
        break;
      case side.Rook:
        Rays<RookSteps>(board, out, s, four);
        break;
      case side.Queen:
        Rays<QueenSteps>(board, out, s, eight);
        break;
      default:  // the king
        if (out.Reaches(KingReach(s))) Steps<KingOffsets>(out, s, eight);
        break;
    }
  }
  if (out.WithQuiets()) {
    // The long candidate before the short one, each only when the squares between king and
    // rook are empty; the king's and rook's presence is implied by the rights.
    const int rights = side.Colour == WhiteColour ? position.CastleWhite : position.CastleBlack;
    const int home = side.Home;
    const bool shortFree = board[home + 1] == Empty && board[home + 2] == Empty;
    const bool longFree =
        board[home - 1] == Empty && board[home - 2] == Empty && board[home - 3] == Empty;
    if (rights >= CastleLong && longFree) out.Castle(home, home - 2);
    if ((rights == CastleShort || rights > CastleLong) && shortFree) out.Castle(home, home + 2);
  }
  const int ep = position.EpSquare;
  if (out.WithEnPassant() && ep != 0 && IsPlayingSquare(ep)) {
    for (const int from : {ep + side.EnPassantFirst, ep - side.EnPassantFirst}) {
      if (board[from] == side.Pawn) out.EnPassant(from, ep + side.Forward);
    }
  }
}

}  // namespace korvel
