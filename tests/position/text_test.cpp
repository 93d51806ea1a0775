// Square, move and number texts, in both orientations.
#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

using TextTest = PositionTest;

// Control characters here are those below the blank: 0x1f is dropped but 0x7f stays. The explicit
// length of 3 keeps the zero byte inside the string, which a plain literal would end at.
TEST_F(TextTest, NormaliseTextDropsEveryBlankAndControlCharacterAndUpperCases) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" e2 e4\t", "E2E4"},   {"usermove e7e5\r\n", "USERMOVEE7E5"},
      {"/mw=1", "/MW=1"},     {std::string("a\0b", 3), "AB"},
      {"\x1fz\x7f", "Z\x7f"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseText(c.in), c.out) << c.in;
}

TEST_F(TextTest, SquareToTextAppliesTheOrientation) {
  struct Case {
    int square;
    bool engineHasWhite;
    const char* text;
  } cases[] = {
      {21, true, "A1"}, {21, false, "A8"}, {98, true, "H8"},  {98, false, "H1"},
      {55, true, "E4"}, {55, false, "E5"}, {20, true, "RR"},  {99, false, "RR"},
      {29, true, "RR"}, {127, true, "RR"}, {128, true, "??"}, {-1, false, "??"},
  };
  for (const Case& c : cases) {
    // The orientation is a global; the fixture's TearDown puts it back for the next test.
    EngineHasWhite = c.engineHasWhite;
    EXPECT_EQ(SquareToText(c.square), c.text) << c.square << " " << c.engineHasWhite;
  }
}

// Failure is reported as 0, which can't be mistaken for a square because a1 is already 21. Blanks
// are removed before the length is checked, so " e 2 " is valid while E22 is too long.
TEST_F(TextTest, TextToSquareAcceptsOnlyFilesAToHAndRanksOneToEight) {
  struct Case {
    const char* text;
    int normal, mirrored;
  } cases[] = {
      {"e2", 35, 85}, {"E2", 35, 85}, {" e 2 ", 35, 85}, {"a1", 21, 91}, {"h8", 98, 28},
      {"I1", 0, 0},   {"A9", 0, 0},   {"A0", 0, 0},      {"K1", 0, 0},   {"Z1", 0, 0},
      {"K0", 0, 0},   {"H0", 0, 0},   {"E22", 0, 0},     {"E", 0, 0},    {"", 0, 0},
      {"@1", 0, 0},   {"22", 0, 0},
  };
  for (const Case& c : cases) {
    EngineHasWhite = true;
    EXPECT_EQ(TextToSquare(c.text), c.normal) << c.text;
    EngineHasWhite = false;
    EXPECT_EQ(TextToSquare(c.text), c.mirrored) << c.text;
  }
}

// From is stored before To is checked, so a bad second square leaves a half-filled move that does
// not equal NoMove. Callers have to look at the kind, which stays KindNone.
TEST_F(TextTest, TextToMoveFillsTheSquaresOnlyWhenBothAreValid) {
  struct Case {
    const char* text;
    bool engineHasWhite;
    Move expected;
  } cases[] = {
      {"e2e", true, NoMove},
      {"e2 e4", true, M(35, 55, KindQuiet)},
      {"e7e8d", true, M(85, 95, KindQuiet)},  // the promotion letter is read elsewhere
      {"e7e5", false, M(35, 55, KindQuiet)},
      {"e2z9", true, M(35, 0, KindNone)},  // only From: callers treat it as no move
      {"z9e4", true, NoMove},
      {"k1k3", true, NoMove},
  };
  for (const Case& c : cases) {
    EngineHasWhite = c.engineHasWhite;
    EXPECT_EQ(TextToMove(c.text), c.expected) << c.text;
  }
}

// The kind picks the separator: a dash for quiet moves and castling, x for captures and en
// passant, and ? for other kinds. The list-start kind gives *STOP* whatever the squares are. The
// promotion letter depends on the piece and not its colour, and a pawn code adds none.
TEST_F(TextTest, MoveToTextShowsKindAndPromotion) {
  struct Case {
    Move move;
    bool engineHasWhite;
    const char* text;
  } cases[] = {
      {M(25, 27, KindCastle), true, "E1-G1"},
      {M(25, 27, KindCastle), false, "E8-G8"},
      {M(35, 55, KindQuiet), true, "E2-E4"},
      {M(65, 74, KindEnPassant), true, "E5xD6"},
      {M(64, 75, KindCapture), true, "D5xE6"},
      {M(85, 95, KindQuiet, WhiteQueen), true, "E7-E8D"},
      {M(35, 25, KindQuiet, BlackRook), false, "E7-E8T"},
      {M(85, 94, KindCapture, WhiteKnight), true, "E7xD8P"},
      {M(85, 95, KindQuiet, BlackBishop), true, "E7-E8L"},
      {M(85, 95, KindQuiet, WhitePawn), true, "E7-E8"},
      {M(35, 55, KindPawnTarget), true, "E2?E4"},
      {M(91, 71, -10), true, "A8?A6"},
      {ListStartMove, true, "*STOP*"},
      {M(35, 55, KindListStart), true, "*STOP*"},
      {NoMove, true, "     "},
  };
  for (const Case& c : cases) {
    EngineHasWhite = c.engineHasWhite;
    EXPECT_EQ(MoveToText(c.move), c.text) << c.move;
  }
}

// The limit counts digits after blanks are removed, so leading zeros use it up too. A refused text
// gives 0, so only the error flag tells it from a real zero.
TEST_F(TextTest, TextToNumberReadsOneToSevenDigits) {
  struct Case {
    const char* text;
    int value;
    bool error;
  } cases[] = {
      {"1234567", 1234567, false},
      {" 4 2 ", 42, false},
      {"0000000", 0, false},
      {"12345678", 0, true},
      {"12a", 0, true},
      {"", 0, true},
      {"-5", 0, true},
      {"   ", 0, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so the function must write the flag on
    // success as well as on failure.
    bool error = !c.error;
    EXPECT_EQ(TextToNumber(c.text, error), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Unlike TextToNumber this reader strips no blanks and does not limit the digits; only the value
// decides, so a long run of zeros before 42 passes and one more than the largest long long is
// refused.
TEST_F(TextTest, ReadWholeNumberTakesASignedDecimalAndNothingElse) {
  struct Case {
    const char* text;
    bool valid;
    long long value;
  } cases[] = {
      {"0", true, 0},
      {"+16", true, 16},
      {"-16", true, -16},
      {"0000000000000000000000042", true, 42},  // leading zeros never overflow
      {"9223372036854775807", true, 9223372036854775807LL},
      {"-9223372036854775807", true, -9223372036854775807LL},
      {"9223372036854775808", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"12a", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    // A marker value shows that a refused text leaves the caller's variable untouched.
    long long value = 777;
    EXPECT_EQ(ReadWholeNumber(c.text, value), c.valid) << c.text;
    EXPECT_EQ(value, c.valid ? c.value : 777) << c.text;
  }
}

TEST_F(TextTest, LowerCaseTouchesOnlyCapitals) {
  // The characters @ [ ` { are the direct neighbours of the two letter ranges, so a bound wrong by
  // one would change them.
  EXPECT_EQ(LowerCase("Clear Hash E7E8Q @[`{ 09"), "clear hash e7e8q @[`{ 09");
  // Bytes above 0x7f pass through unchanged, and the length of 4 carries the zero byte along.
  EXPECT_EQ(LowerCase(std::string("A\0\xC4Z", 4)), std::string("a\0\xC4z", 4));
}

}  // namespace
}  // namespace korvel
