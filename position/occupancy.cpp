// The men of a board as words of squares.
#include "position/position.h"

namespace korvel {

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
