// Move and score texts of the UCI dialogue.
#include "uci/uci.h"

namespace korvel {

namespace {

// Scores from here up (and down from the negative) are mates; below it a stored win shows as a
// plain score.
constexpr int MateScores = 31001;

ShortText RealSquareText(int square) {
  if (!IsPlayingSquare(square)) return "??";
  ShortText text;
  text += char('a' + square % 10 - 1);
  text += char('1' + square / 10 - 2);
  return text;
}

}  // namespace

std::vector<std::string_view> UciWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32) ++at;
    const std::size_t begin = at;
    while (at < line.size() && static_cast<unsigned char>(line[at]) > 32) ++at;
    if (at > begin) words.push_back(line.substr(begin, at - begin));
  }
  return words;
}

ShortText RealMoveText(Move move) {
  if (move == NoMove || !IsPlayingSquare(move.From) || !IsPlayingSquare(move.To)) return "0000";
  ShortText text = RealSquareText(move.From) + RealSquareText(move.To);
  switch (move.Promo) {
    case WhiteQueen:
    case BlackQueen:
      text += 'q';
      break;
    case WhiteRook:
    case BlackRook:
      text += 'r';
      break;
    case WhiteBishop:
    case BlackBishop:
      text += 'b';
      break;
    case WhiteKnight:
    case BlackKnight:
      text += 'n';
      break;
    default:
      break;
  }
  return text;
}

ShortText StoredMoveText(Move move) {
  if (move == NoMove) return "0000";
  return RealMoveText(EngineHasWhite ? move : MirrorMove(move));
}

ShortText UciScoreText(int score) {
  // The engine mates at ply p of the line (the root's move is ply 1) with 32002 - p, and is mated
  // at ply p with p - 32001; a mate in n moves takes 2n - 1 plies.
  if (score >= MateScores) return "mate " + std::to_string((32002 - score) / 2);
  if (score <= -MateScores) {
    const int moves = (32001 + score - 1) / 2;
    return "mate -" + std::to_string(moves < 1 ? 1 : moves);
  }
  return "cp " + std::to_string(score);
}

}  // namespace korvel
