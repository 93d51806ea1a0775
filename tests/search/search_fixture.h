// Shared set-up of the search tests: the start-up tables, a small transposition table, and
// positions read from FEN with the side to move as the root (white-coded) side. No game runs
// above these tests: the search's links stay empty unless a test sets one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {

inline void InitSearchTables() {
  static bool done = false;
  if (done) return;
  InitEngineTables(1);
  done = true;
}

// The position with its side to move stored as the white-coded side (mirrored when Black is to
// move), king squares filled in.
inline Position RootFromFen(const std::string& fen) {
  const bool blackToMove = fen.find(" b ") != std::string::npos;
  Position position;
  bool whiteCodedToMove = true;
  EXPECT_TRUE(ReadPerftFen(fen, blackToMove, position, whiteCodedToMove)) << fen;
  EXPECT_TRUE(whiteCodedToMove);
  return position;
}

// The same position as stored, with the given side to move (for generator and rule tests).
inline Position BoardFromFen(const std::string& fen, bool mirrored = false) {
  Position position;
  bool whiteCodedToMove = true;
  EXPECT_TRUE(ReadPerftFen(fen, mirrored, position, whiteCodedToMove)) << fen;
  return position;
}

inline int Square(const char* text) { return (text[0] - 'a' + 1) + 10 * (text[1] - '0' + 1); }

inline Move MakeMoveWord(const char* from, const char* to, std::int8_t kind, PieceCode promo = 0) {
  return Move{std::uint8_t(Square(from)), std::uint8_t(Square(to)), kind, promo};
}

class SearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitSearchTables(); }
  void SetUp() override {
    Build = BuildVariant::KorvelChess;
    ClearTransTable();
    StopSearch = false;
  }
};

}  // namespace korvel
