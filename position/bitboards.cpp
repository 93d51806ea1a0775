// The men of a board as bitboards, and the reach of the men on an empty board.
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

}  // namespace korvel
