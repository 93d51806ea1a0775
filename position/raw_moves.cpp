// The raw move list of either side: the opponent's moves at the console, perft and the one-move
// test of the book check. It is the walk of move_order.h, the order the search's lists follow
// too, with a sink that writes every move as one entry. A sliding piece's whole ray is one
// entry, and a knight or king has eight, a gap (NoMove) for each step off the board.
#include "position/move_order.h"

namespace korvel {

namespace {

// Appends entries; a full list takes no more. The men of a game stay far below the size, so
// only a board no game can reach loses entries here. only, when a playing square, keeps the
// castling and en-passant entries that start there (the walk takes only the man there).
struct RawSink {
  const PieceCode* board;
  Move* next;       // where the next entry goes
  Move* const end;  // one past the last entry of the list
  bool quiet, enPassant;
  int only;

  bool WithQuiets() const { return quiet; }
  bool WithCaptures() const { return true; }
  bool WithEnPassant() const { return enPassant; }
  bool Reaches(Bitboard) const { return true; }

  void Put(Move move) {
    if (next < end) *next++ = move;
  }
  void Put(int from, int to, std::int8_t kind, PieceCode promo = 0) {
    Put(Move{std::uint8_t(from), std::uint8_t(to), kind, promo});
  }
  void PawnPush(int from, int to, PieceCode promo) { Put(from, to, KindPawnTarget, promo); }
  void PawnCapture(int from, int to, PieceCode promo) { Put(from, to, KindPawnTarget, promo); }
  template <int offset>
  void Step(int from) {
    const int to = from + offset;
    const bool onBoard = (board[to] & 3) != 3;  // the border's codes are the only ones of colour 3
    Put(onBoard ? Move{std::uint8_t(from), std::uint8_t(to), KindStepTarget, 0} : NoMove);
  }
  // To is the first non-empty square, even when it is the first step.
  template <int step>
  void Ray(int from, int to) {
    Put(from, to, step);
  }
  void Castle(int from, int to) {
    if (only == 0 || only == from) Put(from, to, KindSpecial);
  }
  void EnPassant(int from, int to) {
    if (only == 0 || only == from) Put(from, to, KindSpecial);
  }
};

// onlyFrom, when a playing square, keeps the entries that start there and skips the other men.
template <const SideCodes& side>
void Generate(const Position& position, bool includeQuiet, bool includeEnPassant, int onlyFrom,
              RawMoveList& list) {
  list.Entries[0] = ListStartMove;
  RawSink out{position.Board, list.Entries + 1, list.Entries + RawListSize,
              includeQuiet,   includeEnPassant, onlyFrom};
  Bitboard movers = 0;
  if (onlyFrom == 0) {
    movers = MenOfColour(position, side.Colour);
  } else if ((position.Board[onlyFrom] & 3) == side.Colour) {
    movers = SquareBit(onlyFrom);
  }
  WalkMoves<side>(position, movers, out);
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
