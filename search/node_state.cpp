// The search's make-move, which keeps the material terms of the node record up to date as it
// moves the pieces, and the assembly of a node's static score with its endgame corrections.
#include <algorithm>

#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

constexpr int PawnValue = 95;
constexpr int CastlingMaterial = 1650;

// Material bookkeeping of a piece leaving the board (captured) or arriving (promoted), by colour.
void RemoveBlackPiece(NodeState& state, PieceCode victim, int square) {
  state.MaterialBlack -= MaterialValue[victim];
  switch (victim) {
    case BlackBishop:
      (DarkSquare[square] ? state.DarkBishopsBlack : state.LightBishopsBlack) -= 1;
      state.MinorBalance += 1;
      break;
    case BlackKnight:
      state.MinorBalance += 1;
      break;
    case BlackRook:
      state.RookBalance += 1;
      break;
    case BlackQueen:
      state.QueenBalance += 1;
      break;
    case BlackPawn:
      state.PawnMaterialBlack -= PawnValue;
      break;
    default:
      break;
  }
}

void RemoveWhitePiece(NodeState& state, PieceCode victim, int square) {
  state.MaterialWhite -= MaterialValue[victim];
  switch (victim) {
    case WhiteBishop:
      (DarkSquare[square] ? state.DarkBishopsWhite : state.LightBishopsWhite) -= 1;
      state.MinorBalance -= 1;
      break;
    case WhiteKnight:
      state.MinorBalance -= 1;
      break;
    case WhiteRook:
      state.RookBalance -= 1;
      break;
    case WhiteQueen:
      state.QueenBalance -= 1;
      break;
    case WhitePawn:
      state.PawnMaterialWhite -= PawnValue;
      break;
    default:
      break;
  }
}

void PromoteWhite(NodeState& state, PieceCode piece, int square) {
  state.PawnMaterialWhite -= PawnValue;
  state.MaterialWhite += MaterialValue[piece] - PawnValue;
  switch (piece) {
    case WhiteBishop:
      (DarkSquare[square] ? state.DarkBishopsWhite : state.LightBishopsWhite) += 1;
      state.MinorBalance += 1;
      break;
    case WhiteKnight:
      state.MinorBalance += 1;
      break;
    case WhiteRook:
      state.RookBalance += 1;
      break;
    case WhiteQueen:
      state.QueenBalance += 1;
      break;
    default:
      break;
  }
}

void PromoteBlack(NodeState& state, PieceCode piece, int square) {
  state.PawnMaterialBlack -= PawnValue;
  state.MaterialBlack += MaterialValue[piece] - PawnValue;
  switch (piece) {
    case BlackBishop:
      (DarkSquare[square] ? state.DarkBishopsBlack : state.LightBishopsBlack) += 1;
      state.MinorBalance -= 1;
      break;
    case BlackKnight:
      state.MinorBalance -= 1;
      break;
    case BlackRook:
      state.RookBalance -= 1;
      break;
    case BlackQueen:
      state.QueenBalance -= 1;
      break;
    default:
      break;
  }
}

// File plus rank parity of a square: 0 even, 1 odd.
int SquareParity(int square) { return (FileOf[square] + RankOf[square]) & 1; }

// Whether every pawn of the given code stands on the file of the corner (pawnMaterial counts
// them all).
bool PawnsOnlyOnFile(const Position& position, PieceCode pawn, int corner, int pawnMaterial) {
  int onFile = 0;
  for (int square = 30 + FileOf[corner]; square <= 90 + FileOf[corner]; square += 10) {
    if (position.Board[square] == pawn) onFile += PawnValue;
  }
  return onFile == pawnMaterial;
}

int FirstBishopSquare(const Position& position, PieceCode bishop) {
  for (int square = 21; square <= 98; ++square) {
    if (position.Board[square] == bishop) return square;
  }
  return 0;
}

}  // namespace

void MakeSearchMove(Move move, Position& position, NodeState& state) {
  // 1. The en-passant square lives for one move only.
  position.EpSquare = 0;
  if (move.Kind == KindNone) return;
  PieceCode* board = position.Board;
  const int from = move.From, to = move.To;
  const PieceCode mover = board[from];
  // 2. Rights before the move, for the castling terms of step 7.
  const int castleWhiteBefore = position.CastleWhite;
  const int castleBlackBefore = position.CastleBlack;

  if (IsWhitePiece(mover)) {
    // 3. By kind.
    switch (move.Kind) {
      case KindEnPassant:
        board[to - 10] = Empty;
        state.MaterialBlack -= PawnValue;
        state.PawnMaterialBlack -= PawnValue;
        break;
      case KindCapture:
        RemoveBlackPiece(state, board[to], to);
        if (position.CastleBlack > 0) {
          if (to == 91) position.CastleBlack &= CastleShort;
          if (to == 98) position.CastleBlack &= CastleLong;
        }
        break;
      case KindCastle:
        if (to == 23) {
          board[24] = WhiteRook;
          board[21] = Empty;
        } else {
          board[26] = WhiteRook;
          board[28] = Empty;
        }
        break;
      default:  // quiet
        if (mover == WhitePawn) {
          if (from < 40 && to > 50 && (board[to - 1] == BlackPawn || board[to + 1] == BlackPawn)) {
            position.EpSquare = std::uint8_t(to);
          }
          if (to == 57 && GPawnRuleWhite) state.PathBonus -= 30;
        }
        break;
    }
    // 4. Rights lost by a rook or king move.
    if (mover == WhiteRook && position.CastleWhite != 0) {
      if (from == 21) position.CastleWhite &= CastleShort;
      if (from == 28) position.CastleWhite &= CastleLong;
    }
    if (mover == WhiteKing) {
      position.KingWhite = std::uint8_t(to);
      position.CastleWhite = 0;
    }
    // 5. The piece arrives.
    if (move.Promo != 0) {
      board[to] = move.Promo;
      PromoteWhite(state, move.Promo, to);
    } else {
      board[to] = mover;
    }
    board[from] = Empty;
  } else {
    switch (move.Kind) {
      case KindEnPassant:
        board[to + 10] = Empty;
        state.MaterialWhite -= PawnValue;
        state.PawnMaterialWhite -= PawnValue;
        break;
      case KindCapture:
        RemoveWhitePiece(state, board[to], to);
        if (position.CastleWhite > 0) {
          if (to == 21) position.CastleWhite &= CastleShort;
          if (to == 28) position.CastleWhite &= CastleLong;
        }
        break;
      case KindCastle:
        if (to == 93) {
          board[94] = BlackRook;
          board[91] = Empty;
        } else {
          board[96] = BlackRook;
          board[98] = Empty;
        }
        break;
      default:
        if (mover == BlackPawn) {
          if (from > 80 && to < 70 && (board[to - 1] == WhitePawn || board[to + 1] == WhitePawn)) {
            position.EpSquare = std::uint8_t(to);
          }
          if (to == 67 && GPawnRuleBlack) state.PathBonus += 30;
        }
        break;
    }
    if (mover == BlackRook && position.CastleBlack != 0) {
      if (from == 91) position.CastleBlack &= CastleShort;
      if (from == 98) position.CastleBlack &= CastleLong;
    }
    if (mover == BlackKing) {
      position.KingBlack = std::uint8_t(to);
      position.CastleBlack = 0;
    }
    if (move.Promo != 0) {
      board[to] = move.Promo;
      PromoteBlack(state, move.Promo, to);
    } else {
      board[to] = mover;
    }
    board[from] = Empty;
  }
  // The words of squares follow the squares the move changed: a castling rook went from
  // to - 2 to to + 1, or from to + 1 to to - 1.
  Occupancy& men = state.Men;
  PlaceOnOccupancy(men, from, Empty);
  PlaceOnOccupancy(men, to, board[to]);
  if (move.Kind == KindEnPassant) {
    const int taken = IsWhitePiece(mover) ? to - 10 : to + 10;
    PlaceOnOccupancy(men, taken, Empty);
  } else if (move.Kind == KindCastle) {
    for (const int square : {to - 2, to - 1, to + 1}) PlaceOnOccupancy(men, square, board[square]);
  }
  // 6. Piece material.
  state.PieceMaterialWhite = state.MaterialWhite - state.PawnMaterialWhite;
  state.PieceMaterialBlack = state.MaterialBlack - state.PawnMaterialBlack;
  // 7. Castling rights lost while the opponent still has attacking material: castling itself is
  // rewarded, losing the right otherwise costs.
  const bool castled = move.Kind == KindCastle;
  if (castleWhiteBefore != 0 && position.CastleWhite == 0 &&
      state.PieceMaterialBlack >= CastlingMaterial) {
    state.PathBonus += castled ? 25 : -10;
  }
  if (castleBlackBefore != 0 && position.CastleBlack == 0 &&
      state.PieceMaterialWhite >= CastlingMaterial) {
    state.PathBonus += castled ? -25 : 10;
  }
}

void AssembleScore(const Position& position, NodeState& state, int ply, bool sumFrozen) {
  const PieceCode* board = position.Board;
  // 1. The weighted sum, unless a null-move probe keeps the cached one.
  if (!sumFrozen) state.EvaluationSum = WeightedSum(state);
  // 2. Evaluation, material and the path's own terms.
  int score = state.EvaluationSum + state.MaterialWhite - state.MaterialBlack + state.PathBonus;
  // 3. Castling blocked by own pieces.
  if (RootCastleWhite != 0) {
    if (position.CastleWhite == 1 || position.CastleWhite == 3) {
      score -= 15 * ((board[26] != 0) + (board[27] != 0));
    } else if (position.CastleWhite == 2) {
      score -= 15 * ((board[22] != 0) + (board[23] != 0));
    }
  }
  if (RootCastleBlack != 0) {
    if (position.CastleBlack == 1 || position.CastleBlack == 3) {
      score += 15 * ((board[96] != 0) + (board[97] != 0));
    } else if (position.CastleBlack == 2) {
      score += 15 * ((board[92] != 0) + (board[93] != 0));
    }
  }
  // 4. Exchange balance: a rook against minor pieces.
  if (state.RookBalance > 0) {
    if (state.MinorBalance <= -2) {
      score -= 25;
    } else if (state.MinorBalance == -1 && state.PieceMaterialBlack < 960) {
      score += 20;
    }
  } else if (state.RookBalance < 0) {
    if (state.MinorBalance >= 2) {
      score += 25;
    } else if (state.MinorBalance == 1 && state.PieceMaterialWhite < 960) {
      score -= 20;
    }
  }
  // 5. Queen balance.
  score += 64 * state.QueenBalance;
  // 6. Stalling: with nothing captured since the root, pull the score towards 40.
  if (StallCounter > 0 && ply > 1 && state.MaterialWhite + state.MaterialBlack == RootMaterial) {
    const int d = (score - 40) / 2;  // truncates towards zero
    score -= d <= StallCounter ? d : StallCounter;
  }
  state.StaticScore = score;
  // 7. Endgames.
  if (state.PieceMaterialWhite <= 1690 || state.PieceMaterialBlack <= 1690) {
    EndgameCorrection(position, state);
  }
}

void EndgameCorrection(const Position& position, NodeState& state) {
  // Every division truncates towards zero, as C++ int division does.
  const int pmw = state.PieceMaterialWhite, pmb = state.PieceMaterialBlack;
  const int pw = state.PawnMaterialWhite, pb = state.PawnMaterialBlack;
  int s = state.StaticScore;
  // 1. Doubled pawns count twice in the endgame.
  s += state.DoubledPawnScore;
  // 2. A piece up.
  if (pmb - pmw >= 170 && pb > 0) {
    s -= pmw == 0 ? 100 : 20;
  } else if (pmw - pmb >= 170 && pw > 0 && pb - pw <= 190) {
    s += pmb == 0 ? 100 : 20;
  }
  // 3. Little white piece material.
  if (pmw <= 310) {
    if (pw < pb) s -= (pb - pw) / 4;
    if (pmw == 310 && pmb == 305) {
      s += 20;
    } else if (pmb == 310 && pmw == 305) {
      s -= 20;
    }
  }
  // 4. Pawn endings.
  if (pmb == 0 && pb < pw) {
    s += (pw - pb) / 2;
  } else if (pmw == 0 && pb > pw) {
    s -= (pb - pw) / 2;
  }
  if (s > 0) {
    // 5.1 Few white pawns: hard to win.
    if (pw <= 190) {
      if (pw == 95) {
        s = std::max(s - 50, s / 8);
      } else if (pw == 190) {
        s = std::max(s - 25, s / 4);
      } else if (pmw > 615 || pmw == 480) {
        if (pmw <= pmb + 310) s /= 16;
      } else {
        s = pmw > 310 ? s / 16 : s / 256;
      }
    }
    // 5.2 Equal pieces.
    if (pmw == pmb) {
      if (pmw == 480 || pmw == 960) {
        s = std::max(s - 20, s / 4);
      } else if (pmw == 310 && OppositeBishops(position)) {
        s = std::max(s - 60, s / 8);
      }
    }
    // 5.3 Rook pawns with the defending king in the corner.
    const int corner = NearestCorner[position.KingBlack];
    if (pw > 0 && (corner == 91 || corner == 98) &&
        PawnsOnlyOnFile(position, WhitePawn, corner, pw)) {
      if (pmw == 310) {
        const int parity = SquareParity(FirstBishopSquare(position, WhiteBishop));
        if (parity == (corner == 91 ? 0 : 1)) s /= 32;
      } else if (pmw == 0) {
        s /= 32;
      }
    }
    // 5.4 Pawns against a bare king.
    if (pmb == 0 && pw > 0 && s > 100) s += std::min(2 * s, 350);
    // 5.5 An advantage never turns into a draw score.
    if (s < 1) s = 1;
  } else if (s < 0) {
    // 6.1 Escorted passers of the white-coded side.
    if (state.EscortedPassers > 0) s /= 16;
    // 6.2 Few black pawns.
    if (pb <= 190) {
      if (pb == 95) {
        s = std::min(s + 50, s / 8);
      } else if (pb == 190) {
        s = std::min(s + 25, s / 4);
      } else if (pmb > 610 || pmb == 480) {
        if (pmb <= pmw + 310) s /= 16;
        if (pw == 0 && pmb >= 480 && pmb - pmw >= 170) {
          s -= 2 * LoneKingEdge[position.KingWhite];
        }
      } else {
        s = pmb > 310 ? s / 16 : s / 256;
      }
    }
    // 6.3 Equal pieces.
    if (pmw == pmb) {
      if (pmb == 480 || pmb == 960) {
        s = std::min(s + 20, s / 4);
      } else if (pmb == 310 && OppositeBishops(position)) {
        s = std::min(s + 60, s / 8);
      }
    }
    // 6.4 Rook pawns with the white-coded king in the corner.
    const int corner = NearestCorner[position.KingWhite];
    if (pb > 0 && (corner == 21 || corner == 28) &&
        PawnsOnlyOnFile(position, BlackPawn, corner, pb)) {
      if (pmb == 310) {
        const int parity = SquareParity(FirstBishopSquare(position, BlackBishop));
        if (parity == (corner == 21 ? 1 : 0)) s /= 32;
      } else if (pmb == 0) {
        s /= 32;
      }
    }
    // 6.5 Pawns against a bare king.
    if (pmw == 0 && pb > 0 && s < -100) s += std::max(2 * s, -350);
    // 6.6 A disadvantage never turns into a draw score.
    if (s >= 0) s = -1;
  }
  state.StaticScore = s;
}

bool OppositeBishops(const Position& position) {
  int whiteSquare = 0, blackSquare = 0;
  for (int square = 21; square <= 98; ++square) {
    if (position.Board[square] == WhiteBishop) whiteSquare = square;
    if (position.Board[square] == BlackBishop) blackSquare = square;
  }
  if (whiteSquare == 0 || blackSquare == 0) return false;
  return SquareParity(whiteSquare) != SquareParity(blackSquare);
}

void ScanRootMaterial(Position& position, NodeState& state) {
  state = NodeState{};
  state.Men = BoardOccupancy(position);
  for (int square = 21; square <= 98; ++square) {
    const PieceCode code = position.Board[square];
    if (code == 0 || EmptyBoard.Board[square] != 0) continue;
    if (code == WhiteKing) {
      position.KingWhite = std::uint8_t(square);
      continue;
    }
    if (code == BlackKing) {
      position.KingBlack = std::uint8_t(square);
      continue;
    }
    const bool white = IsWhitePiece(code);
    (white ? state.MaterialWhite : state.MaterialBlack) += MaterialValue[code];
    const int sign = white ? 1 : -1;
    switch (code) {
      case WhitePawn:
        state.PawnMaterialWhite += PawnValue;
        break;
      case BlackPawn:
        state.PawnMaterialBlack += PawnValue;
        break;
      case WhiteKnight:
      case BlackKnight:
        state.MinorBalance += sign;
        break;
      case WhiteBishop:
      case BlackBishop: {
        state.MinorBalance += sign;
        const bool dark = DarkSquare[square] > 0;
        if (white) {
          (dark ? state.DarkBishopsWhite : state.LightBishopsWhite) += 1;
        } else {
          (dark ? state.DarkBishopsBlack : state.LightBishopsBlack) += 1;
        }
        break;
      }
      case WhiteRook:
      case BlackRook:
        state.RookBalance += sign;
        break;
      case WhiteQueen:
      case BlackQueen:
        state.QueenBalance += sign;
        break;
      default:
        break;
    }
  }
  state.PieceMaterialWhite = state.MaterialWhite - state.PawnMaterialWhite;
  state.PieceMaterialBlack = state.MaterialBlack - state.PawnMaterialBlack;
}

}  // namespace korvel
