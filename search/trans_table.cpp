// The transposition table and the position key it is indexed by. The key covers the placement
// of the pieces only; the side to move is told apart by the two tables (odd and even plies),
// castling rights and the en-passant file by the signature byte of each entry.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

TableBucket* OddPlyTable = nullptr;
TableBucket* EvenPlyTable = nullptr;
std::uint32_t BucketMask = 0;
std::int16_t TableGeneration = 2;
int TableSizeFactor = 0;
bool TableSizeReduced = false;
bool TableShared = false;

namespace {

// True while nothing was stored since the tables were allocated (zeroed) or cleared: a clear
// then has nothing to do. Start-up and every new game clear the tables, and touching tens of
// megabytes of fresh memory for nothing costs a large part of the start-up time.
bool TablesEmpty = true;
int RequestedFactor = 0;

std::uint64_t SquareKey(int square, PieceCode code) {
  return PieceSquareKeys[Square64[square]][PieceIndex[code]];
}

TableBucket& BucketOf(const NodeState& state, int ply) {
  TableBucket* table = (ply & 1) ? OddPlyTable : EvenPlyTable;
  return table[std::uint32_t(state.HashKey) & BucketMask];
}

// The bucket number holds at least the key's low 16 bits, which entries therefore leave out.
static_assert(BucketsPerFactor >= 65536);

bool EntryMatches(const TableEntry& entry, std::uint64_t key, int signature) {
  return entry.StoredMove != 0 && entry.Generation >= TableGeneration - 1 &&
         entry.StoredKeyLow == std::uint32_t(key >> 16) &&
         entry.StoredKeyHigh == std::uint16_t(key >> 48) && entry.Signature == signature;
}

// A shared table is read while other threads write it. Its entries are then kept as two words,
// the first XOR-ed with the second, each read and written whole (relaxed atomics, plain moves on
// the machines we build for): an entry torn between two writes no longer shows its key. Two
// writes of one position can still mix a move with another's data, so a shared entry's move is
// checked against the position before it is used.
typedef std::uint64_t __attribute__((may_alias)) TableWord;
static_assert(sizeof(TableEntry) == 2 * sizeof(TableWord));

TableEntry LoadShared(const TableEntry& slot) {
  const auto* words = reinterpret_cast<const TableWord*>(&slot);
  const std::uint64_t data = __atomic_load_n(&words[1], __ATOMIC_RELAXED);
  const std::uint64_t plain[2] = {__atomic_load_n(&words[0], __ATOMIC_RELAXED) ^ data, data};
  TableEntry entry;
  std::memcpy(&entry, plain, sizeof entry);
  return entry;
}

void StoreShared(TableEntry& slot, const TableEntry& entry) {
  std::uint64_t plain[2];
  std::memcpy(plain, &entry, sizeof plain);
  auto* words = reinterpret_cast<TableWord*>(&slot);
  __atomic_store_n(&words[0], plain[0] ^ plain[1], __ATOMIC_RELAXED);
  __atomic_store_n(&words[1], plain[1], __ATOMIC_RELAXED);
}

// A shared entry that matches but whose move the side to move cannot make is no entry at all.
bool SharedEntryUsable(const TableEntry& entry, const Position& position, int ply) {
  return IsPseudoLegalMove(position, MoveFromWord(entry.StoredMove), (ply & 1) != 0);
}

}  // namespace

void SetTableSharing(bool shared) {
  TableShared = shared;
  if (shared) TablesEmpty = false;
}

bool InitTransTable(int factor) {
  // The bucket index is a mask, so the factor must be a power of two.
  int wanted = SmallestTableFactor;
  while (wanted * 2 <= factor && wanted < LargestTableFactor) wanted *= 2;
  RequestedFactor = wanted;
  if (OddPlyTable != nullptr) {
    const std::size_t bytes = (std::size_t(BucketMask) + 1) * sizeof(TableBucket);
    FreeLargeBlock(OddPlyTable, bytes);
    FreeLargeBlock(EvenPlyTable, bytes);
  }
  OddPlyTable = EvenPlyTable = nullptr;
  for (int size = wanted; size >= 1; size /= 2) {
    const std::size_t bytes = std::size_t(size) * BucketsPerFactor * sizeof(TableBucket);
    // Zeroed memory: every slot starts empty with generation 0.
    auto* odd = static_cast<TableBucket*>(AllocateLargeBlock(bytes));
    auto* even = odd ? static_cast<TableBucket*>(AllocateLargeBlock(bytes)) : nullptr;
    if (odd && even) {
      TablesEmpty = true;
      OddPlyTable = odd;
      EvenPlyTable = even;
      BucketMask = std::uint32_t(std::size_t(size) * BucketsPerFactor - 1);
      TableSizeFactor = size;
      TableSizeReduced = size != wanted;
      return !TableSizeReduced;
    }
    FreeLargeBlock(odd, bytes);
  }
  // Not even the smallest tables could be had: nothing can run without them.
  std::fputs("korvel: no memory for the transposition table\n", stderr);
  std::exit(1);
}

int TableFactorFor(long long megabytes) {
  int factor = SmallestTableFactor;
  while (factor < LargestTableFactor && TableMegabytes(factor * 2) <= megabytes) factor *= 2;
  return factor;
}

bool ResizeTransTable(long long megabytes) {
  const int factor = TableFactorFor(megabytes);
  // The size it has already: no new memory, and nothing the tables hold is lost.
  if (factor == TableSizeFactor) return true;
  return InitTransTable(factor);
}

ShortText TableAllocationText() {
  if (!TableSizeReduced) return ShortText();
  return "hash: HASH=" + std::to_string(RequestedFactor) +
         " could not be allocated, using HASH=" + std::to_string(TableSizeFactor);
}

std::uint64_t FullKey(const Position& position) {
  std::uint64_t key = 0;
  for (int square = 21; square <= 98; ++square) {
    if (EmptyBoard.Board[square] != 0) continue;  // border squares
    const PieceCode code = position.Board[square];
    if (code != 0) key ^= SquareKey(square, code);
  }
  return key;
}

void UpdateKey(int ply, NodeState& state, const Position& position, PieceCode captured, Move move) {
  state.HashKey = KeyAfterMove(ply, state.HashKey, position, captured, move);
}

namespace {

// The key after the move, from the key before it, the piece that moved and the piece taken.
std::uint64_t ApplyMove(std::uint64_t key, PieceCode mover, PieceCode captured, Move move) {
  const int from = move.From, to = move.To;
  switch (move.Kind) {
    case KindQuiet:
      key ^= SquareKey(from, mover);
      key ^= SquareKey(to, move.Promo > 0 ? move.Promo : mover);
      break;
    case KindCapture:
      key ^= SquareKey(to, captured);
      key ^= SquareKey(from, mover);
      key ^= SquareKey(to, move.Promo > 0 ? move.Promo : mover);
      break;
    case KindEnPassant:
      key ^= SquareKey(from, mover) ^ SquareKey(to, mover);
      key ^= captured == WhitePawn ? SquareKey(to + 10, WhitePawn) : SquareKey(to - 10, BlackPawn);
      break;
    default:  // castling: the king's two squares and the rook's
      key ^= SquareKey(from, mover) ^ SquareKey(to, mover);
      if (to == 23) {
        key ^= SquareKey(21, WhiteRook) ^ SquareKey(24, WhiteRook);
      } else if (to == 27) {
        key ^= SquareKey(28, WhiteRook) ^ SquareKey(26, WhiteRook);
      } else if (to == 93) {
        key ^= SquareKey(91, BlackRook) ^ SquareKey(94, BlackRook);
      } else {
        key ^= SquareKey(98, BlackRook) ^ SquareKey(96, BlackRook);
      }
      break;
  }
  return key;
}

}  // namespace

std::uint64_t KeyAfterMove(int ply, std::uint64_t parentKey, const Position& position,
                           PieceCode captured, Move move) {
  if (ply <= 1) return FullKey(position);
  if (move.Kind == KindNone) return parentKey;  // a null move leaves the key as it is
  return ApplyMove(parentKey, MovedPieceAt[ply - 1], captured, move);
}

std::uint64_t ChildKey(const Position& parent, std::uint64_t parentKey, int childPly, Move move) {
  if (move.Kind == KindNone) return parentKey;
  PieceCode captured = parent.Board[move.To];
  if (move.Kind == KindEnPassant) captured = (childPly & 1) ? WhitePawn : BlackPawn;
  return ApplyMove(parentKey, parent.Board[move.From], captured, move);
}

void PrefetchBucket(std::uint64_t key, int ply) {
  const TableBucket* table = (ply & 1) ? OddPlyTable : EvenPlyTable;
  __builtin_prefetch(&table[std::uint32_t(key) & BucketMask]);
}

int PositionSignature(const Position& position) {
  return (position.CastleWhite + 4 * position.CastleBlack + 16 * FileOf[position.EpSquare]) & 255;
}

Move ProbeTable(const Position& position, const NodeState& state, int ply, int bound, int& margin,
                int remainingDepth) {
  margin = NoMargin;
  const TableBucket& bucket = BucketOf(state, ply);
  const int signature = PositionSignature(position);
  const bool odd = (ply & 1) != 0;
  std::uint32_t moves[2] = {0, 0};
  int margins[2] = {NoMargin, NoMargin};
  auto examine = [&](int slot) {
    TableEntry loaded;
    const TableEntry& entry =
        TableShared ? (loaded = LoadShared(bucket.Slot[slot])) : bucket.Slot[slot];
    if (!EntryMatches(entry, state.HashKey, signature)) return;
    if (TableShared && !SharedEntryUsable(entry, position, ply)) return;
    moves[slot] = entry.StoredMove;
    const bool proves = odd ? entry.StoredScore >= bound : entry.StoredScore <= bound;
    if (proves) margins[slot] = entry.Draft - remainingDepth;
  };
  examine(0);
  if (margins[0] >= 0) {
    margin = margins[0];
    return MoveFromWord(moves[0]);
  }
  examine(1);
  int chosen;
  if (margins[1] < margins[0]) {
    chosen = 0;
  } else if (margins[0] < margins[1]) {
    chosen = 1;
  } else if (moves[0] != 0) {
    chosen = 0;
  } else if (moves[1] != 0) {
    chosen = 1;
  } else {
    return NoMove;
  }
  margin = margins[chosen];
  return MoveFromWord(moves[chosen]);
}

void StoreTable(const Position& position, const NodeState& state, int ply,
                const PrincipalLine& line, int remainingDepth, int score) {
  if (!TableShared) TablesEmpty = false;
  if (score > TableScoreLimit) score = TableScoreLimit;
  if (score < -TableScoreLimit) score = -TableScoreLimit;
  // A result outside the aspiration window, or found under a reduced or zero-window pass, is
  // only a bound on the wrong side: keep its move, never let it prove anything.
  if (ply & 1) {
    if (score < RootAlpha || ReductionMark[ply - 1] != 0) score = OddPlyMarker;
  } else {
    if (score > RootBeta || ReductionMark[ply - 1] != 0) score = EvenPlyMarker;
  }
  TableBucket& bucket = BucketOf(state, ply);
  TableEntry latest;
  latest.Generation = TableGeneration;
  latest.StoredKeyLow = std::uint32_t(state.HashKey >> 16);
  latest.StoredKeyHigh = std::uint16_t(state.HashKey >> 48);
  latest.Signature = std::uint8_t(PositionSignature(position));
  latest.StoredMove = MoveWord(line.Moves[1]);
  // The remaining depth of a stored node lies in 0..IterationDepth - 1, well inside a byte.
  latest.Draft = std::int8_t(remainingDepth);
  latest.StoredScore = std::int16_t(score);
  if (TableShared) {
    // The same two entries as below, each written whole.
    StoreShared(bucket.Slot[1], latest);
    const TableEntry deep = LoadShared(bucket.Slot[0]);
    if (deep.StoredMove == 0 || deep.Generation < TableGeneration || deep.Draft < remainingDepth) {
      StoreShared(bucket.Slot[0], latest);
    }
    return;
  }
  bucket.Slot[1] = latest;
  TableEntry& deep = bucket.Slot[0];
  if (deep.StoredMove == 0 || deep.Generation < TableGeneration || deep.Draft < remainingDepth) {
    deep = latest;
  }
}

bool ProbeRootMate(const Position& position, const NodeState& state, Move& move) {
  const TableBucket& bucket = BucketOf(state, 1);
  const int signature = PositionSignature(position);
  for (const TableEntry& slot : bucket.Slot) {
    const TableEntry entry = TableShared ? LoadShared(slot) : slot;
    if (EntryMatches(entry, state.HashKey, signature) && entry.StoredScore >= TableScoreLimit &&
        (!TableShared || SharedEntryUsable(entry, position, 1))) {
      move = MoveFromWord(entry.StoredMove);
      return true;
    }
  }
  return false;
}

void ClearTransTable() {
  TableGeneration = 2;
  if (OddPlyTable == nullptr || TablesEmpty) return;
  for (std::uint32_t i = 0; i <= BucketMask; ++i) {
    for (TableBucket* table : {OddPlyTable, EvenPlyTable}) {
      for (TableEntry& entry : table[i].Slot) {
        entry.StoredMove = 0;
        entry.Generation = 0;
      }
    }
  }
  // The stores of shared tables do not keep the flag, so that it never says empty for them.
  TablesEmpty = !TableShared;
}

void AdvanceTableGeneration() {
  TableGeneration = std::int16_t(TableGeneration + 1);
  if (TableGeneration > 32000) ClearTransTable();
}

int TableFullPerMille() {
  if (OddPlyTable == nullptr) return 0;
  const std::uint32_t buckets = std::min<std::uint32_t>(1000, BucketMask + 1);
  int used = 0;
  for (std::uint32_t i = 0; i < buckets; ++i) {
    for (const TableBucket* table : {OddPlyTable, EvenPlyTable}) {
      for (const TableEntry& slot : table[i].Slot) {
        // Helpers may be writing the shared table while the main thread reports.
        const TableEntry entry = TableShared ? LoadShared(slot) : slot;
        used += entry.StoredMove != 0 && entry.Generation >= TableGeneration - 1;
      }
    }
  }
  return int(std::int64_t(used) * 1000 / (4 * std::int64_t(buckets)));
}

ShortText TableStatistics() {
  std::uint64_t used = 0;
  if (OddPlyTable != nullptr) {
    for (std::uint32_t i = 0; i <= BucketMask; ++i) {
      for (const TableBucket* table : {OddPlyTable, EvenPlyTable}) {
        used += (table[i].Slot[0].StoredMove != 0) + (table[i].Slot[1].StoredMove != 0);
      }
    }
  }
  const double slots = 4.0 * (double(BucketMask) + 1.0);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%2.0f", double(used) / slots * 100.0);
  return "posities in ht: " + std::to_string(used) + " = " + percent + " %  van ht";
}

}  // namespace korvel
