// Reading the engine's own position file into a set-up record: one "KEY=VALUE" line per entry, in
// any order, squares read in the orientation in force at the line.
#include "platform/platform.h"
#include "position/position.h"

namespace korvel {

namespace {

// The white code of a piece letter of the file (Dutch), or Empty.
PieceCode PieceOfFileLetter(char letter) {
  switch (letter) {
    case 'B':
      return WhitePawn;
    case 'P':
      return WhiteKnight;
    case 'L':
      return WhiteBishop;
    case 'T':
      return WhiteRook;
    case 'D':
      return WhiteQueen;
    case 'K':
      return WhiteKing;
    default:
      return Empty;
  }
}

// A castling value: the digit's value, kept within the two rights.
std::uint8_t CastlingRights(const ShortText& value) {
  const int rights = value[0] - '0';
  return std::uint8_t(rights < 0 ? 0 : rights > 3 ? 3 : rights);
}

}  // namespace

bool ParsePositionFile(const ShortText& fileName, SetUpRecord& record) {
  TextFileReader file;
  if (!file.Open(FindFileIgnoringCase(NormaliseText(fileName)))) return false;

  // The board is built as the engine stores it: its own men white-coded, each square read in the
  // orientation of the last "WT=" line before it.
  bool engineHasWhite = true;
  Position position = EmptyBoard;
  int passedSquare = 0;  // the "EP=" square: the one the pawn passed over, as in FEN
  std::string raw;
  while (file.ReadLine(raw)) {
    const ShortText line = NormaliseText(raw);
    if (line.size() <= 3 || line[2] != '=' || line[0] == '/' || line[0] == '\\') continue;
    const ShortText key = line.substr(0, 2);
    const ShortText value = line.substr(3, 100);
    if (key == "WT") {
      engineHasWhite = value == "1";
    } else if (key == "R1") {
      position.CastleWhite = CastlingRights(value);
    } else if (key == "R2") {
      position.CastleBlack = CastlingRights(value);
    } else if (key == "EP") {
      passedSquare = TextToSquare(value, engineHasWhite);
    } else if (PieceCode white = PieceOfFileLetter(key[0]); white != Empty) {
      const int square = TextToSquare(value, engineHasWhite);
      if (square == 0) continue;
      const PieceCode code = key[1] == '1' ? white : PieceCode(white + 1);
      position.Board[square] = code;
      if (code == WhiteKing) position.KingWhite = std::uint8_t(square);
      if (code == BlackKing) position.KingBlack = std::uint8_t(square);
    }
  }
  file.Close();

  // The en-passant square is kept, as the arrival square of the pawn that passed, only when a
  // pawn of the side to move can take that pawn.
  const int arrival = passedSquare - 10;
  if (passedSquare >= 71 && passedSquare <= 78 && position.Board[arrival] == BlackPawn &&
      position.Board[passedSquare] == Empty &&
      (position.Board[arrival - 1] == WhitePawn || position.Board[arrival + 1] == WhitePawn)) {
    position.EpSquare = std::uint8_t(arrival);
  }
  KeepHomeCastling(position);

  // The engine is the side to move; the record keeps the real board.
  record = SetUpRecord{};
  record.Board = engineHasWhite ? position : MirrorPosition(position);
  record.WhiteToMove = engineHasWhite;
  return true;
}

}  // namespace korvel
