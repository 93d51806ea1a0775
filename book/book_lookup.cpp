// Finding a book move: every line whose first moves, replayed from the start position, lead to
// the game position offers its next move; the moves found are counted, filtered by their counts
// and one of them is chosen at random.
#include "book/book.h"
#include "platform/platform.h"

namespace korvel {

namespace {

bool IsSingleByteLine(const BookLine& line, std::uint8_t mark) {
  return line.Length == 1 && line.Bytes[0] == mark;
}

// A move between two playing squares, completed from the piece that stands on From: capture,
// castling, en passant, promotion to queen. fromEmpty tells that From holds no piece.
Move CompleteBookMove(const Position& position, int from, int to, bool& fromEmpty) {
  Move move{std::uint8_t(from), std::uint8_t(to), KindQuiet, 0};
  if (position.Board[to] != Empty) move.Kind = KindCapture;
  const PieceCode piece = position.Board[from];
  fromEmpty = piece == Empty;
  if ((piece == WhiteKing || piece == BlackKing) && (from - to == 2 || from - to == -2)) {
    move.Kind = KindCastle;
  } else if (piece == WhitePawn) {
    if (move.Kind == KindQuiet && FileOf[from] != FileOf[to]) {
      move.Kind = KindEnPassant;
    } else if (RankOf[to] == 8) {
      move.Promo = WhiteQueen;
    }
  } else if (piece == BlackPawn) {
    if (move.Kind == KindQuiet && FileOf[from] != FileOf[to]) {
      move.Kind = KindEnPassant;
    } else if (RankOf[to] == 1) {
      move.Promo = BlackQueen;
    }
  }
  return move;
}

// Whether the move (completed as above) is one of the side's legal moves in the position, whose
// king squares are written; after is the position it leads to. A damaged book must never make
// the engine offer or replay a move it could not play.
bool IsLegalBookMove(const Position& position, Move move, bool whiteCoded, Position& after) {
  return IsPseudoLegalMove(position, move, whiteCoded) &&
         PlayLegalMove(position, move, whiteCoded, after);
}

// Drops candidates from the end while more than one remains and the last was met only once.
void DropSingleCandidates(BookCandidateList& candidates) {
  while (candidates.Count > 1 && candidates.Entries[candidates.Count].Count <= 1) {
    --candidates.Count;
  }
}

void CountCandidate(BookCandidateList& candidates, Move move) {
  for (int i = 1; i <= candidates.Count; ++i) {
    if (candidates.Entries[i].CandidateMove == move) {
      ++candidates.Entries[i].Count;
      return;
    }
  }
  if (candidates.Count >= BookCandidateMax) return;
  ++candidates.Count;
  candidates.Entries[candidates.Count] = BookCandidate{move, 1};
}

}  // namespace

Position WithKingSquares(const Position& position) {
  Position board = position;
  for (int square = 21; square <= 98; ++square) {
    if (board.Board[square] == WhiteKing) board.KingWhite = std::uint8_t(square);
    if (board.Board[square] == BlackKing) board.KingBlack = std::uint8_t(square);
  }
  return board;
}

// A byte that is no playing square fails the line: a damaged file must never make the replay
// read or write outside the board, and a border byte would break the board's frame.
bool ReplayBookLine(const BookLine& line, int byteCount) {
  if (byteCount > line.Length) return false;
  Position work = GamePosition;
  for (int k = 0; k + 1 < byteCount; k += 2) {
    const int from = line.Bytes[k];
    const int to = line.Bytes[k + 1];
    if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) return false;
    bool fromEmpty = false;
    const Move move = CompleteBookMove(work, from, to, fromEmpty);
    if (fromEmpty) return false;
    MakeMove(move, work);
  }
  GamePosition = work;
  return true;
}

void SortBookCandidates(BookCandidateList& candidates) {
  for (int i = 1; i < candidates.Count; ++i) {
    int best = i;
    for (int j = i + 1; j <= candidates.Count; ++j) {
      if (candidates.Entries[j].Count > candidates.Entries[best].Count) best = j;
    }
    if (best != i) {
      const BookCandidate swap = candidates.Entries[i];
      candidates.Entries[i] = candidates.Entries[best];
      candidates.Entries[best] = swap;
    }
  }
}

// Lines that share their first moves with the line before (a sorted book's neighbours do) reuse
// the positions already checked, so that the check costs little at start-up.
int UnreadableBookLines(int side) {
  if (side < 0 || side >= BookSideCount) return 0;
  constexpr int MaxMoves = BookLineBytes / 2;
  // path[k]: the position after k checked moves of the last line. Make-move carries the king
  // squares from here on, and legal moves never take a king, so they are written once.
  Position path[MaxMoves + 1];
  path[0] = WithKingSquares(StartPosition);
  const BookLine* previous = nullptr;
  int checked = 0;  // moves of the previous line that replayed legally
  int unreadable = 0;
  for (int number = 1; number <= BookLineCount; ++number) {
    const BookLine& line = BookLines[side][number];
    if (line.Length == 0) break;  // the end of the book: nothing is stored behind a gap
    if (IsSingleByteLine(line, BookMarkerByte) || IsSingleByteLine(line, BookEndMarkByte)) continue;
    const int moves = line.Length / 2;
    int k = 0;
    while (previous != nullptr && k < checked && k < moves &&
           line.Bytes[2 * k] == previous->Bytes[2 * k] &&
           line.Bytes[2 * k + 1] == previous->Bytes[2 * k + 1]) {
      ++k;
    }
    for (; k < moves; ++k) {
      const int from = line.Bytes[2 * k];
      const int to = line.Bytes[2 * k + 1];
      if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) break;
      // In the white book the engine (white-coded) moves first, in the black one the opponent.
      const bool whiteCoded = (k % 2 == 0) == (side == 0);
      bool fromEmpty = false;
      const Move move = CompleteBookMove(path[k], from, to, fromEmpty);
      if (!IsLegalBookMove(path[k], move, whiteCoded, path[k + 1])) break;
    }
    previous = &line;
    checked = k;
    if (k < moves || line.Length % 2 != 0) ++unreadable;
  }
  return unreadable;
}

Move BookLookup(int gameRecordCount, Move (&bookHints)[BookHintCount], bool& pureBook) {
  // The search clears these before asking; clearing them here as well keeps the result complete
  // whoever calls.
  for (Move& hint : bookHints) hint = NoMove;
  pureBook = false;
  if (!PolyglotBookPath.empty()) return PolyglotBookLookup(bookHints, pureBook);

  // 1. Bytes of a line up to and including the engine's move now: the engine moves after an
  // even number of plies with white, an odd number with black.
  if (gameRecordCount < 0 || gameRecordCount > BookLineBytes) return NoMove;
  const int needed = 4 * gameRecordCount + (EngineHasWhite ? 2 : 4);
  if (needed > BookLineBytes) return NoMove;

  // 2. The book of the engine's colour; the game position is kept aside while lines are
  // replayed on it.
  const BookLine* lines = BookLines[EngineHasWhite ? 0 : 1];
  const Position saved = GamePosition;
  // A line's move is tested on the game position itself (the line must have led there).
  const Position current = WithKingSquares(saved);
  BookCandidateList candidates;
  bool markerSeen = false;

  // 3. Scan the lines.
  for (int number = 1; number <= BookLineCount && candidates.Count < BookCandidateMax; ++number) {
    const BookLine& line = lines[number];
    if (line.Length == 0) break;  // the end of the book
    if (IsSingleByteLine(line, BookMarkerByte)) {
      markerSeen = true;
      continue;
    }
    if (IsSingleByteLine(line, BookEndMarkByte) && candidates.Count > 0) {
      pureBook = true;
      if (markerSeen) break;
      continue;
    }
    if (line.Length < needed) continue;
    GamePosition = StartPosition;
    if (needed >= 4 && !ReplayBookLine(line, needed - 2)) continue;
    if (!SamePosition(GamePosition, saved)) continue;
    const int from = line.Bytes[needed - 2];
    const int to = line.Bytes[needed - 1];
    if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) continue;
    bool fromEmpty = false;
    const Move candidate = CompleteBookMove(GamePosition, from, to, fromEmpty);
    // Only a move the engine may play is a candidate: the engine's side is the white-coded one.
    Position after;
    if (!IsLegalBookMove(current, candidate, true, after)) continue;
    CountCandidate(candidates, candidate);
  }

  // 4. The game position back.
  GamePosition = saved;
  if (candidates.Count == 0) return NoMove;

  // 5. After the marker the counts decide: moves met once give way to moves met more often, and
  // a move met only once is not played on its own.
  if (markerSeen) {
    SortBookCandidates(candidates);
    const int topCount = candidates.Entries[1].Count;
    if (pureBook) {
      if (topCount <= 1) {
        pureBook = false;
      } else {
        DropSingleCandidates(candidates);
      }
    }
    if (!pureBook) {
      if (topCount > 1) {
        DropSingleCandidates(candidates);
      } else if (candidates.Count == 1) {
        candidates.Count = 0;
      }
    }
  } else {
    pureBook = true;
  }

  // 6. The choice.
  if (candidates.Count == 0) {
    pureBook = false;
    return NoMove;
  }
  int chosen = 1;
  if (candidates.Count > 1) {
    SeedRandomFromClock();
    chosen = RandomBelow(candidates.Count) + 1;
  }

  // 7. The hints: the choice first, then the others in candidate order.
  const Move choice = candidates.Entries[chosen].CandidateMove;
  bookHints[0] = choice;
  int next = 1;
  for (int i = 1; i <= candidates.Count; ++i) {
    if (i != chosen) bookHints[next++] = candidates.Entries[i].CandidateMove;
  }
  return choice;
}

}  // namespace korvel
