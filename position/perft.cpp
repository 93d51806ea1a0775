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
  std::string fields[4];
  std::size_t field = 0;
  for (std::size_t i = 0; i < fen.size() && field < 4; ++i) {
    if (fen[i] == ' ' || fen[i] == '\t') {
      if (!fields[field].empty()) ++field;
    } else {
      fields[field] += fen[i];
    }
  }
  if (fields[0].empty() || fields[1].empty()) return false;

  // The real board first, then mirrored when the engine is to hold Black.
  Position real = EmptyBoard;
  int rank = 8, file = 1;
  int kings[3] = {0, 0, 0};
  for (char c : fields[0]) {
    if (c == '/') {
      if (file != 9 || rank == 1) return false;
      --rank;
      file = 1;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) return false;
    } else {
      static const std::string letters = "PNBRQKpnbrqk";
      static constexpr PieceCode codes[12] = {WhitePawn,   WhiteKnight, WhiteBishop, WhiteRook,
                                              WhiteQueen,  WhiteKing,   BlackPawn,   BlackKnight,
                                              BlackBishop, BlackRook,   BlackQueen,  BlackKing};
      const std::size_t letter = letters.find(c);
      if (letter == std::string::npos || file > 8) return false;
      const int square = 10 * (rank + 1) + file;
      real.Board[square] = codes[letter];
      if (codes[letter] == WhiteKing) ++kings[1], real.KingWhite = std::uint8_t(square);
      if (codes[letter] == BlackKing) ++kings[2], real.KingBlack = std::uint8_t(square);
      ++file;
    }
  }
  if (rank != 1 || file != 9 || kings[1] != 1 || kings[2] != 1) return false;

  if (fields[1] != "w" && fields[1] != "b") return false;
  const bool whiteToMove = fields[1] == "w";

  for (char c : fields[2]) {
    if (c == 'K') real.CastleWhite |= CastleShort;
    if (c == 'Q') real.CastleWhite |= CastleLong;
    if (c == 'k') real.CastleBlack |= CastleShort;
    if (c == 'q') real.CastleBlack |= CastleLong;
  }
  // A right without its king and rook at home would let make-move conjure a rook.
  if (real.Board[25] != WhiteKing) real.CastleWhite = 0;
  if (real.Board[28] != WhiteRook) real.CastleWhite &= CastleLong;
  if (real.Board[21] != WhiteRook) real.CastleWhite &= CastleShort;
  if (real.Board[95] != BlackKing) real.CastleBlack = 0;
  if (real.Board[98] != BlackRook) real.CastleBlack &= CastleLong;
  if (real.Board[91] != BlackRook) real.CastleBlack &= CastleShort;

  // FEN names the square passed over; the record keeps the arrival square, and only when a
  // pawn of the side to move stands beside it.
  const std::string& ep = fields[3];
  if (ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && (ep[1] == '3' || ep[1] == '6')) {
    const int epFile = ep[0] - 'a' + 1;
    const int arrival = ep[1] == '3' ? 50 + epFile : 60 + epFile;
    const PieceCode taker = whiteToMove ? WhitePawn : BlackPawn;
    if (real.Board[arrival - 1] == taker || real.Board[arrival + 1] == taker) {
      real.EpSquare = std::uint8_t(arrival);
    }
  }

  position = mirrored ? MirrorPosition(real) : real;
  whiteCodedToMove = whiteToMove != mirrored;
  return true;
}

}  // namespace korvel
