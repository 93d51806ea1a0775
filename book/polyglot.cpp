// Polyglot books: the key of a position, the entries of a key found by a binary search of the
// file, the book's moves turned into the engine's, and the choice in proportion to the weights.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "platform/platform.h"

namespace korvel {

ShortText PolyglotBookPath;

namespace {

constexpr int EntryBytes = 16;
constexpr int CastleKeys = 768;
constexpr int EnPassantKeys = 772;
constexpr int WhiteToMoveKey = 780;

// A read that failed during a game is told once; setting the book again tells the next one.
bool ReadFailureTold = false;

std::uint64_t BigEndian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

PolyglotEntry EntryOf(const unsigned char (&bytes)[EntryBytes]) {
  PolyglotEntry entry;
  entry.Key = BigEndian(bytes, 8);
  entry.Move = std::uint16_t(BigEndian(bytes + 8, 2));
  entry.Weight = std::uint16_t(BigEndian(bytes + 10, 2));
  return entry;
}

bool ReadEntryAt(std::ifstream& file, std::uint64_t index, PolyglotEntry& entry) {
  unsigned char bytes[EntryBytes];
  file.seekg(std::streamoff(index * EntryBytes));
  if (!file.read(reinterpret_cast<char*>(bytes), EntryBytes)) return false;
  entry = EntryOf(bytes);
  return true;
}

// The file's number of entries, or -1 when it cannot be opened.
long long EntryCount(std::ifstream& file, long long& bytes) {
  file.seekg(0, std::ios::end);
  bytes = static_cast<long long>(file.tellg());
  if (bytes < 0) return -1;
  file.seekg(0);
  return bytes / EntryBytes;
}

// The Polyglot kind of a man: 0 black pawn, 1 white pawn, 2 black knight ... 11 white king.
int PolyglotKind(PieceCode code) {
  const int kind = code / 4;  // 2 knight ... 6 king, 9 pawn
  const int index = kind == WhitePawn / 4 ? 0 : kind - 1;
  return 2 * index + (IsWhitePiece(code) ? 1 : 0);
}

// The playing square of a square number 0..63 of the format (a1 = 0, rank times 8 plus file).
int MailboxSquare(int square) { return 21 + 10 * (square / 8) + square % 8; }

}  // namespace

bool SetPolyglotBook(const ShortText& path, ShortText& message) {
  PolyglotBookPath.clear();
  ReadFailureTold = false;
  message.clear();
  if (path.empty()) return true;
  const ShortText stays = ": the engine plays from its own books";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    message = "Polyglot book not found (" + path + ")" + stays;
    return false;
  }
  long long bytes = 0;
  const long long entries = EntryCount(file, bytes);
  if (entries <= 0 || bytes % EntryBytes != 0) {
    message = "Polyglot book damaged (" + path + "): " + std::to_string(bytes < 0 ? 0 : bytes) +
              " bytes are no whole number of 16-byte entries" + stays;
    return false;
  }
  // A binary search of an unsorted file finds nothing it should: such a file is no book. The
  // check reads the file once, in blocks, since books of millions of entries are common.
  constexpr long long BlockEntries = 4096;
  std::vector<unsigned char> block(BlockEntries * EntryBytes);
  std::uint64_t previous = 0;
  for (long long first = 0; first < entries; first += BlockEntries) {
    const long long count = std::min(BlockEntries, entries - first);
    if (!file.read(reinterpret_cast<char*>(block.data()), std::streamsize(count * EntryBytes))) {
      message = "Polyglot book cannot be read (" + path + ")" + stays;
      return false;
    }
    for (long long i = 0; i < count; ++i) {
      const std::uint64_t key = BigEndian(block.data() + i * EntryBytes, 8);
      if (key < previous) {
        message = "Polyglot book damaged (" + path + "): entry " + std::to_string(first + i + 1) +
                  " is out of key order" + stays;
        return false;
      }
      previous = key;
    }
  }
  PolyglotBookPath = path;
  return true;
}

std::uint64_t PolyglotKey(const Position& position, bool whiteToMove) {
  std::uint64_t key = 0;
  for (int square = 0; square < 64; ++square) {
    const PieceCode code = position.Board[MailboxSquare(square)];
    if (IsWhitePiece(code) || IsBlackPiece(code)) {
      key ^= PolyglotKeys[64 * PolyglotKind(code) + square];
    }
  }
  if (position.CastleWhite & CastleShort) key ^= PolyglotKeys[CastleKeys];
  if (position.CastleWhite & CastleLong) key ^= PolyglotKeys[CastleKeys + 1];
  if (position.CastleBlack & CastleShort) key ^= PolyglotKeys[CastleKeys + 2];
  if (position.CastleBlack & CastleLong) key ^= PolyglotKeys[CastleKeys + 3];
  // The square the pawn arrived on after its double step; the file counts only when a pawn of
  // the side to move could take it.
  const int arrived = position.EpSquare;
  if (IsPlayingSquare(arrived)) {
    const PieceCode taker = whiteToMove ? WhitePawn : BlackPawn;
    if (position.Board[arrived - 1] == taker || position.Board[arrived + 1] == taker) {
      key ^= PolyglotKeys[EnPassantKeys + arrived % 10 - 1];
    }
  }
  if (whiteToMove) key ^= PolyglotKeys[WhiteToMoveKey];
  return key;
}

int ReadPolyglotEntries(const std::string& path, std::uint64_t key,
                        PolyglotEntry (&entries)[PolyglotEntryMax]) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return -1;
  long long bytes = 0;
  const long long count = EntryCount(file, bytes);
  if (count < 0) return -1;
  // The first entry whose key is not below the one sought.
  std::uint64_t low = 0, high = std::uint64_t(count);
  PolyglotEntry entry;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (!ReadEntryAt(file, middle, entry)) return -1;
    if (entry.Key < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  int found = 0;
  for (std::uint64_t index = low; index < std::uint64_t(count) && found < PolyglotEntryMax;
       ++index) {
    if (!ReadEntryAt(file, index, entry)) return -1;
    if (entry.Key != key) break;
    entries[found++] = entry;
  }
  return found;
}

Move PolyglotMoveOfGame(std::uint16_t bookMove) {
  // 1. The squares and the promotion, in the real board's numbering.
  int from = MailboxSquare(bookMove >> 6 & 63);
  int to = MailboxSquare(bookMove & 63);
  const int promotion = bookMove >> 12 & 7;  // 0 none, 1 knight ... 4 queen
  if (promotion > 4) return NoMove;
  // 2. The engine's orientation: with Black it sees the board mirrored.
  if (!EngineHasWhite) {
    from = 10 * (11 - from / 10) + from % 10;
    to = 10 * (11 - to / 10) + to % 10;
  }
  // 3. The king taking its own rook is castling towards that rook.
  const Position board = WithKingSquares(GamePosition);
  if (board.Board[from] == WhiteKing && board.Board[to] == WhiteRook && from == 25) {
    if (to == 28) to = 27;
    if (to == 21) to = 23;
  }
  // 4. Only one of the engine's legal moves is played.
  Move moves[PerftMoveListSize];
  const int count = CollectWhiteCodedByMirror(board, moves);
  for (int i = 0; i < count; ++i) {
    const Move move = moves[i];
    if (move.From != from || move.To != to) continue;
    if ((move.Promo == 0 ? 0 : move.Promo / 4 - 1) != promotion) continue;
    Position after;
    if (PlayLegalMove(board, move, true, after)) return move;
  }
  return NoMove;
}

int PickByWeight(const int* weights, int count, int roll) {
  for (int i = 0; i < count; ++i) {
    if (roll < weights[i]) return i;
    roll -= weights[i];
  }
  return count - 1;
}

Move PolyglotBookLookup(Move (&bookHints)[BookHintCount], bool& pureBook) {
  for (Move& hint : bookHints) hint = NoMove;
  pureBook = false;

  // 1. The entries of the game position, which the engine is to move in.
  const Position real = EngineHasWhite ? GamePosition : MirrorPosition(GamePosition);
  PolyglotEntry entries[PolyglotEntryMax];
  const int found =
      ReadPolyglotEntries(PolyglotBookPath, PolyglotKey(real, EngineHasWhite), entries);
  if (found < 0) {
    if (!ReadFailureTold) {
      WriteErrorLine("Polyglot book cannot be read (" + PolyglotBookPath +
                     "): the engine plays on without book moves");
      ReadFailureTold = true;
    }
    return NoMove;
  }

  // 2. The legal moves among them that the book would play; the same move twice counts once.
  Move moves[PolyglotEntryMax];
  int weights[PolyglotEntryMax];
  int count = 0;
  int total = 0;
  for (int i = 0; i < found; ++i) {
    if (entries[i].Weight == 0) continue;  // kept in the book, never to be played
    const Move move = PolyglotMoveOfGame(entries[i].Move);
    if (move == NoMove) continue;
    bool seen = false;
    for (int k = 0; k < count; ++k) seen = seen || moves[k] == move;
    if (seen) continue;
    moves[count] = move;
    weights[count] = entries[i].Weight;
    total += entries[i].Weight;
    ++count;
  }
  if (count == 0) return NoMove;

  // 3. The choice, then the other moves in the book's order.
  SeedRandomFromClock();
  const int chosen = PickByWeight(weights, count, RandomBelow(total));
  bookHints[0] = moves[chosen];
  int next = 1;
  for (int i = 0; i < count && next < BookHintCount; ++i) {
    if (i != chosen) bookHints[next++] = moves[i];
  }
  pureBook = true;
  return moves[chosen];
}

}  // namespace korvel
