// The debug commands that interface authors and testers type at the console: "go perft N", "d",
// "eval" and "flip". They look at the position of the last "position" command and never search,
// so nothing of the game or of the next search changes (but for "flip", which sets a position).
#include <cstdio>

#include "uci/uci.h"

namespace korvel {

namespace {

// Deeper than this a perft runs for hours without a way to stop it.
constexpr long long PerftDepthMax = 12;

char PieceLetter(PieceCode code) {
  switch (code) {
    case WhitePawn:
      return 'P';
    case WhiteKnight:
      return 'N';
    case WhiteBishop:
      return 'B';
    case WhiteRook:
      return 'R';
    case WhiteQueen:
      return 'Q';
    case WhiteKing:
      return 'K';
    case BlackPawn:
      return 'p';
    case BlackKnight:
      return 'n';
    case BlackBishop:
      return 'b';
    case BlackRook:
      return 'r';
    case BlackQueen:
      return 'q';
    case BlackKing:
      return 'k';
    default:
      return 0;
  }
}

// The real square of a file 1..8 and rank 1..8.
int SquareOf(int file, int rank) { return 10 * (rank + 1) + file; }

ShortText SquareName(int square) {
  return {char('a' + square % 10 - 1), char('0' + square / 10 - 1)};
}

ShortText FenOf(const UciBoard& now) {
  const Position& board = now.Board;
  ShortText fen;
  for (int rank = 8; rank >= 1; --rank) {
    int empty = 0;
    for (int file = 1; file <= 8; ++file) {
      const char letter = PieceLetter(board.Board[SquareOf(file, rank)]);
      if (letter == 0) {
        ++empty;
        continue;
      }
      if (empty > 0) fen += char('0' + empty);
      empty = 0;
      fen += letter;
    }
    if (empty > 0) fen += char('0' + empty);
    if (rank > 1) fen += '/';
  }
  fen += now.WhiteToMove ? " w " : " b ";
  ShortText castling;
  if (board.CastleWhite & CastleShort) castling += 'K';
  if (board.CastleWhite & CastleLong) castling += 'Q';
  if (board.CastleBlack & CastleShort) castling += 'k';
  if (board.CastleBlack & CastleLong) castling += 'q';
  fen += castling.empty() ? ShortText("-") : castling;
  // The board keeps the square the pawn arrived on; the FEN names the one it passed over.
  fen += ' ';
  fen += IsPlayingSquare(board.EpSquare) ? SquareName(board.EpSquare + (now.WhiteToMove ? 10 : -10))
                                         : ShortText("-");
  fen += ' ' + std::to_string(now.HalfMoveClock) + ' ' + std::to_string(now.MoveNumber);
  return fen;
}

// The board as the engine stores it for a search from here: the side to move white-coded, with
// the king squares and the castling rights as the game's check sets them.
Position StoredNow(const UciBoard& now) {
  Position stored = now.WhiteToMove ? now.Board : MirrorPosition(now.Board);
  CheckSetUpPosition(stored);
  return stored;
}

ShortText HexKey(std::uint64_t key) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(key));
  return text;
}

}  // namespace

void GoPerftCommand(const ShortText& line) {
  const ShortText lower = LowerCase(line);
  const std::size_t at = lower.find("perft");
  ShortText depthText = at == ShortText::npos ? ShortText() : line.substr(at + 5);
  while (!depthText.empty() && depthText.front() == ' ') depthText.erase(0, 1);
  while (!depthText.empty() && depthText.back() == ' ') depthText.pop_back();
  long long depth = 0;
  if (!ReadWholeNumber(depthText, depth) || depth < 1 || depth > PerftDepthMax) {
    SendLine("info string go perft needs a depth of 1.." + std::to_string(PerftDepthMax));
    return;
  }
  const UciBoard now = BoardNow();
  Move moves[PerftMoveListSize];
  const int count = LegalMovesNow(moves);
  std::uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    Position after;
    PlayLegalMove(now.Board, moves[i], now.WhiteToMove, after);
    const std::uint64_t leaves =
        depth == 1 ? 1 : Perft(after, !now.WhiteToMove, static_cast<int>(depth - 1));
    SendLine(RealMoveText(moves[i]) + ": " + std::to_string(leaves));
    total += leaves;
  }
  SendLine("Nodes searched: " + std::to_string(total));
}

void ShowBoardCommand() {
  const UciBoard now = BoardNow();
  const ShortText rule = " +---+---+---+---+---+---+---+---+";
  SendLine(rule);
  for (int rank = 8; rank >= 1; --rank) {
    ShortText row = " |";
    for (int file = 1; file <= 8; ++file) {
      const char letter = PieceLetter(now.Board.Board[SquareOf(file, rank)]);
      row += ' ';
      row += letter == 0 ? ' ' : letter;
      row += " |";
    }
    SendLine(row + ' ' + char('0' + rank));
    SendLine(rule);
  }
  SendLine("   a   b   c   d   e   f   g   h");
  SendLine("Fen: " + FenOf(now));
  // The engine's own key of the position as it searches it, and the key of Polyglot books.
  SendLine("Key: " + HexKey(FullKey(StoredNow(now))));
  SendLine("Polyglot key: " + HexKey(PolyglotKey(now.Board, now.WhiteToMove)));
}

void EvalCommand() {
  for (const EvaluationField& field : RootEvaluation(StoredNow(BoardNow()))) {
    SendLine(ShortText(field.Name) + ' ' + std::to_string(field.Value));
  }
}

void FlipCommand() {
  UciBoard flipped = BoardNow();
  flipped.Board = MirrorPosition(flipped.Board);
  flipped.WhiteToMove = !flipped.WhiteToMove;
  PositionCommand("position fen " + FenOf(flipped));
}

}  // namespace korvel
