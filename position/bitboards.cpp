// The men of a board as bitboards, and the reach of the men on an empty board.
#include <cstring>

#include "position/position.h"

namespace korvel {

namespace {

constexpr ReachTables MakeReach() {
  ReachTables reach{};
  for (int s = 21; s <= 98; ++s) {
    if (!IsPlayingSquare(s)) continue;
    for (int row = 0; row < 8; ++row) {
      const int step = RaySteps[row];
      for (int t = s + step; IsPlayingSquare(t); t += step) reach.Ray[row][s] |= SquareBit(t);
    }
    for (int i = 0; i < 8; ++i) {
      const int jump = s + KnightOffsets[i], step = s + KingOffsets[i];
      if (IsPlayingSquare(jump)) reach.Knight[s] |= SquareBit(jump);
      if (IsPlayingSquare(step)) reach.King[s] |= SquareBit(step);
    }
  }
  return reach;
}

// The codes of rank 1..8, files a..h in bytes 0..7.
std::uint64_t RankBytes(const Position& position, int rank) {
  const PieceCode* first = position.Board + 10 * rank + 11;
  std::uint64_t bytes = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bytes, first, sizeof bytes);
  } else {
    for (int i = 7; i >= 0; --i) bytes = bytes << 8 | first[i];
  }
  return bytes;
}

constexpr std::uint64_t EachByte(std::uint8_t value) { return 0x0101010101010101ull * value; }

// Bit f - 1 for each byte f - 1 whose code has the colour. Every code is below 128, so adding
// 127 to a byte that differs from the colour carries into its top bit; the multiplication
// gathers the eight top bits into the top byte.
int ColourFiles(std::uint64_t bytes, int colour) {
  const std::uint64_t differs = (bytes & EachByte(3)) ^ EachByte(std::uint8_t(colour));
  const std::uint64_t tops = ~(differs + EachByte(0x7F)) & EachByte(0x80);
  return int(((tops >> 7) * 0x0102040810204080ull) >> 56);
}

}  // namespace

constexpr ReachTables EmptyBoardReach = MakeReach();

Occupancy BoardOccupancy(const Position& position) {
  Occupancy men{};
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      const int square = 10 * rank + 10 + file;
      PlaceOnOccupancy(men, square, position.Board[square]);
    }
  }
  return men;
}

Bitboard MenOfColour(const Position& position, int colour) {
  Bitboard men = 0;
  for (int rank = 1; rank <= 8; ++rank) {
    men |= Bitboard(ColourFiles(RankBytes(position, rank), colour)) << 8 * (rank - 1);
  }
  return men;
}

}  // namespace korvel
