// Shared set-up of the position tests: the start-up tables are built once, every test starts in
// the normal orientation with an empty history, and positions are written as FEN.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "position/position.h"

namespace korvel {

class PositionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitBoardTables();
    InitHashKeys();
  }
  void SetUp() override {
    EngineHasWhite = true;
    GamePosition = StartPosition;
    HistoryCount = 0;
    RootMoveCount = 0;
    RecordRootMoves = false;
    ObviousMove = NoMove;
  }
  void TearDown() override { EngineHasWhite = true; }

  // The position of a FEN in the normal orientation (real White = white-coded).
  static Position Fen(const std::string& fen) {
    Position position{};
    bool whiteCodedToMove = true;
    EXPECT_TRUE(ReadPerftFen(fen, false, position, whiteCodedToMove)) << fen;
    return position;
  }
  // An empty board with the given codes on the given squares.
  static Position Board(std::initializer_list<std::pair<int, PieceCode>> pieces) {
    Position position = EmptyBoard;
    for (const auto& [square, code] : pieces) position.Board[square] = code;
    return position;
  }
};

inline Move M(int from, int to, int kind, int promo = 0) {
  return Move{std::uint8_t(from), std::uint8_t(to), std::int8_t(kind), std::uint8_t(promo)};
}

inline std::ostream& operator<<(std::ostream& out, const Move& move) {
  return out << int(move.From) << "->" << int(move.To) << " kind " << int(move.Kind) << " promo "
             << int(move.Promo);
}

}  // namespace korvel
