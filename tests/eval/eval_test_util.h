// Helpers of the evaluation tests: positions from a FEN-like placement, the material fields the
// game loop fills before a search, and an evaluation that checks that the board comes back whole.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "eval/eval.h"
#include "position/position.h"

namespace korvel::test {

// Builds the tables once for the whole test program.
class EvalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InitBoardTables();
    InitEvaluationGeometry();
    InitEvaluationTables();
  }
};

// placement: ranks 8 to 1 separated by '/', upper case white-coded, lower case black-coded,
// digits for empty squares (as in FEN).
inline Position MakePosition(std::string_view placement, int castleWhite = 0, int castleBlack = 0) {
  Position position = EmptyBoard;
  int rank = 8;
  int file = 1;
  for (const char c : placement) {
    if (c == '/') {
      --rank;
      file = 1;
      continue;
    }
    if (c >= '1' && c <= '8') {
      file += c - '0';
      continue;
    }
    const int square = (rank + 1) * 10 + file;
    PieceCode code = Empty;
    switch (c) {
      case 'N':
        code = WhiteKnight;
        break;
      case 'B':
        code = WhiteBishop;
        break;
      case 'R':
        code = WhiteRook;
        break;
      case 'Q':
        code = WhiteQueen;
        break;
      case 'K':
        code = WhiteKing;
        position.KingWhite = static_cast<std::uint8_t>(square);
        break;
      case 'P':
        code = WhitePawn;
        break;
      case 'n':
        code = BlackKnight;
        break;
      case 'b':
        code = BlackBishop;
        break;
      case 'r':
        code = BlackRook;
        break;
      case 'q':
        code = BlackQueen;
        break;
      case 'k':
        code = BlackKing;
        position.KingBlack = static_cast<std::uint8_t>(square);
        break;
      case 'p':
        code = BlackPawn;
        break;
      default:
        ADD_FAILURE() << "bad placement character " << c;
    }
    position.Board[square] = code;
    ++file;
  }
  position.CastleWhite = static_cast<std::uint8_t>(castleWhite);
  position.CastleBlack = static_cast<std::uint8_t>(castleBlack);
  position.EpSquare = 0;
  return position;
}

// The root record as the game loop fills it: material, bishop colours and the men as bitboards.
inline NodeState MaterialState(const Position& position) {
  NodeState state{};
  for (int s = 21; s <= 98; ++s) {
    const PieceCode code = position.Board[s];
    if (code == WhiteKing || code == BlackKing || !(IsWhitePiece(code) || IsBlackPiece(code))) {
      continue;
    }
    const bool white = IsWhitePiece(code);
    (white ? state.MaterialWhite : state.MaterialBlack) += MaterialValue[code];
    if (code == WhitePawn) state.PawnMaterialWhite += 95;
    if (code == BlackPawn) state.PawnMaterialBlack += 95;
    if (code == WhiteBishop)
      ++(DarkSquare[s] > 0 ? state.DarkBishopsWhite : state.LightBishopsWhite);
    if (code == BlackBishop)
      ++(DarkSquare[s] > 0 ? state.DarkBishopsBlack : state.LightBishopsBlack);
  }
  state.PieceMaterialWhite = state.MaterialWhite - state.PawnMaterialWhite;
  state.PieceMaterialBlack = state.MaterialBlack - state.PawnMaterialBlack;
  BuildBitboards(state, position);
  return state;
}

struct EvalOptions {
  bool whiteToMove = true;
  Move lastMove = NoMove;
  bool pawnsChanged = true;
  bool withKingDanger = true;
};

// Evaluates a copy of position and checks that every square and byte is put back.
inline NodeState EvaluateChecked(const Position& position, NodeState state,
                                 const EvalOptions& options = {}) {
  Position work = position;
  Evaluate(work, state, options.whiteToMove, options.lastMove, options.pawnsChanged,
           options.withKingDanger);
  EXPECT_EQ(std::memcmp(&work, &position, sizeof(Position)), 0) << "board not restored";
  return state;
}

inline NodeState EvaluateChecked(const Position& position, const EvalOptions& options = {}) {
  return EvaluateChecked(position, MaterialState(position), options);
}

}  // namespace korvel::test
