// Move texts on both sides of the protocol: the interface speaks lower-case coordinates with an
// English promotion letter (e7e8Q), the engine capitals with a Dutch one (E7E8D).
#include "winboard/winboard.h"

namespace korvel {

ShortText MoveToProtocolText(Move move) {
  ShortText text = LowerCase(SquareToText(move.From) + SquareToText(move.To));
  switch (move.Promo) {
    case WhiteKnight:
    case BlackKnight:
      text += 'N';
      break;
    case WhiteBishop:
    case BlackBishop:
      text += 'B';
      break;
    case WhiteRook:
    case BlackRook:
      text += 'R';
      break;
    case WhiteQueen:
    case BlackQueen:
      text += 'Q';
      break;
    default:
      break;
  }
  return text;
}

ShortText ProtocolToMoveText(const ShortText& text) {
  ShortText move = text.substr(0, 4);
  if (text.size() >= 5) {
    switch (text[4]) {
      case 'B':
        move += 'L';
        break;
      case 'N':
        move += 'P';
        break;
      case 'Q':
        move += 'D';
        break;
      case 'R':
        move += 'T';
        break;
      default:
        break;
    }
  }
  return move;
}

bool IsBareMove(ShortText& text) {
  if (text.size() < 4) return false;
  auto isFile = [](char c) { return c >= 'A' && c <= 'H'; };
  auto isRank = [](char c) { return c >= '1' && c <= '8'; };
  if (!isFile(text[0]) || !isRank(text[1]) || !isFile(text[2]) || !isRank(text[3])) return false;
  text.insert(0, "USERMOVE");
  return true;
}

}  // namespace korvel
