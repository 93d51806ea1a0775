// Perft: counting the leaf positions of legal moves on the engine's own generator, to prove the
// generator, make-move and the attack tests against published counts. The opponent generator
// serves the black-coded side directly and the white-coded side through a mirrored board.
#include <string>

#include "position/position.h"

namespace korvel {

namespace {

// The stored index of the same real square seen from the other side: ranks mirror, files stay.
inline int MirrorSquare(int square) { return 10 * (11 - square / 10) + square % 10; }

inline PieceCode SwapColour(PieceCode code) {
  return (IsWhitePiece(code) || IsBlackPiece(code)) ? PieceCode(code ^ 3) : code;
}

}  // namespace

Position MirrorPosition(const Position& position) {
  Position mirror = EmptyBoard;
  for (int square = 21; square <= 98; ++square) {
    if (!IsPlayingSquare(square)) continue;
    mirror.Board[MirrorSquare(square)] = SwapColour(position.Board[square]);
  }
  mirror.CastleWhite = position.CastleBlack;
  mirror.CastleBlack = position.CastleWhite;
  mirror.EpSquare =
      IsPlayingSquare(position.EpSquare) ? std::uint8_t(MirrorSquare(position.EpSquare)) : 0;
  mirror.KingWhite = IsPlayingSquare(position.KingBlack)
                         ? std::uint8_t(MirrorSquare(position.KingBlack))
                         : OffBoard;
  mirror.KingBlack = IsPlayingSquare(position.KingWhite)
                         ? std::uint8_t(MirrorSquare(position.KingWhite))
                         : OffBoard;
  return mirror;
}

Move MirrorMove(Move move) {
  if (IsPlayingSquare(move.From)) move.From = std::uint8_t(MirrorSquare(move.From));
  if (IsPlayingSquare(move.To)) move.To = std::uint8_t(MirrorSquare(move.To));
  move.Promo = SwapColour(move.Promo);
  return move;
}

int CollectOpponentMoves(const Position& position, Move (&moves)[PerftMoveListSize]) {
  RawMoveList list;
  GenerateOpponentMoves(position, true, list);
  const int top = list.Cursor;
  int count = 0;
  for (Move m = NextCapture(position, list); m.Kind != KindListStart;
       m = NextCapture(position, list)) {
    if (count < PerftMoveListSize) moves[count++] = m;
  }
  list.Cursor = top;
  for (Move m = NextQuiet(position, list); m.Kind != KindListStart; m = NextQuiet(position, list)) {
    if (count < PerftMoveListSize) moves[count++] = m;
  }
  return count;
}

int CollectWhiteCodedByMirror(const Position& position, Move (&moves)[PerftMoveListSize]) {
  const int count = CollectOpponentMoves(MirrorPosition(position), moves);
  for (int i = 0; i < count; ++i) moves[i] = MirrorMove(moves[i]);
  return count;
}

bool PlayLegalMove(const Position& before, Move move, bool whiteCodedMoves, Position& after) {
  const bool enemyIsWhite = !whiteCodedMoves;
  if (move.Kind == KindCastle) {
    // Not out of check, nor across an attacked square; the arrival square is tested below.
    const int passed = (move.From + move.To) / 2;
    if (IsAttacked(before, move.From, enemyIsWhite) || IsAttacked(before, passed, enemyIsWhite)) {
      return false;
    }
  }
  after = before;
  MakeMove(move, after);
  const int king = whiteCodedMoves ? after.KingWhite : after.KingBlack;
  return !IsAttacked(after, king, enemyIsWhite);
}

std::uint64_t Perft(const Position& position, bool whiteCodedToMove, int depth,
                    const PerftGenerators& generators) {
  if (depth <= 0) return 1;
  Move moves[PerftMoveListSize];
  const MoveCollector collect = whiteCodedToMove ? generators.WhiteCoded : generators.BlackCoded;
  const int count = collect(position, moves);
  std::uint64_t nodes = 0;
  for (int i = 0; i < count; ++i) {
    Position after;
    if (!PlayLegalMove(position, moves[i], whiteCodedToMove, after)) continue;
    nodes += depth == 1 ? 1 : Perft(after, !whiteCodedToMove, depth - 1, generators);
  }
  return nodes;
}

bool ReadPerftFen(const ShortText& fen, bool mirrored, Position& position, bool& whiteCodedToMove) {
  // The game's own reader, with a blank after the text so that a FEN of the board and the side
  // alone still names its side; perft needs one king a side to test for check.
  SetUpRecord record;
  if (!ParseEpd(fen + " ", record) || !record.ExactBoard) return false;
  int kings[2] = {0, 0};
  for (PieceCode code : record.Board.Board) {
    if (code == WhiteKing) ++kings[0];
    if (code == BlackKing) ++kings[1];
  }
  if (kings[0] != 1 || kings[1] != 1) return false;
  position = mirrored ? MirrorPosition(record.Board) : record.Board;
  whiteCodedToMove = record.WhiteToMove != mirrored;
  return true;
}

}  // namespace korvel
