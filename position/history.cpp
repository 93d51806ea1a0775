// The game history: the positions since the last irreversible move with their side tags and
// keys, and the repetition questions the game loop and the search ask of it. The records are
// compared only as a set; their order carries no meaning.
#include <cstring>

#include "position/position.h"

namespace korvel {

HistoryEntry History[HistorySize + 1];
int HistoryCount = 0;
int ReversibleCount = 0;
int SavedReversibleCount = 0;
int SavedHistoryCount = 0;

void PushHistory(const Position& position, int side, std::uint64_t key) {
  const Position copy = position;  // the argument may be a record of the history itself
  if (HistoryCount < 0) HistoryCount = 0;
  ++HistoryCount;
  if (HistoryCount > HistorySize) {
    // Full: the newest record overwrites record 1 and the slot at the top is reused, so one
    // record is lost and the set keeps its size.
    History[1] = History[HistorySize];
    HistoryCount = HistorySize;
  }
  HistoryEntry& entry = History[HistoryCount];
  entry.Board = copy;
  entry.Side = std::uint8_t(side);
  entry.Key = key;
}

// Playing squares with the borders between them, then the castling rights and the en-passant
// square; king squares and outer borders do not count.
bool SamePosition(const Position& a, const Position& b) {
  return std::memcmp(a.Board + 21, b.Board + 21, 98 - 21 + 1) == 0 && SameRightsAndEp(a, b);
}

bool SameRightsAndEp(const Position& a, const Position& b) {
  return a.CastleWhite == b.CastleWhite && a.CastleBlack == b.CastleBlack &&
         a.EpSquare == b.EpSquare;
}

namespace {

// Counts matching records from the newest number down, stopping once the count reaches limit.
int CountMatches(const Position& position, int side, std::uint64_t key, int limit) {
  int count = 0;
  const int last = HistoryCount < HistorySize ? HistoryCount : HistorySize;
  for (int i = last; i >= 1 && count < limit; --i) {
    const HistoryEntry& entry = History[i];
    if (entry.Side == std::uint8_t(side) && entry.Key == key &&
        SamePosition(entry.Board, position)) {
      ++count;
    }
  }
  return count;
}

}  // namespace

bool SeenBefore(const Position& position, int side, std::uint64_t key) {
  return CountMatches(position, side, key, 1) >= 1;
}

bool RepeatedTwice(const Position& position, int side, std::uint64_t key) {
  return CountMatches(position, side, key, 2) >= 2;
}

bool RepeatedThrice(const Position& position, int side, std::uint64_t key) {
  return CountMatches(position, side, key, 3) >= 3;
}

}  // namespace korvel
