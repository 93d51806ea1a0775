// The protocol move notation both ways.
#include "tests/winboard/front_end_fixture.h"

namespace korvel {
namespace {

// The casts are needed because brace initialisation rejects narrowing from a non-constant int;
// promo stays 0 for moves that don't promote.
Move M(int from, int to, int kind, int promo = 0) {
  return Move{std::uint8_t(from), std::uint8_t(to), std::int8_t(kind), std::uint8_t(promo)};
}

using NotationTest = FrontEndTest;

// Either colour's piece code gives the same promotion letter, a capture gets no mark, and castling
// is written as the king's own move, e1g1.
TEST_F(NotationTest, MoveToProtocolTextUsesRealCoordinatesAndEnglishLetters) {
  struct Case {
    Move move;
    bool engineHasWhite;
    const char* text;
  } cases[] = {
      {M(35, 55, KindQuiet), true, "e2e4"},
      {M(35, 55, KindQuiet), false, "e7e5"},
      {M(25, 27, KindCastle), true, "e1g1"},
      {M(85, 95, KindQuiet, WhiteQueen), true, "e7e8Q"},
      {M(85, 95, KindQuiet, WhiteQueen), false, "e2e1Q"},
      {M(84, 95, KindCapture, BlackQueen), true, "d7e8Q"},
      {M(85, 95, KindQuiet, WhiteRook), true, "e7e8R"},
      {M(85, 95, KindQuiet, BlackRook), true, "e7e8R"},
      {M(85, 95, KindQuiet, WhiteBishop), true, "e7e8B"},
      {M(85, 95, KindQuiet, BlackBishop), true, "e7e8B"},
      {M(85, 95, KindQuiet, WhiteKnight), true, "e7e8N"},
      {M(85, 95, KindQuiet, BlackKnight), true, "e7e8N"},
      {M(85, 95, KindQuiet, WhitePawn), true, "e7e8"},  // no promotion code: no letter
  };
  for (const Case& c : cases) {
    // The conversion reads this global, so it must be set before each call. Square 35 is rank
    // digit 3 minus 1, file 5: e2 with White, but e7 with Black, where ranks are mirrored and
    // files kept.
    EngineHasWhite = c.engineHasWhite;
    EXPECT_EQ(MoveToProtocolText(c.move), c.text) << c.text;
  }
}

// Q, R, B and N become D, T, L and P. Any other fifth character is dropped, even a D, and so is
// everything after the fifth.
TEST_F(NotationTest, ProtocolToMoveTextTranslatesOnlyPromotionLetters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"E2E4", "E2E4"},   {"E7E8Q", "E7E8D"}, {"E7E8R", "E7E8T"}, {"E7E8B", "E7E8L"},
      {"E7E8N", "E7E8P"}, {"E7E8K", "E7E8"},  {"E7E8D", "E7E8"},  {"E7E8QX", "E7E8D"},
      {"E2", "E2"},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProtocolToMoveText(c.in), c.out) << c.in;
}

// Only the first four characters must be squares from A1 to H8, so a promotion letter may follow;
// whether a piece could make the move, as with H1A8, plays no part.
TEST_F(NotationTest, IsBareMoveNeedsTwoSquaresAndPrefixesUsermove) {
  struct Case {
    const char* in;
    bool bare;
    const char* out;
  } cases[] = {
      {"E2E4", true, "USERMOVEE2E4"}, {"A7A8Q", true, "USERMOVEA7A8Q"},
      {"H1A8", true, "USERMOVEH1A8"}, {"I2E4", false, "I2E4"},
      {"E9E4", false, "E9E4"},        {"E2E0", false, "E2E0"},
      {"E2E", false, "E2E"},          {"GO", false, "GO"},
      {"E2-E4", false, "E2-E4"},
  };
  for (const Case& c : cases) {
    // IsBareMove rewrites its argument in place, so each row needs its own copy; a rejected text
    // must come back unchanged.
    ShortText text = c.in;
    EXPECT_EQ(IsBareMove(text), c.bare) << c.in;
    EXPECT_EQ(text, c.out);
  }
}

}  // namespace
}  // namespace korvel
