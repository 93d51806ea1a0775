// Reading a position from an EPD or FEN line into a set-up record, and the checks a position
// must pass before a game can start from it.
#include "position/position.h"

namespace korvel {

namespace {

bool IsKing(PieceCode code) { return code == WhiteKing || code == BlackKing; }
bool IsPawn(PieceCode code) { return code == WhitePawn || code == BlackPawn; }

PieceCode PieceOfLetter(char letter) {
  switch (letter) {
    case 'P':
      return WhitePawn;
    case 'N':
      return WhiteKnight;
    case 'B':
      return WhiteBishop;
    case 'R':
      return WhiteRook;
    case 'Q':
      return WhiteQueen;
    case 'K':
      return WhiteKing;
    case 'p':
      return BlackPawn;
    case 'n':
      return BlackKnight;
    case 'b':
      return BlackBishop;
    case 'r':
      return BlackRook;
    case 'q':
      return BlackQueen;
    case 'k':
      return BlackKing;
    default:
      return Empty;
  }
}

// The board field of a FEN line onto the real board. Each rank of the text is counted, so that a
// rank with more than eight squares, a skip past the h-file or a ninth rank is refused before
// anything is written outside the playing squares. Other characters are passed over; exact tells
// whether the text was a strict FEN board (eight ranks of eight squares, nothing else).
bool PlaceBoardText(const ShortText& board, Position& position, bool& exact) {
  int rank = 0;  // 0 is the text's first rank (rank 8)
  int file = 0;  // squares of the current rank used so far
  exact = true;
  for (char c : board) {
    const int rowStart = 90 - 10 * rank;
    if (c == '/') {
      if (rank == 7) return false;
      if (file != 8) exact = false;
      ++rank;
      file = 0;
    } else if (PieceCode code = PieceOfLetter(c); code != Empty) {
      if (file == 8) return false;
      ++file;
      position.Board[rowStart + file] = code;
      if (code == WhiteKing) position.KingWhite = std::uint8_t(rowStart + file);
      if (code == BlackKing) position.KingBlack = std::uint8_t(rowStart + file);
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return false;
    } else {
      exact = false;
    }
  }
  if (rank != 7 || file != 8) exact = false;
  return true;
}

bool AllDigits(const ShortText& text) {
  if (text.empty() || text.size() > 7) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The half-move clock and the move number, when the two fields after the castling and the
// en-passant field of the tail are numbers (an EPD line has operations there instead).
void ReadClockFields(const ShortText& tail, int& halfMoveClock, int& moveNumber) {
  ShortText fields[4];
  int count = 0;
  std::size_t i = 0;
  while (i < tail.size() && count < 4) {
    while (i < tail.size() && tail[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < tail.size() && tail[i] != ' ') ++i;
    if (i > start) fields[count++] = tail.substr(start, i - start);
  }
  bool error = false;
  if (count >= 3 && AllDigits(fields[2])) {
    const int clock = TextToNumber(fields[2], error);
    halfMoveClock = clock > 100 ? 100 : clock;
  }
  if (count >= 4 && AllDigits(fields[3])) {
    const int number = TextToNumber(fields[3], error);
    if (number >= 1) moveNumber = number;
  }
}

// En passant: the square a pawn of the other side has just passed over, named in the tail, next
// to a pawn of the side to move, with the passed square empty. The record keeps the square the
// pawn arrived on.
int EnPassantSquare(const Position& position, bool whiteToMove, const ShortText& tail) {
  const int passedRow = whiteToMove ? 70 : 40;  // rank 6 or rank 3
  const int forward = whiteToMove ? -10 : 10;   // from the passed square to the arrival square
  const PieceCode passer = whiteToMove ? BlackPawn : WhitePawn;
  const PieceCode taker = whiteToMove ? WhitePawn : BlackPawn;
  for (int file = 1; file <= 8; ++file) {
    const int passed = passedRow + file;
    const int arrival = passed + forward;
    if (position.Board[arrival] != passer || position.Board[passed] != Empty) continue;
    if (position.Board[arrival - 1] != taker && position.Board[arrival + 1] != taker) continue;
    const ShortText name{char('a' + file - 1), char('0' + passedRow / 10 - 1)};
    if (tail.find(name) != ShortText::npos) return arrival;
  }
  return 0;
}

}  // namespace

void KeepHomeCastling(Position& position) {
  int white = 0, black = 0;
  if (position.Board[25] == WhiteKing) {
    if (position.Board[28] == WhiteRook) white |= CastleShort;
    if (position.Board[21] == WhiteRook) white |= CastleLong;
  }
  if (position.Board[95] == BlackKing) {
    if (position.Board[98] == BlackRook) black |= CastleShort;
    if (position.Board[91] == BlackRook) black |= CastleLong;
  }
  position.CastleWhite = std::uint8_t(position.CastleWhite & white);
  position.CastleBlack = std::uint8_t(position.CastleBlack & black);
}

bool CheckSetUpPosition(Position& position) {
  int kings[3] = {0, 0, 0};
  int pawns[3] = {0, 0, 0};
  int men[3] = {0, 0, 0};
  for (int square = 21; square <= 98; ++square) {
    if (!IsPlayingSquare(square)) continue;
    const PieceCode code = position.Board[square];
    if (code == Empty) continue;
    const int colour = code & 3;
    if (colour != WhiteColour && colour != BlackColour) return false;
    ++men[colour];
    if (IsPawn(code)) {
      ++pawns[colour];
      // A pawn on the first or last rank would index the rank tables of the evaluation past
      // their end.
      if (square <= 28 || square >= 91) return false;
    }
    if (IsKing(code)) {
      ++kings[colour];
      if (code == WhiteKing) position.KingWhite = std::uint8_t(square);
      if (code == BlackKing) position.KingBlack = std::uint8_t(square);
    }
  }
  // The move lists of the search have room for what sixteen men can do.
  for (int colour : {WhiteColour, BlackColour}) {
    if (kings[colour] != 1 || pawns[colour] > 8 || men[colour] > 16) return false;
  }
  // The side to move could take the king of the other side.
  if (IsAttacked(position, position.KingBlack, true)) return false;

  // Castling needs the king and the rook on their home squares; otherwise make-move would move
  // a rook that is not there.
  KeepHomeCastling(position);
  return true;
}

Position StoredBoard(const SetUpRecord& record) {
  return record.WhiteToMove ? record.Board : MirrorPosition(record.Board);
}

bool ParseEpd(const ShortText& line, SetUpRecord& record) {
  // 1. Operations and comments are cut off: everything from ";", then from "am", then from "bm".
  ShortText text = line.substr(0, line.find(';'));
  text = text.substr(0, text.find("am"));
  text = text.substr(0, text.find("bm"));

  // 2. The side to move; without one there is no position.
  bool whiteToMove = true;
  std::size_t side = text.find(" w ");
  if (side == ShortText::npos) {
    side = text.find(" b ");
    if (side == ShortText::npos) return false;
    whiteToMove = false;
  }

  // 3. The tail starts at the blank after the side letter; the board stands before the side.
  const ShortText tail = text.substr(side + 2);
  Position position = EmptyBoard;
  bool exactBoard = true;
  if (!PlaceBoardText(text.substr(0, side), position, exactBoard)) return false;

  // 4. Castling letters anywhere in the tail, each counted once, kept only where the king and
  // the rook stand at home.
  if (tail.find('K') != ShortText::npos) position.CastleWhite |= CastleShort;
  if (tail.find('Q') != ShortText::npos) position.CastleWhite |= CastleLong;
  if (tail.find('k') != ShortText::npos) position.CastleBlack |= CastleShort;
  if (tail.find('q') != ShortText::npos) position.CastleBlack |= CastleLong;
  KeepHomeCastling(position);

  // 5. En passant and the clocks.
  position.EpSquare = std::uint8_t(EnPassantSquare(position, whiteToMove, tail));
  record = SetUpRecord{};
  record.Board = position;
  record.WhiteToMove = whiteToMove;
  record.ExactBoard = exactBoard;
  ReadClockFields(tail, record.HalfMoveClock, record.MoveNumber);
  return true;
}

}  // namespace korvel
