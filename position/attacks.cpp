// Attack tests. Each scans outward from the target square and stops at the first hit; every
// non-empty code ends a ray, border codes included.
#include "position/position.h"

namespace korvel {

namespace {

constexpr int OrthogonalSteps[4] = {10, -10, 1, -1};
constexpr int DiagonalSteps[4] = {9, -9, 11, -11};

// The first non-empty code met from the square along the step (a piece or a border code).
inline PieceCode FirstOnRay(const PieceCode* board, int square, int step) {
  int target = square + step;
  while (board[target] == Empty) target += step;
  return board[target];
}

// Rays from a playing square stay inside the 120-byte board because the border is two ranks deep
// at both ends and every side file meets a border column.
inline bool OnBoard(int square) {
  return static_cast<unsigned>(square) < 120 && EmptyBoard.Board[square] == Empty;
}

struct AttackerCodes {
  PieceCode Pawn, Knight, Bishop, Rook, Queen, King;
  int PawnStepA, PawnStepB;  // where an attacking pawn stands, seen from the square
};
constexpr AttackerCodes WhiteAttackers{WhitePawn,  WhiteKnight, WhiteBishop, WhiteRook,
                                       WhiteQueen, WhiteKing,   -9,          -11};
constexpr AttackerCodes BlackAttackers{BlackPawn,  BlackKnight, BlackBishop, BlackRook,
                                       BlackQueen, BlackKing,   9,           11};

}  // namespace

namespace {

constexpr std::uint64_t CodeBit(PieceCode code) { return std::uint64_t(1) << code; }

// Each direction a constant of its own code: the loops over offset tables cost as much as the
// looks themselves.
template <int step>
PieceCode FirstOn(const PieceCode* board, int square) {
  int target = square + step;
  while (board[target] == Empty) target += step;
  return board[target];
}
template <int... offsets>
bool OnAnyStep(const PieceCode* board, int square, PieceCode code) {
  return ((board[square + offsets] == code) | ...);
}
template <std::uint64_t men, int... steps>
bool EndsAnyRay(const PieceCode* board, int square) {
  return ((men & CodeBit(FirstOn<steps>(board, square))) || ...);
}

template <const AttackerCodes& by>
bool IsAttackedBy(const Position& position, int square) {
  const PieceCode* board = position.Board;
  if (board[square + by.PawnStepA] == by.Pawn || board[square + by.PawnStepB] == by.Pawn) {
    return true;
  }
  if (OnAnyStep<8, 19, 21, 12, -8, -19, -21, -12>(board, square, by.Knight)) return true;
  // The king is looked for where the position says it stands; a board whose record does not
  // hold the king there (a test that lifted it, say) is searched step by step.
  const int king = by.King == WhiteKing ? position.KingWhite : position.KingBlack;
  if (board[king] == by.King) {
    if (KingStep(king - square) != 0) return true;
  } else if (OnAnyStep<9, 10, 11, 1, -9, -10, -11, -1>(board, square, by.King)) {
    return true;
  }
  constexpr std::uint64_t lineMen = CodeBit(by.Rook) | CodeBit(by.Queen);
  constexpr std::uint64_t diagonalMen = CodeBit(by.Bishop) | CodeBit(by.Queen);
  return EndsAnyRay<lineMen, 10, -10, 1, -1>(board, square) ||
         EndsAnyRay<diagonalMen, 9, -9, 11, -11>(board, square);
}

}  // namespace

bool IsAttacked(const Position& position, int square, bool byWhite) {
  if (!OnBoard(square)) return false;
  return byWhite ? IsAttackedBy<WhiteAttackers>(position, square)
                 : IsAttackedBy<BlackAttackers>(position, square);
}

// Whether the piece with the given code, standing on the square, is attacked by something
// cheaper; a queen does not count against a rook, nor a rook against a queen's equal.
bool IsAttackedByLesser(PieceCode code, const Position& position, int square, bool byWhite) {
  if (code >= 40 || !OnBoard(square)) return false;
  const int weight = PieceWeight[code];
  if (weight == 1) return false;
  if (weight == 10) return IsAttacked(position, square, byWhite);

  const PieceCode* board = position.Board;
  const AttackerCodes& by = byWhite ? WhiteAttackers : BlackAttackers;
  if (board[square + by.PawnStepA] == by.Pawn || board[square + by.PawnStepB] == by.Pawn) {
    return true;
  }
  if (weight <= 2) return false;
  for (int offset : KnightOffsets) {
    if (board[square + offset] == by.Knight) return true;
  }
  for (int step : DiagonalSteps) {
    if (FirstOnRay(board, square, step) == by.Bishop) return true;
  }
  if (weight <= 4) return false;
  for (int step : OrthogonalSteps) {
    if (FirstOnRay(board, square, step) == by.Rook) return true;
  }
  return false;
}

// Whether the piece that just arrived on the move's To square attacks a more valuable enemy
// piece along a line or step it did not already cover before the move.
bool AttacksHigherPiece(const Position& position, Move move) {
  const int to = move.To;
  if (!OnBoard(to)) return false;
  const int from = move.From;
  const int line = OnBoard(from) ? RayDirection(to - from) : 0;
  const int k = line < 0 ? -line : line;
  const PieceCode* board = position.Board;
  const PieceCode piece = board[to];

  switch (piece) {
    case WhiteKnight:
    case BlackKnight: {
      const PieceCode rook = piece == WhiteKnight ? BlackRook : WhiteRook;
      const PieceCode queen = piece == WhiteKnight ? BlackQueen : WhiteQueen;
      for (int offset : KnightOffsets) {
        const PieceCode target = board[to + offset];
        if (target == rook || target == queen) return true;
      }
      return false;
    }
    case WhiteBishop:
    case BlackBishop: {
      const PieceCode rook = piece == WhiteBishop ? BlackRook : WhiteRook;
      const PieceCode queen = piece == WhiteBishop ? BlackQueen : WhiteQueen;
      for (int step : DiagonalSteps) {
        if ((step == 9 || step == -9) ? k == 9 : k == 11) continue;
        const PieceCode target = FirstOnRay(board, to, step);
        if (target == rook || target == queen) return true;
      }
      return false;
    }
    case WhiteRook:
    case BlackRook: {
      const PieceCode queen = piece == WhiteRook ? BlackQueen : WhiteQueen;
      static constexpr int rookSteps[4] = {1, -1, 10, -10};
      for (int step : rookSteps) {
        if ((step == 1 || step == -1) ? k == 1 : k == 10) continue;
        if (FirstOnRay(board, to, step) == queen) return true;
      }
      return false;
    }
    case WhitePawn: {
      const PieceCode a = board[to + 9], b = board[to + 11];
      return (IsBlackPiece(a) && a != BlackPawn) || (IsBlackPiece(b) && b != BlackPawn);
    }
    case BlackPawn: {
      const PieceCode a = board[to - 9], b = board[to - 11];
      return (IsWhitePiece(a) && a != WhitePawn) || (IsWhitePiece(b) && b != WhitePawn);
    }
    default:
      return false;
  }
}

}  // namespace korvel
