// Search: the transposition table, the node record, move lists, the recursive search and the
// root search with iterative deepening.
#pragma once

#include <cstdint>

#include "position/position.h"

namespace korvel {

// The search's per-node record, copied from parent to child with the Position. It carries what
// must follow the path incrementally: the key, the depth-rule counters, material, the cached
// pawn-structure fields and the evaluation fields. All scores are from the white-coded side.
struct NodeState {
  std::uint64_t HashKey;
  std::int32_t ReversiblePlies;
  std::int32_t ExtensionsUsed;
  std::int32_t ExtensionCredit;
  std::int32_t NullMoveNesting;
  std::int32_t CaptureCreditTaken;
  std::int32_t ReplyPassCount;
  std::int32_t HarmlessMoveCount;
  std::int32_t EscortedPassers;
  std::int32_t FutilityMargin;
  std::int32_t QueenBalance;
  std::int32_t RookBalance;
  std::int32_t MinorBalance;
  std::int32_t PassedEndWhite;
  std::int32_t PassedEndBlack;
  std::int8_t PawnSquares[16];    // white pawns in slots 0..7, black in 8..15
  std::int8_t PassedSquares[16];  // passers, negated when loose; white 0..7, black 8..15
  std::int32_t PawnMaterialWhite;
  std::int32_t PawnMaterialBlack;
  std::int32_t MaterialWhite;
  std::int32_t MaterialBlack;
  std::int32_t PieceMaterialWhite;
  std::int32_t PieceMaterialBlack;
  std::int32_t EvaluationSum;
  std::int32_t PathBonus;
  std::int32_t DoubledPawnScore;
  std::int32_t PawnStructureScore;
  std::int32_t PassedPawnScore;
  std::int32_t PieceSquareScore;
  std::int32_t KingPlaceWhite;
  std::int32_t KingPlaceBlack;
  std::int32_t KingDangerWhite;
  std::int32_t KingDangerBlack;
  std::int32_t PositionalScore;
  std::int32_t PawnThreatScore;
  std::int32_t Score;
  std::int32_t DarkBishopsWhite;
  std::int32_t LightBishopsWhite;
  std::int32_t DarkBishopsBlack;
  std::int32_t LightBishopsBlack;
  std::uint64_t PawnsWhite;
  std::uint64_t PawnsBlack;
};

}  // namespace korvel
