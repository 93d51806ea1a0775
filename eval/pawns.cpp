// Pawn bitboards, the pawn-structure pass and the passed-pawn pass. The structure pass runs only
// after pawn changes; its results travel in the NodeState from parent to child.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "eval/eval.h"

namespace korvel {

// Turns a position's pawns into scores in two stages. Pawn bitboards, built by a full scan or
// updated after a move, feed the structure pass, which scores weaknesses and lists passed pawns in
// the NodeState. The passer pass reads that list with the kings, piece material and side to move,
// so its result can change while the pawns stand still. It accumulates into these four
// thread-local totals, one set per search thread. No function here resets them, so they must hold
// their start values before each passer pass.
constinit thread_local std::int32_t PassedRaceWhite = 0;
constinit thread_local std::int32_t PassedRaceBlack = 0;
constinit thread_local std::int32_t PassedSumWhite = 0;
constinit thread_local std::int32_t PassedSumBlack = 0;

// Full scan of the board. Men is set only here; UpdatePawnBitboards leaves it alone.
void BuildBitboards(NodeState& state, const Position& position) {
  state.Men = BoardOccupancy(position);
  state.PawnsWhite = 0;
  state.PawnsBlack = 0;
  // Ranks 2 to 7 suffice, as a pawn cannot stand on rank 1 or 8. One rank is 10 squares, so 31 is
  // a2 and 88 is h7.
  for (int s = 31; s <= 88; ++s) {
    if (position.Board[s] == WhitePawn) state.PawnsWhite |= SquareBit[s];
    if (position.Board[s] == BlackPawn) state.PawnsBlack |= SquareBit[s];
  }
}

// Call it after the move is made on the board: the moving side and piece are read from the target
// square.
void UpdatePawnBitboards(Move move, PieceCode captured, NodeState& state,
                         const Position& position) {
  assert(IsPlayingSquare(move.From) && IsPlayingSquare(move.To));
  const PieceCode mover = position.Board[move.To];
  const bool enPassant = move.Kind == KindEnPassant;
  if (IsWhitePiece(mover)) {
    if (mover == WhitePawn) {
      state.PawnsWhite = (state.PawnsWhite | SquareBit[move.To]) & ~SquareBit[move.From];
    } else if (move.Promo != 0) {
      // After a promotion the target holds the new piece, so the mover no longer looks like a
      // pawn; only its origin bit has to go.
      state.PawnsWhite &= ~SquareBit[move.From];
    }
    // An en passant victim stands one rank behind the target: e5xd6 goes from 65 to 74 and removes
    // the pawn on 64.
    if (captured == BlackPawn) state.PawnsBlack &= ~SquareBit[enPassant ? move.To - 10 : move.To];
  } else {
    if (mover == BlackPawn) {
      state.PawnsBlack = (state.PawnsBlack | SquareBit[move.To]) & ~SquareBit[move.From];
    } else if (move.Promo != 0) {
      state.PawnsBlack &= ~SquareBit[move.From];
    }
    if (captured == WhitePawn) state.PawnsWhite &= ~SquareBit[enPassant ? move.To + 10 : move.To];
  }
}

// Slots 0-7 of PawnSquares are White's and 8-15 Black's; 0 marks an absent pawn. DoubledPawnScore
// and the two PassedEnd counters are changed from their current values, so the caller must set
// them first, PassedEndBlack to 8 because Black's list starts there.
void EvaluatePawnStructure(const Position& position, NodeState& state) {
  int sum = 0;
  int white = 0;  // white penalties
  for (int slot = 0; slot < 8; ++slot) {
    const int s = state.PawnSquares[slot];
    if (s == 0) continue;
    assert(RankOf[s] >= 2 && RankOf[s] <= 7);
    bool connected = true;
    // 1. Only the rear pawn of a pair counts as doubled.
    if (NorthSpan[s] & state.PawnsWhite) state.DoubledPawnScore -= 15;
    // 2. No pawn beside it or diagonally behind it.
    bool mayBePassed = true;
    if ((SideFilesBelow[s] & state.PawnsWhite) == 0) {
      if (WhiteCentrePawnSquares[s]) {
        if (s == 34 || s == 35) {
          white -= 12;
        } else {
          // A black pawn directly in front halves the penalty, except on d2 and e2 (34, 35), which
          // cost 12 either way.
          white -= position.Board[s + 10] == BlackPawn ? 6 : 12;
        }
      }
      if ((SideFiles3[s] & state.PawnsWhite) == 0) {
        white -= 6;
        connected = false;
      }
      if ((NorthSpan[s] & state.PawnsBlack) == 0) {
        // With no black pawn ahead on the file, the weakness costs more the further back it
        // stands: 4 * 6 = 24 on rank 2, 4 on rank 7, and half that where EdgeFile is set.
        white -= (EdgeFile[s] == 0 ? 4 : 2) * (8 - RankOf[s]);
      } else {
        mayBePassed = false;
      }
    }
    // 3. Passed.
    if (mayBePassed && (PassedMaskWhite[s] & state.PawnsBlack) == 0 && state.PassedEndWhite < 8) {
      // The sign carries the connected flag to the passer pass: 64 is a connected pawn on d5, -64
      // a loose one.
      state.PassedSquares[state.PassedEndWhite] = static_cast<std::int8_t>(connected ? s : -s);
      ++state.PassedEndWhite;
    }
    // 4. The square's value of the pawn table.
    sum += PawnTableWhite[s];
  }
  // Many weaknesses weigh less each; the jump at -81 is intended. "/" truncates towards zero.
  if (white < -80) white = ((white - 80) / 4) - 80;
  // For example, -81 becomes -161 / 4 - 80 = -120, while -80 stays as it is.
  sum += white;

  int black = 0;  // black penalties
  for (int slot = 8; slot < 16; ++slot) {
    const int s = state.PawnSquares[slot];
    if (s == 0) continue;
    assert(RankOf[s] >= 2 && RankOf[s] <= 7);
    bool connected = true;
    if (SouthSpan[s] & state.PawnsBlack) state.DoubledPawnScore += 15;
    bool mayBePassed = true;
    if ((SideFilesAbove[s] & state.PawnsBlack) == 0) {
      if (BlackCentrePawnSquares[s]) black -= 6;
      if ((SideFiles3[s] & state.PawnsBlack) == 0) {
        black -= 6;
        connected = false;
      }
      if ((SouthSpan[s] & state.PawnsWhite) == 0) {
        black -= (EdgeFile[s] == 0 ? 4 : 2) * (RankOf[s] - 1);
      } else {
        mayBePassed = false;
      }
    }
    if (mayBePassed && (PassedMaskBlack[s] & state.PawnsWhite) == 0 && state.PassedEndBlack < 16) {
      state.PassedSquares[state.PassedEndBlack] = static_cast<std::int8_t>(connected ? s : -s);
      ++state.PassedEndBlack;
    }
    sum -= PawnTableBlack[s];
  }
  // Black's penalties simply stop at -80, without White's further quarter.
  if (black < -80) black = -80;
  sum -= black;
  state.PawnStructureScore = sum;
}

namespace {

// Adds to PassedSumWhite but only raises PassedRaceWhite to a maximum, so several racing pawns
// count as the best one.
void WhitePasser(Position& position, NodeState& state, int s, bool connected, int blackMargin,
                 bool whiteToMove, Move lastMove) {
  const int pieceWhite = state.PieceMaterialWhite;
  const int pieceBlack = state.PieceMaterialBlack;
  const int kingWhite = position.KingWhite;
  const int kingBlack = position.KingBlack;
  const int rank = RankOf[s];
  assert(rank >= 2 && rank <= 7);

  // 1. Table value.
  if (blackMargin > 300) {
    PassedSumWhite += connected ? PassedWhiteHeavy[rank] : PassedWhiteHeavyLoose[rank];
  } else {
    if (pieceWhite == 480 && pieceBlack == 480 && OutsideWhitePath[kingBlack][s] == 1) {
      PassedSumWhite += 50;
    }
    // Positive when White's king is nearer. With Black's king 4 from the square in front and
    // White's 1 from the pawn, d is 3, worth 12, or 24 when k is 8.
    const int d = SquareDistance[kingBlack][s + 10] - SquareDistance[kingWhite][s];
    const int k = pieceBlack < 480 ? 8 : 4;
    PassedSumWhite += (connected ? PassedWhiteLight[rank] : PassedWhiteLightLoose[rank]) + k * d;
  }

  // 2. Race value; a pawn on rank 2 counts its double step.
  int m = 0;
  const int q = rank == 2 ? s + 10 : s;
  const int rankQ = RankOf[q];
  if (pieceBlack <= 1000) {
    const int promotion = 90 + FileOf[q];
    // Pawn moves to promotion, plus one if Black moves first. From e5 with White to move n is 3,
    // so Black's king must be at least 4 away from e8.
    const int n = 8 - rankQ + (whiteToMove ? 0 : 1);
    if (n < SquareDistance[promotion][kingBlack]) {
      if (state.PawnMaterialBlack == 0 && pieceBlack <= 480 && rankQ >= 5 &&
          RankOf[kingWhite] >= 5 && SquareDistance[q][kingWhite] <= 2) {
        ++state.EscortedPassers;
      }
      if (pieceBlack == 0) {
        m = 32 * rankQ + 400;
      } else if (pieceBlack == 305 && EdgeFile[q] == 1) {
        m = 16 * rankQ + 50;
      } else {
        m = 4 * rankQ;
      }
      PassedRaceWhite = std::max(PassedRaceWhite, m);
    }
    if (q > 70 && pieceBlack <= 480 && kingWhite > 80 && SquareDistance[q][kingWhite] <= 1) {
      if (pieceBlack <= 0) {
        // This may lower m, but the maximum keeps the better value: a rank 7 pawn that already won
        // the race has 32 * 7 + 400 = 624, not 600. Either way m stays at 400 or more, which skips
        // step 3.
        m = rankQ == 7 ? 600 : 550;
      } else {
        m = rankQ == 7 ? 120 : 100;
      }
      PassedRaceWhite = std::max(PassedRaceWhite, m);
    }
  }

  // 3. Free promotion square, judged with the pawn off its square.
  if (blackMargin <= 300 && m < 400 && q > 80 && q != lastMove.To) {
    const PieceCode pawn = position.Board[q];
    // With the pawn lifted, a line piece behind it on the file also counts as attacking the
    // promotion square.
    position.Board[q] = Empty;
    if (!IsBlackPiece(position.Board[q + 10]) && !IsAttacked(position, q + 10, false)) {
      const bool rookFile = FileOf[q] == 1 || FileOf[q] == 8;
      PassedSumWhite += pieceBlack <= 305 && rookFile ? 250 : 60;
    }
    // The board must be restored before returning, as the caller goes on using the same position.
    position.Board[q] = pawn;
  }
}

// Mirrors WhitePasser with ranks reversed, but step 3 differs: it also takes pawns two steps from
// promotion and uses larger bonuses.
void BlackPasser(Position& position, NodeState& state, int s, bool connected, int whiteMargin,
                 bool whiteToMove, Move lastMove) {
  const int pieceWhite = state.PieceMaterialWhite;
  const int pieceBlack = state.PieceMaterialBlack;
  const int kingWhite = position.KingWhite;
  const int kingBlack = position.KingBlack;
  const int rank = RankOf[s];
  assert(rank >= 2 && rank <= 7);

  // 1. Table value.
  if (whiteMargin > 300) {
    PassedSumBlack += connected ? PassedBlackHeavy[rank] : PassedBlackHeavyLoose[rank];
  } else {
    if (pieceWhite == 480 && pieceBlack == 480 && OutsideBlackPath[kingWhite][s] == 1) {
      PassedSumBlack += 50;
    }
    const int d = SquareDistance[kingWhite][s - 10] - SquareDistance[kingBlack][s];
    const int k = pieceWhite < 480 ? 8 : 4;
    PassedSumBlack += (connected ? PassedBlackLight[rank] : PassedBlackLightLoose[rank]) + k * d;
  }

  // 2. Race value; no escort count for this side.
  int m = 0;
  const int q = rank == 7 ? s - 10 : s;
  const int rankQ = RankOf[q];
  if (pieceWhite <= 1000) {
    const int promotion = 20 + FileOf[q];
    // Here White moving first costs the extra tempo: from e4 n is 3 with Black to move and 4
    // otherwise.
    const int n = rankQ - 1 + (whiteToMove ? 1 : 0);
    if (n < SquareDistance[promotion][kingWhite]) {
      if (pieceWhite == 0) {
        m = 32 * (9 - rankQ) + 400;
      } else if (pieceWhite == 305 && EdgeFile[q] == 1) {
        m = 16 * (9 - rankQ) + 50;
      } else {
        m = 4 * (9 - rankQ);
      }
      PassedRaceBlack = std::max(PassedRaceBlack, m);
    }
    if (q < 50 && pieceWhite <= 480 && kingBlack < 40 && SquareDistance[q][kingBlack] <= 1) {
      if (pieceWhite <= 0) {
        m = rankQ == 2 ? 600 : 550;
      } else {
        m = rankQ == 2 ? 120 : 100;
      }
      PassedRaceBlack = std::max(PassedRaceBlack, m);
    }
  }

  // 3. Free path to the promotion square, judged with the pawn off its square.
  if (whiteMargin <= 300 && m < 400 && q < 50 && q != lastMove.To) {
    const PieceCode pawn = position.Board[q];
    position.Board[q] = Empty;
    const auto free = [&position](int square) {
      return !IsWhitePiece(position.Board[square]) && !IsAttacked(position, square, true);
    };
    if (rankQ == 2) {
      if (free(q - 10)) PassedSumBlack += 550;
    } else if (free(q - 20) && free(q - 10)) {
      // On rank 3 both squares ahead must be empty of white pieces and unattacked; q - 20 is the
      // promotion square.
      PassedSumBlack += 250;
    }
    position.Board[q] = pawn;
  }
}

}  // namespace

// Needs the passer list of EvaluatePawnStructure, from this node or inherited. The position is not
// const because step 3 lifts a pawn for a moment.
void EvaluatePassedPawns(Position& position, NodeState& state, int whiteMargin, int blackMargin,
                         bool whiteToMove, Move lastMove) {
  const int whiteEnd = std::min<int>(state.PassedEndWhite, 8);
  for (int i = 0; i < whiteEnd; ++i) {
    const int g = state.PassedSquares[i];
    if (g == 0) continue;
    WhitePasser(position, state, std::abs(g), g > 0, blackMargin, whiteToMove, lastMove);
  }
  const int blackEnd = std::min<int>(state.PassedEndBlack, 16);
  // Black's entries start at index 8, so an end of 8 means no black passers.
  for (int i = 8; i < blackEnd; ++i) {
    const int g = state.PassedSquares[i];
    if (g == 0) continue;
    BlackPasser(position, state, std::abs(g), g > 0, whiteMargin, whiteToMove, lastMove);
  }
}

}  // namespace korvel
