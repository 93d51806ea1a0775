// Setting a game up from an EPD or FEN line, and the checks and the new-game steps that both
// position readers share.
#include <cstring>

#include "position/position.h"

namespace korvel {

SetUpRecord LastSetUp;
SetUpGameStarter StartSetUpGame = nullptr;

namespace {

bool IsKing(PieceCode code) { return code == WhiteKing || code == BlackKing; }
bool IsPawn(PieceCode code) { return code == WhitePawn || code == BlackPawn; }

// The piece code of a FEN letter for the stored orientation: the engine's pieces are white-coded,
// so when the engine has Black the real white pieces get the black codes.
PieceCode PieceOfLetter(char letter) {
  const bool upper = letter >= 'A' && letter <= 'Z';
  const char kind = upper ? letter : char(letter - 'a' + 'A');
  PieceCode white = Empty;
  switch (kind) {
    case 'P':
      white = WhitePawn;
      break;
    case 'N':
      white = WhiteKnight;
      break;
    case 'B':
      white = WhiteBishop;
      break;
    case 'R':
      white = WhiteRook;
      break;
    case 'Q':
      white = WhiteQueen;
      break;
    case 'K':
      white = WhiteKing;
      break;
    default:
      return Empty;
  }
  const bool whiteCoded = upper == EngineHasWhite;
  return whiteCoded ? white : PieceCode(white + 1);
}

// The board field of a FEN line onto the position. Each rank of the text is counted, so that a
// rank with more than eight squares, a skip past the h-file or a ninth rank is refused before
// anything is written outside the playing squares.
bool PlaceBoardText(const ShortText& board, Position& position) {
  int rank = 0;  // 0 is the text's first rank (rank 8)
  int file = 0;  // squares of the current rank used so far
  for (char c : board) {
    const int rowStart = EngineHasWhite ? 90 - 10 * rank : 20 + 10 * rank;
    if (c == '/') {
      if (rank == 7) return false;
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
    }
  }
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

}  // namespace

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
  return true;
}

bool StartGameFromSetUp(const Position& position, int halfMoveClock, int moveNumber) {
  if (StartSetUpGame == nullptr) return false;
  LastSetUp.Board = EngineHasWhite ? position : MirrorPosition(position);
  LastSetUp.WhiteToMove = EngineHasWhite;
  LastSetUp.HalfMoveClock = halfMoveClock;
  LastSetUp.MoveNumber = moveNumber;
  LastSetUp.Active = true;
  StartSetUpGame(position, halfMoveClock);
  return true;
}

bool GameBeganFromSetUp() {
  if (!LastSetUp.Active) return false;
  const Position start = EngineHasWhite ? LastSetUp.Board : MirrorPosition(LastSetUp.Board);
  return std::memcmp(&start, &GameStartPosition, sizeof(Position)) == 0;
}

void ReadEpd(const ShortText& line, bool& error) {
  error = true;

  // 1. Operations and comments are cut off: everything from ";", then from "am", then from "bm".
  ShortText text = line.substr(0, line.find(';'));
  text = text.substr(0, text.find("am"));
  text = text.substr(0, text.find("bm"));

  // 2. The side to move; without one nothing changes.
  bool engineWhite = true;
  std::size_t side = text.find(" w ");
  if (side == ShortText::npos) {
    side = text.find(" b ");
    if (side == ShortText::npos) return;
    engineWhite = false;
  }
  const bool entryOrientation = EngineHasWhite;
  EngineHasWhite = engineWhite;

  // 3. The tail starts at the blank after the side letter; the board stands before the side.
  const ShortText tail = text.substr(side + 2);
  const ShortText board = text.substr(0, side);
  Position position = EmptyBoard;

  // 4. Castling letters anywhere in the tail, each counted once; the real colours are swapped
  // when the engine has Black.
  std::uint8_t& realWhite = engineWhite ? position.CastleWhite : position.CastleBlack;
  std::uint8_t& realBlack = engineWhite ? position.CastleBlack : position.CastleWhite;
  if (tail.find('K') != ShortText::npos) realWhite |= CastleShort;
  if (tail.find('Q') != ShortText::npos) realWhite |= CastleLong;
  if (tail.find('k') != ShortText::npos) realBlack |= CastleShort;
  if (tail.find('q') != ShortText::npos) realBlack |= CastleLong;

  // 5. The board.
  if (!PlaceBoardText(board, position)) {
    EngineHasWhite = entryOrientation;
    return;
  }

  // 6. En passant: the square a pawn of the other side has just passed over, named in the tail,
  // next to a pawn of the side to move, with the passed square empty.
  for (int square = 71; square <= 78 && position.EpSquare == 0; ++square) {
    if (position.Board[square - 10] != BlackPawn || position.Board[square] != Empty) continue;
    if (position.Board[square - 11] != WhitePawn && position.Board[square - 9] != WhitePawn) {
      continue;
    }
    ShortText name = SquareToText(square);
    name[0] = char(name[0] - 'A' + 'a');
    if (tail.find(name) != ShortText::npos) position.EpSquare = std::uint8_t(square - 10);
  }

  if (!CheckSetUpPosition(position)) {
    EngineHasWhite = entryOrientation;
    return;
  }

  // 7. A new game from the position.
  int halfMoveClock = 0, moveNumber = 1;
  ReadClockFields(tail, halfMoveClock, moveNumber);
  error = !StartGameFromSetUp(position, halfMoveClock, moveNumber);
  if (error) EngineHasWhite = entryOrientation;
}

}  // namespace korvel
