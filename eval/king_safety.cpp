// King shelter and king danger. The engine's own king gets a file-by-file look at its pawn
// shield; the opponent's king only the test of its own file.
#include <cassert>

#include "eval/eval.h"

namespace korvel {

namespace {

constexpr int A1 = 21, B1 = 22, G1 = 27, H1 = 28;
constexpr int A2 = 31, B2 = 32, C2 = 33, F2 = 36, G2 = 37, H2 = 38;
constexpr int B3 = 42, C3 = 43, F3 = 46, G3 = 47;
constexpr int A4 = 51, B4 = 52, G4 = 57, H4 = 58;

bool WhitePawnOn(const Position& position, int square) {
  return position.Board[square] == WhitePawn;
}
bool BlackPawnOn(const Position& position, int square) {
  return position.Board[square] == BlackPawn;
}

// A shield file without a pawn on ranks 2 and 3 costs 12, or 6 when its pawn has gone to rank 4.
int MissingShieldPawn(const Position& position, const NodeState& state, int rank4Square) {
  if (SouthSpan[rank4Square] & state.Men.WhitePawns()) return 0;
  return WhitePawnOn(position, rank4Square) ? 6 : 12;
}

}  // namespace

int HeavyPiecesOnFile(int x, const Position& position) {
  int heavy = 0;
  for (int t = x + 10; t <= 98; t += 10) {
    const PieceCode code = position.Board[t];
    if (code == BlackPawn) break;
    if (code == BlackRook || code == BlackQueen) heavy += 10;
  }
  return heavy;
}

void ShelterWhite(int kq, const Position& position, NodeState& state) {
  assert(kq >= A1 && kq <= H1);
  // 1. The king's own file.
  if ((SouthSpan[kq + 30] & state.Men.WhitePawns()) == 0) {
    state.KingPlaceWhite -= WhitePawnOn(position, kq + 30) ? 24 : 48;
  }
  // 2. A king that may still castle is judged by its file alone.
  if (position.CastleWhite > 0) return;

  int penalty = 0;
  if (kq >= 25) {
    // 3. King side (the e1 king uses the f-, g- and h-file shield).
    if (kq > 26) {
      if (BlackPawnOn(position, F3) && WhitePawnOn(position, F2)) penalty += 36;
      if (BlackPawnOn(position, G3) && WhitePawnOn(position, G2)) penalty += 36;
    }
    penalty += HeavyPiecesOnFile(G1, position) + HeavyPiecesOnFile(H1, position);
    if (kq != H1) penalty += MissingShieldPawn(position, state, H4);
    if (kq != G1) penalty += MissingShieldPawn(position, state, G4);
    if (WhitePawnOn(position, G2)) {
      if (!WhitePawnOn(position, F2) && !WhitePawnOn(position, H2)) penalty += 6;
    } else if (!WhitePawnOn(position, F2) && !WhitePawnOn(position, F3) &&
               position.Board[G2] != WhiteBishop && position.Board[F3] != WhiteBishop) {
      penalty += 6;
    }
  } else {
    // 4. Queen side (the d1 king uses the a-, b- and c-file shield).
    if (kq < 23) {
      if (BlackPawnOn(position, B3) && WhitePawnOn(position, B2)) penalty += 36;
      if (BlackPawnOn(position, C3) && WhitePawnOn(position, C2)) penalty += 36;
    }
    penalty += HeavyPiecesOnFile(A1, position) + HeavyPiecesOnFile(B1, position);
    if (kq != A1) penalty += MissingShieldPawn(position, state, A4);
    if (kq != B1) penalty += MissingShieldPawn(position, state, B4);
    if (WhitePawnOn(position, B2)) {
      if (!WhitePawnOn(position, A2) && !WhitePawnOn(position, C2)) penalty += 6;
    } else if (!WhitePawnOn(position, C2) && !WhitePawnOn(position, C3) &&
               position.Board[B2] != WhiteBishop && position.Board[C3] != WhiteBishop) {
      penalty += 6;
    }
  }
  state.KingPlaceWhite -= penalty;
}

void ShelterBlack(int kq, const Position& position, NodeState& state) {
  assert(kq >= 91 && kq <= 98);
  if ((NorthSpan[kq - 30] & state.Men.BlackPawns()) == 0) {
    state.KingPlaceBlack -= BlackPawnOn(position, kq - 30) ? 24 : 48;
  }
}

int KingDanger(Position& position, bool white) {
  const int k = white ? position.KingWhite : position.KingBlack;
  assert(IsPlayingSquare(k));
  // The king leaves its square so that lines through it count as attacks on the squares behind.
  const PieceCode king = position.Board[k];
  position.Board[k] = Empty;
  const int centre = ZoneCentre[k];
  int safe = 0;
  for (const int step : KingStepOrder) {
    if (safe >= 4) break;
    if (!IsAttacked(position, centre + step, !white)) ++safe;
  }
  position.Board[k] = king;
  return KingDangerTable[safe];
}

}  // namespace korvel
