// Setting a game up from the engine's own position file: one "KEY=VALUE" line per entry, in any
// order, squares read in the orientation in force at the line.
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

void ReadPositionFile(const ShortText& fileName, bool& error) {
  error = true;
  const bool entryOrientation = EngineHasWhite;
  TextFileReader file;
  if (!file.Open(FindFileIgnoringCase(NormaliseText(fileName)))) return;

  EngineHasWhite = true;
  Position position = EmptyBoard;
  int passedSquare = 0;  // the "EP=" square: the one the pawn passed over, as in FEN
  std::string raw;
  while (file.ReadLine(raw)) {
    const ShortText line = NormaliseText(raw);
    if (line.size() <= 3 || line[2] != '=' || line[0] == '/' || line[0] == '\\') continue;
    const ShortText key = line.substr(0, 2);
    const ShortText value = line.substr(3, 100);
    if (key == "WT") {
      EngineHasWhite = value == "1";
    } else if (key == "R1") {
      position.CastleWhite = CastlingRights(value);
    } else if (key == "R2") {
      position.CastleBlack = CastlingRights(value);
    } else if (key == "EP") {
      passedSquare = TextToSquare(value);
    } else if (PieceCode white = PieceOfFileLetter(key[0]); white != Empty) {
      const int square = TextToSquare(value);
      if (square == 0) continue;
      position.Board[square] = key[1] == '1' ? white : PieceCode(white + 1);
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

  if (!CheckSetUpPosition(position)) {
    EngineHasWhite = entryOrientation;
    return;
  }
  error = !StartGameFromSetUp(position, 0, 1);
  if (error) EngineHasWhite = entryOrientation;
}

}  // namespace korvel
