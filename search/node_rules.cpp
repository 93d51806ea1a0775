// Board tests of the node: legality and check after a move, repetition on the search path, and
// the small tests the depth rules ask about kings, pawns and threatened pieces.
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

bool IsSlider(PieceCode code) { return code >= WhiteBishop && code < WhiteKing; }

// Whether a piece slides along the given step: bishops diagonally, rooks straight, queens both.
bool SlidesAlong(PieceCode code, int step) {
  const int kind = code & ~3;
  if (kind == (WhiteQueen & ~3)) return true;
  const bool diagonal = step == 9 || step == -9 || step == 11 || step == -11;
  return diagonal ? kind == (WhiteBishop & ~3) : kind == (WhiteRook & ~3);
}

int ColourOf(bool white) { return white ? WhiteColour : BlackColour; }

// How a man can reach a square at a given difference from its own: a knight's step, a pawn's
// capture step of either colour, or a diagonal or straight line (the line still has to be open;
// a difference of a line's step times a count may also belong to squares that only a walk along
// it, stopped by the border, tells apart).
constexpr std::uint8_t ReachKnight = 1, ReachWhitePawn = 2, ReachBlackPawn = 4;
constexpr std::uint8_t ReachDiagonal = 8, ReachStraight = 16;
constexpr std::uint8_t ReachLines = ReachDiagonal | ReachStraight;

// By square difference (difference 0 in the middle), with the rules of the board's difference
// tables: the same knight steps, and the line of RayDirection's step.
struct ReachByDifference {
  std::uint8_t Kinds[2 * DifferenceOffset + 1] = {};
};
constexpr ReachByDifference BuildReach() {
  ReachByDifference reach;
  for (int d = 1; d <= DifferenceOffset; ++d) {
    std::uint8_t kinds = 0;
    if (d == 8 || d == 12 || d == 19 || d == 21) kinds |= ReachKnight;
    if (d <= 7 || d % 10 == 0) {
      kinds |= ReachStraight;
    } else if (d % 9 == 0 || d % 11 == 0) {
      kinds |= ReachDiagonal;
    }
    // A white-coded pawn takes towards higher squares, a black-coded one towards lower ones.
    const bool pawnStep = d == 9 || d == 11;
    reach.Kinds[DifferenceOffset + d] = kinds | (pawnStep ? ReachWhitePawn : 0);
    reach.Kinds[DifferenceOffset - d] = kinds | (pawnStep ? ReachBlackPawn : 0);
  }
  return reach;
}
constexpr ReachByDifference Reach = BuildReach();

// The ways each piece code reaches (kings none: a king never gives check).
struct ReachByCode {
  std::uint8_t Kinds[PieceCodeCount] = {};
};
constexpr ReachByCode BuildPieceReach() {
  ReachByCode reach;
  reach.Kinds[WhiteKnight] = reach.Kinds[BlackKnight] = ReachKnight;
  reach.Kinds[WhiteBishop] = reach.Kinds[BlackBishop] = ReachDiagonal;
  reach.Kinds[WhiteRook] = reach.Kinds[BlackRook] = ReachStraight;
  reach.Kinds[WhiteQueen] = reach.Kinds[BlackQueen] = ReachLines;
  reach.Kinds[WhitePawn] = ReachWhitePawn;
  reach.Kinds[BlackPawn] = ReachBlackPawn;
  return reach;
}
constexpr ReachByCode PieceReach = BuildPieceReach();

}  // namespace

bool MoveIsLegal(const Position& position, Move move, bool moverWhite, bool moverWasInCheck) {
  if (move.Kind == KindNone) return !moverWasInCheck;
  const bool enemyWhite = !moverWhite;
  if (move.Kind == KindCastle) {
    return !IsAttacked(position, move.To, enemyWhite) &&
           !IsAttacked(position, move.From, enemyWhite) &&
           !IsAttacked(position, (move.From + move.To) / 2, enemyWhite);
  }
  const int king = moverWhite ? position.KingWhite : position.KingBlack;
  if (move.Kind == KindEnPassant || king == move.To || moverWasInCheck) {
    return !IsAttacked(position, king, enemyWhite);
  }
  // Pin test: only a piece on an open line from its own king can uncover it.
  const int step = RayDirection(move.From - king);
  if (step == 0) return true;
  const PieceCode* board = position.Board;
  int square = king + step;
  while (square != move.From) {
    if (board[square] != Empty) return true;
    square += step;
  }
  do {
    square += step;
  } while (board[square] == Empty);
  const PieceCode piece = board[square];
  return !((piece & 3) == ColourOf(enemyWhite) && IsSlider(piece) && SlidesAlong(piece, step));
}

bool GivesCheck(const Position& position, Move move, bool moverWhite) {
  const int king = moverWhite ? position.KingBlack : position.KingWhite;
  if (move.Kind == KindCastle || move.Kind == KindEnPassant) {
    return IsAttacked(position, king, moverWhite);
  }
  const PieceCode* board = position.Board;
  const int to = move.To;
  // The piece now on the to-square (a promoted piece checks as what it became). Most moves are
  // told apart by the two tables alone; a line still needs its walk.
  const int toKing = king - to;
  const std::uint8_t direct = Reach.Kinds[DifferenceOffset + toKing] & PieceReach.Kinds[board[to]];
  if (direct != 0) {
    if ((direct & ReachLines) == 0) return true;
    const int step = RayDirection(toKing);
    int square = to + step;
    while (square != king && board[square] == Empty) square += step;
    if (square == king) return true;
  }
  // Discovered check through the from-square.
  const int fromKing = move.From - king;
  const std::uint8_t line = Reach.Kinds[DifferenceOffset + fromKing] & ReachLines;
  if (line == 0) return false;
  const int step = RayDirection(fromKing);
  int square = king + step;
  while (square != move.From && board[square] == Empty) square += step;
  if (square != move.From) return false;
  do {
    square += step;
  } while (board[square] == Empty);
  const PieceCode behind = board[square];
  return (behind & 3) == ColourOf(moverWhite) && (PieceReach.Kinds[behind] & line) != 0;
}

bool RepeatedInSearch(const Position& position, int ply, std::uint64_t key, int reversiblePlies) {
  for (int distance = 4; distance <= reversiblePlies && distance < ply; distance += 2) {
    const int earlier = ply - distance;
    if (HashAt[earlier] == key && PositionAt[earlier] != nullptr &&
        SamePosition(position, *PositionAt[earlier])) {
      return true;
    }
  }
  return false;
}

bool KingNetAttacked(const Position& position, bool whiteToMove, int count) {
  const int king = whiteToMove ? position.KingBlack : position.KingWhite;
  int attacked = EdgeClass[king];
  if (attacked >= count) return true;
  for (int offset : KingOffsets) {
    const int square = king + offset;
    if (EmptyBoard.Board[square] != Empty) continue;
    if (IsAttacked(position, square, whiteToMove) && ++attacked >= count) return true;
  }
  return false;
}

bool KingNetSafe(const Position& position, bool whiteToMove, int count) {
  const int king = whiteToMove ? position.KingBlack : position.KingWhite;
  const int mover = ColourOf(whiteToMove);
  int safe = 0;
  for (int offset : KingOffsets) {
    const int square = king + offset;
    const PieceCode code = position.Board[square];
    if ((code == Empty || (code & 3) == mover) && !IsAttacked(position, square, whiteToMove)) {
      if (++safe > count) return false;
    }
  }
  return true;
}

bool OwnKingSafe(Position& position, bool whiteToMove, int count) {
  const int king = whiteToMove ? position.KingWhite : position.KingBlack;
  const int enemy = ColourOf(!whiteToMove);
  const PieceCode kingCode = position.Board[king];
  position.Board[king] = Empty;  // so that the king does not shield squares behind it
  int safe = 0;
  for (int offset : KingOffsets) {
    const int square = king + offset;
    const PieceCode code = position.Board[square];
    if ((code == Empty || (code & 3) == enemy) && !IsAttacked(position, square, !whiteToMove)) {
      if (++safe > count) break;
    }
  }
  position.Board[king] = kingCode;
  return safe <= count;
}

bool PassedPawnMove(const Position& position, Move move) {
  const PieceCode* board = position.Board;
  const PieceCode pawn = board[move.To];
  if (pawn != WhitePawn && pawn != BlackPawn) return false;
  const int ahead = pawn == WhitePawn ? 10 : -10;
  const PieceCode enemyPawn = pawn == WhitePawn ? BlackPawn : WhitePawn;
  // The file ahead and the squares diagonally ahead of the pawn and of each square of its path.
  for (int square = move.To; board[square + ahead] != OffBoard; square += ahead) {
    if (board[square + ahead] == enemyPawn || board[square + ahead - 1] == enemyPawn ||
        board[square + ahead + 1] == enemyPawn) {
      return false;
    }
  }
  return true;
}

bool AdvancedPawnPush(const Position& position, Move move) {
  const PieceCode pawn = position.Board[move.To];
  if (pawn == WhitePawn) return move.To >= 69 && position.Board[move.To + 10] != BlackPawn;
  if (pawn == BlackPawn) return move.To <= 50 && position.Board[move.To - 10] != WhitePawn;
  return false;
}

bool ThreatEvasion(Position& position, Move move, bool whiteToMove) {
  const PieceCode piece = position.Board[move.To];
  position.Board[move.To] = Empty;
  bool result = false;
  if (IsAttacked(position, move.From, whiteToMove)) {
    result = IsAttackedByLesser(piece, position, move.From, whiteToMove) ||
             !IsAttacked(position, move.From, !whiteToMove);
  }
  position.Board[move.To] = piece;
  return result;
}

bool BearsOnKingZone(const Position& position, Move move, bool whiteToMove) {
  const PieceCode* board = position.Board;
  const int to = move.To;
  const PieceCode piece = board[to];
  const int centre = ZoneCentre[whiteToMove ? position.KingWhite : position.KingBlack];
  const int distance = SquareDistance[centre][to];
  if (distance < 2) return true;
  switch (piece & ~3) {
    case WhiteKnight & ~3:
      return distance < 4;
    case WhiteKing & ~3:
      return distance < 3;
    case WhitePawn & ~3:
      if (distance > 2) return false;
      return piece == WhitePawn ? RankOf[to] <= RankOf[centre] : RankOf[to] >= RankOf[centre];
    default:
      break;
  }
  if (!IsSlider(piece)) return false;
  for (int offset : KingOffsets) {
    const int target = centre + offset;
    const int step = RayDirection(target - to);
    if (step == 0 || !SlidesAlong(piece, step)) continue;
    // X-ray through pieces; pawns and the border stop the ray.
    for (int square = to + step;; square += step) {
      if (square == target) return true;
      if (board[square] >= WhitePawn - 2) break;  // 35 and 39 (border), 37 and 38 (pawns)
    }
  }
  return false;
}

bool TempoLoss(const Position& position, Move move, int ply) {
  // The same side's earlier moves lie at plies ply - 3, ply - 5, ...; a null move anywhere on
  // the way back ends the walk.
  for (int earlier = ply - 3; earlier >= 0; earlier -= 2) {
    const Move between = SearchLine[earlier + 1];
    const Move previous = SearchLine[earlier];
    if (between.Kind == KindNone || previous.Kind == KindNone) return false;
    if (previous.To != move.From) continue;
    if (previous.Kind != KindQuiet) return false;
    if (move.To == previous.From) return true;
    if (!IsSlider(position.Board[move.To])) return true;
    const int now = RayDirection(move.To - move.From);
    const int before = RayDirection(previous.To - previous.From);
    return now == before || now == -before;
  }
  return false;
}

bool NothingHangs(const Position& position, const NodeState& state, bool whiteToMove, int bound) {
  const int pieceMaterial = whiteToMove ? state.PieceMaterialWhite : state.PieceMaterialBlack;
  if (pieceMaterial <= 480) return false;
  const PieceCode* board = position.Board;
  const PieceCode enemyPawn = whiteToMove ? BlackPawn : WhitePawn;
  const int secondRank = whiteToMove ? 30 : 80;
  for (int file = 1; file <= 8; ++file) {
    if (board[secondRank + file] == enemyPawn) return false;
  }
  const int surplus = whiteToMove ? state.StaticScore - bound : bound - state.StaticScore;
  if (surplus > 674) return true;
  const int own = ColourOf(whiteToMove);
  const PieceCode ownPawn = whiteToMove ? WhitePawn : BlackPawn;
  const int seventhRank = whiteToMove ? 7 : 2;
  for (int square = 21; board[square] != EdgeSentinel; ++square) {
    const PieceCode code = board[square];
    if ((code & 3) != own) continue;
    const int value = code == ownPawn && RankOf[square] == seventhRank ? 600 : MaterialValue[code];
    if (surplus < value / 2 + value / 4 && IsAttacked(position, square, !whiteToMove)) {
      return false;
    }
  }
  return true;
}

}  // namespace korvel
