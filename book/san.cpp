// Moves of standard PGN: SAN (Nf3, exd5, Nbd7, O-O-O, e8=Q+) and coordinate texts (e2e4, e7e8q)
// resolved against the legal moves of the engine's own generator, on a board kept in the real
// orientation (the white-coded pieces are the real white ones).
#include <cctype>
#include <string>

#include "book/book.h"

namespace korvel {

namespace {

// The kind of a piece code: 2 knight, 3 bishop, 4 rook, 5 queen, 6 king, 9 pawn.
int KindOf(PieceCode code) { return code / 4; }

int KindOfLetter(char letter) {
  switch (letter) {
    case 'N':
      return WhiteKnight / 4;
    case 'B':
      return WhiteBishop / 4;
    case 'R':
      return WhiteRook / 4;
    case 'Q':
      return WhiteQueen / 4;
    case 'K':
      return WhiteKing / 4;
    case 'P':
      return WhitePawn / 4;
    default:
      return 0;
  }
}

char LetterOfKind(int kind) {
  if (kind == WhiteKnight / 4) return 'N';
  if (kind == WhiteBishop / 4) return 'B';
  if (kind == WhiteRook / 4) return 'R';
  return 'Q';
}

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
int SquareOf(char file, char rank) { return 10 * (rank - '0' + 1) + (file - 'a' + 1); }

// What a move text asks for; 0 in a field means "any".
struct MoveRequest {
  int PieceKind = 0;  // 0: a pawn in SAN, any piece when the text names its from-square
  int FromFile = 0;   // 1..8
  int FromRank = 0;   // 1..8
  int To = 0;
  int PromotionKind = 0;
  int CastleFile = 0;  // 7 (short) or 3 (long) for a castling
};

// Reads the text into a request; false when it is no move text at all.
bool ReadRequest(std::string text, MoveRequest& request) {
  // Check and mate signs, move suffixes and "e.p." say nothing about which move it is.
  while (!text.empty() && std::string("+#!?").find(text.back()) != std::string::npos) {
    text.pop_back();
  }
  if (text.size() > 4 && text.compare(text.size() - 4, 4, "e.p.") == 0)
    text.resize(text.size() - 4);
  if (text == "O-O" || text == "0-0") {
    request.CastleFile = 7;
    return true;
  }
  if (text == "O-O-O" || text == "0-0-0") {
    request.CastleFile = 3;
    return true;
  }
  if (!text.empty() && KindOfLetter(text[0]) != 0) {
    request.PieceKind = KindOfLetter(text[0]);
    text.erase(0, 1);
  }
  // A promotion: "=Q", or the letter straight after the last rank ("e8Q", "e7e8q").
  const std::size_t equals = text.find('=');
  if (equals != std::string::npos) {
    if (equals + 2 != text.size()) return false;
    request.PromotionKind = KindOfLetter(char(std::toupper(text.back())));
    if (request.PromotionKind == 0) return false;
    text.resize(equals);
  } else if (text.size() >= 3 && (text[text.size() - 2] == '1' || text[text.size() - 2] == '8') &&
             std::string("QRBNqrbn").find(text.back()) != std::string::npos) {
    request.PromotionKind = KindOfLetter(char(std::toupper(text.back())));
    text.pop_back();
  }
  // Capture and separator signs: "exd5", "e2-e4", "e2xd3", "Bb5:c6".
  std::string squares;
  for (char c : text) {
    if (c != 'x' && c != ':' && c != '-') squares.push_back(c);
  }
  if (squares.size() < 2 || squares.size() > 4) return false;
  const char toFile = squares[squares.size() - 2];
  const char toRank = squares.back();
  if (!IsFile(toFile) || !IsRank(toRank)) return false;
  request.To = SquareOf(toFile, toRank);
  squares.resize(squares.size() - 2);
  if (!squares.empty() && IsFile(squares[0])) {
    request.FromFile = squares[0] - 'a' + 1;
    squares.erase(0, 1);
  }
  if (!squares.empty() && IsRank(squares[0])) {
    request.FromRank = squares[0] - '0';
    squares.erase(0, 1);
  }
  if (!squares.empty()) return false;
  if (request.PromotionKind == WhitePawn / 4 || request.PromotionKind == WhiteKing / 4) {
    return false;
  }
  return true;
}

bool Matches(const Position& position, const MoveRequest& request, Move move) {
  const int piece = KindOf(position.Board[move.From]);
  if (request.CastleFile != 0) {
    return move.Kind == KindCastle && move.To % 10 == request.CastleFile;
  }
  if (move.To != request.To) return false;
  if (request.FromFile != 0 && move.From % 10 != request.FromFile) return false;
  if (request.FromRank != 0 && move.From / 10 - 1 != request.FromRank) return false;
  const bool fromSquareNamed = request.FromFile != 0 && request.FromRank != 0;
  if (request.PieceKind != 0) {
    if (piece != request.PieceKind) return false;
  } else if (!fromSquareNamed && piece != WhitePawn / 4) {
    return false;
  }
  // A promotion named chooses among the four; one not named is a queen's.
  if (move.Promo != 0) {
    const int wanted = request.PromotionKind != 0 ? request.PromotionKind : WhiteQueen / 4;
    return KindOf(move.Promo) == wanted;
  }
  return request.PromotionKind == 0;
}

}  // namespace

SanStatus ResolveSan(const Position& position, bool whiteToMove, const std::string& text,
                     Move& move) {
  move = NoMove;
  MoveRequest request;
  if (!ReadRequest(text, request)) return SanStatus::Unreadable;
  // Only legal moves count, also when telling which of two pieces is meant: a piece pinned to
  // its king is no rival (after 1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 c5, "5.Ne2" is the g1 knight's).
  // The pin test needs the king squares, which a board replayed from the start position lacks.
  const Position board = WithKingSquares(position);
  Move moves[PerftMoveListSize];
  const int count =
      whiteToMove ? CollectWhiteCodedByMirror(board, moves) : CollectOpponentMoves(board, moves);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    Position after;
    if (!Matches(board, request, moves[i])) continue;
    if (!PlayLegalMove(board, moves[i], whiteToMove, after)) continue;
    if (found++ == 0) move = moves[i];
  }
  if (found > 1) {
    move = NoMove;
    return SanStatus::Ambiguous;
  }
  return found == 1 ? SanStatus::Found : SanStatus::Illegal;
}

std::string CoordinateText(Move move) {
  std::string text;
  for (int square : {int(move.From), int(move.To)}) {
    text.push_back(char('a' + square % 10 - 1));
    text.push_back(char('0' + square / 10 - 1));
  }
  if (move.Promo != 0) text.push_back(LetterOfKind(KindOf(move.Promo)));
  return text;
}

}  // namespace korvel
