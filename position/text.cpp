// Text forms of squares, moves and numbers, and the lower-casing and number reading of every
// protocol text. Squares are shown in real coordinates: when the engine has Black the stored
// board is mirrored top to bottom, so the rank digit is mirrored too.
#include <limits>

#include "position/position.h"

namespace korvel {

ShortText NormaliseText(const ShortText& text) {
  ShortText result;
  result.reserve(text.size());
  for (char c : text) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code <= 32) continue;
    result += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return result;
}

ShortText SquareToText(int square) {
  if (square < 0 || square > 127) return "??";
  if (!IsPlayingSquare(square)) return "RR";
  const char file = char('A' + square % 10 - 1);
  const char rank = EngineHasWhite ? char('0' + square / 10 - 1) : char('0' + 10 - square / 10);
  return ShortText{file, rank};
}

int TextToSquare(const ShortText& text) { return TextToSquare(text, EngineHasWhite); }

int TextToSquare(const ShortText& text, bool engineHasWhite) {
  const ShortText square = NormaliseText(text);
  if (square.size() != 2) return 0;
  // Only files A..H and ranks 1..8 name a square; other letters would otherwise run on into the
  // next rank ("K1" would read as a2).
  if (square[0] < 'A' || square[0] > 'H' || square[1] < '1' || square[1] > '8') return 0;
  const int file = square[0] - 64;
  const int rank = square[1] - '0';
  const int index = engineHasWhite ? file + 10 * (rank + 1) : file + 10 * (10 - rank);
  return IsPlayingSquare(index) ? index : 0;
}

Move TextToMove(const ShortText& text) {
  Move move = NoMove;
  const ShortText normal = NormaliseText(text);
  if (normal.size() < 4) return move;
  move.From = std::uint8_t(TextToSquare(normal.substr(0, 2)));
  if (move.From == 0) return move;
  move.To = std::uint8_t(TextToSquare(normal.substr(2, 2)));
  if (move.To != 0) {
    move.Kind = KindQuiet;
    move.Promo = 0;
  }
  return move;
}

ShortText MoveToText(Move move) {
  const char* separator = "?";
  if (move.Kind == KindQuiet || move.Kind == KindCastle) separator = "-";
  if (move.Kind == KindEnPassant || move.Kind == KindCapture) separator = "x";

  const char* suffix = "";
  switch (move.Promo) {
    case WhiteKnight:
    case BlackKnight:
      suffix = "P";
      break;
    case WhiteBishop:
    case BlackBishop:
      suffix = "L";
      break;
    case WhiteRook:
    case BlackRook:
      suffix = "T";
      break;
    case WhiteQueen:
    case BlackQueen:
      suffix = "D";
      break;
    default:
      break;
  }

  if (separator[0] == '?') {
    if (move.Kind == KindListStart) return "*STOP*";
    if (move.Kind == KindNone) return "     ";
  }
  return SquareToText(move.From) + separator + SquareToText(move.To) + suffix;
}

ShortText CommandText(Move move) {
  ShortText text = NormaliseText(MoveToText(move));
  std::erase_if(text, [](char c) { return c == '-' || c == 'X'; });
  return text;
}

PieceCode PromotionOfText(const ShortText& text) {
  switch (text.size() > 4 ? text[4] : 'D') {
    case 'T':
      return WhiteRook;
    case 'L':
      return WhiteBishop;
    case 'P':
      return WhiteKnight;
    default:
      return WhiteQueen;
  }
}

int TextToNumber(const ShortText& text, bool& error) {
  const ShortText digits = NormaliseText(text);
  long long value = 0;
  // No sign: only digits, at most seven of them, so that every caller's int holds the value.
  error = digits.empty() || digits.size() > 7 || digits[0] < '0' || digits[0] > '9' ||
          !ReadWholeNumber(digits, value);
  return error ? 0 : int(value);
}

ShortText LowerCase(std::string_view text) {
  ShortText result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return result;
}

bool ReadWholeNumber(std::string_view text, long long& value) {
  const bool hasSign = !text.empty() && (text[0] == '+' || text[0] == '-');
  const bool negative = hasSign && text[0] == '-';
  std::size_t i = hasSign ? 1 : 0;
  if (i == text.size()) return false;
  long long result = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    const int digit = text[i] - '0';
    // Leading zeros are free; only a value past the range is refused.
    if (result > (std::numeric_limits<long long>::max() - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = negative ? -result : result;
  return true;
}

}  // namespace korvel
