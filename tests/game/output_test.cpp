// The texts of the engine's thinking: the thinking line and its kibitz summary, the thinking-line
// buffer, the message line, the status line and the time text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/game.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {
namespace {

// These tests set the engine's search globals by hand, call one text builder and compare the
// result character by character, so no search runs. The fixture gives each test the same
// finished-looking search state: depth 9, score 35, 5000 nodes and a three-move main line. A test
// then changes the globals its case is about before it builds the text. Builders leave their text
// in a return value, an output argument or a global such as KibitzText, MessageLine or StatusLine,
// so a global has to be read before the next build. Times are held in days, and multiplying by
// this constant turns seconds into days.
constexpr long double Second = 1.0L / 86400;

// Squares count in tens by rank and in ones by file, with a1 at 21: e2 is 35 and e4 is 55. The
// last field is the piece promoted to, 0 for none.
constexpr Move E2E4{35, 55, KindQuiet, 0};
constexpr Move E7E5{85, 65, KindQuiet, 0};
constexpr Move G1F3{27, 46, KindQuiet, 0};
constexpr Move D2D4{34, 54, KindQuiet, 0};
constexpr Move E5xD6{65, 74, KindCapture, 0};
constexpr Move E7E8Queen{85, 95, KindQuiet, WhiteQueen};
constexpr Move B7B8Knight{82, 92, KindQuiet, WhiteKnight};
constexpr Move A7A8Rook{81, 91, KindQuiet, WhiteRook};
constexpr Move C7C8Bishop{83, 93, KindQuiet, WhiteBishop};

// The builders read globals that outlive a test, so the fixture sets these afresh instead of
// relying on what the test before it left behind.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBoardTables();
    EngineHasWhite = true;
    InitOutputTexts();
    IterationDepth = 9;
    RootBest = 35;
    PrevRootBest = 0;
    NodeCount = 5000;
    PonderTime = 0;
    RootSource = 0;
    PureBook = false;
    for (Move& hint : BookHints) hint = NoMove;
    Pondering = false;
    PredictedMoveText.clear();
    KibitzOn = false;
    ObviousMove = NoMove;
    TestMode = false;
    PonderEnabled = true;
    OptionE = false;
    DepthLimit = 12;
    MovesPerControl = 0;
    // In days as well: 86400 / 720 gives 120 seconds.
    FixedMoveTime = 1.0 / 720;
    SetLine({E2E4, E7E5, G1F3});
  }

  // Moves go in from index 1, as slot 0 is not part of the shown line. Clearing the whole line
  // first keeps the tail of a longer earlier line from showing up behind a shorter one.
  static void SetLine(std::initializer_list<Move> moves) {
    RootPV = PrincipalLine{};
    int k = 1;
    for (Move move : moves) RootPV.Moves[k++] = move;
  }

  // Takes the report from the globals but replaces its elapsed time with the given one, so the
  // text does not depend on the clock. With KibitzOn set, building the line also fills KibitzText.
  static ShortText Thinking(int moveCount, long double seconds) {
    ThinkingReport report = CurrentThinking(moveCount);
    report.Days = seconds * Second;
    ShortText line;
    BuildThinkingLine(report, line);
    return line;
  }
};

// Scores are in hundredths of a pawn in the thinking line and in pawns in the kibitz text, so 35
// reads "+35" and "0.35". Time is a count of centiseconds at least two characters wide: 0.126 s is
// 12.6 and rounds to 13, while 0.05 s gives a blank and a 5.
TEST_F(OutputTest, ThinkingLineFields) {
  struct Case {
    const char* name;
    int depth, rootBest, previousBest, moveCount;
    long double seconds;
    const char *line, *kibitz;
  } cases[] = {
      {"depth, score, centiseconds, nodes, moves", 9, 35, 0, 20, 12.34L,
       "9 +35 1234 5000 e2-e4 e7-e5 g1-f3 ", "[9] 0.35 e2-e4 e7-e5 g1-f3 "},
      {"zero takes a plus", 4, 0, 0, 20, 1, "4 +0 100 5000 e2-e4 e7-e5 g1-f3 ",
       "[4] 0.00 e2-e4 e7-e5 g1-f3 "},
      {"negative score", 11, -120, 0, 20, 100, "11 -120 10000 5000 e2-e4 e7-e5 g1-f3 ",
       "[11] -1.20 e2-e4 e7-e5 g1-f3 "},
      {"fewer moves asked", 9, 35, 0, 2, 12.34L, "9 +35 1234 5000 e2-e4 e7-e5 ",
       "[9] 0.35 e2-e4 e7-e5 "},
      {"time below ten centiseconds", 9, 35, 0, 20, 0.05L, "9 +35  5 5000 e2-e4 e7-e5 g1-f3 ",
       "[9] 0.35 e2-e4 e7-e5 g1-f3 "},
      {"time rounded to centiseconds", 9, 35, 0, 20, 0.126L, "9 +35 13 5000 e2-e4 e7-e5 g1-f3 ",
       "[9] 0.35 e2-e4 e7-e5 g1-f3 "},
      // A new iteration without a best move yet shows the previous iteration's score; the plus
      // follows RootBest itself.
      {"new iteration", 10, -32000, 40, 20, 1, "10 40 100 5000 e2-e4 e7-e5 g1-f3 ",
       "[10] 0.40 e2-e4 e7-e5 g1-f3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IterationDepth = c.depth;
    RootBest = c.rootBest;
    PrevRootBest = c.previousBest;
    KibitzOn = true;
    EXPECT_EQ(Thinking(c.moveCount, c.seconds), c.line);
    EXPECT_EQ(KibitzText, c.kibitz);
  }
}

// The capture takes an "x" in place of the dash, and a promotion adds the English piece letter in
// upper case.
TEST_F(OutputTest, ThinkingLineUsesProtocolNotation) {
  struct Case {
    Move move;
    const char* text;
  } cases[] = {
      {E5xD6, "e5xd6 "},     {E7E8Queen, "e7-e8Q "},  {B7B8Knight, "b7-b8N "},
      {A7A8Rook, "a7-a8R "}, {C7C8Bishop, "c7-c8B "}, {D2D4, "d2-d4 "},
  };
  for (const Case& c : cases) {
    SetLine({c.move});
    EXPECT_EQ(Thinking(20, 1), std::string("9 +35 100 5000 ") + c.text);
  }
}

TEST_F(OutputTest, ThinkingLineWhilePondering) {
  // The expected move leads, in protocol notation, and at most 14 moves follow it.
  Pondering = true;
  // The stored text uses the engine's own letters, where D is the queen; the line must show it as
  // "e7-e8Q".
  PredictedMoveText = "E7-E8D";
  SetLine({E2E4, E7E5, G1F3, E2E4, E7E5, G1F3, E2E4, E7E5, G1F3, E2E4, E7E5, G1F3, E2E4, E7E5, G1F3,
           E2E4});
  KibitzOn = true;
  EXPECT_EQ(Thinking(20, 1),
            "9 +35 100 5000 [ e7-e8Q ] e2-e4 e7-e5 g1-f3 e2-e4 e7-e5 g1-f3 e2-e4 e7-e5 g1-f3 "
            "e2-e4 e7-e5 g1-f3 e2-e4 e7-e5 ");
  // The kibitz text leaves the prefix out.
  EXPECT_EQ(KibitzText,
            "[9] 0.35  e2-e4 e7-e5 g1-f3 e2-e4 e7-e5 g1-f3 e2-e4 e7-e5 g1-f3 e2-e4 e7-e5 g1-f3 "
            "e2-e4 e7-e5 ");
  // The limit of 14 is only an upper bound: a smaller request still decides the number of moves.
  EXPECT_EQ(Thinking(3, 1), "9 +35 100 5000 [ e7-e8Q ] e2-e4 e7-e5 g1-f3 ");
}

// With RootSource at 1 the hints follow the line in brackets. They are in lower case and keep the
// engine's promotion letter, hence "e7-e8d" here against "e7-e8Q" among the moves. The kibitz text
// drops the score for such a move.
TEST_F(OutputTest, ThinkingLineOfABookMove) {
  IterationDepth = 3;
  RootSource = 1;
  RootBest = 0;
  BookHints[0] = E2E4;
  BookHints[3] = E7E8Queen;  // empty entries between hints are skipped
  KibitzOn = true;
  EXPECT_EQ(Thinking(2, 0.2L), "3 +0 20 5000 e2-e4 e7-e5  (book check e2-e4 e7-e8d)");
  EXPECT_EQ(KibitzText, "[3]  e2-e4 e7-e5  (book check e2-e4 e7-e8d)");
  // Shown as 0 whatever the search found; a pure book move shows one move.
  PureBook = true;
  // A negative score makes the forced 0 visible: it also loses the plus, because the sign still
  // follows RootBest.
  RootBest = -50;
  EXPECT_EQ(Thinking(20, 0.2L), "3 0 20 5000 e2-e4  (book e2-e4 e7-e8d)");
}

TEST_F(OutputTest, ThinkingLineLeavesKibitzTextAloneWhenKibitzIsOff) {
  KibitzText = "[8] 0.10 d2-d4 ";
  Thinking(20, 1);
  EXPECT_EQ(KibitzText, "[8] 0.10 d2-d4 ");
}

// Each "e7-e8Q " takes 7 characters. After 25 moves the part is 175 long, still below 180, so a
// 26th goes in and it ends at 26 * 7 = 182.
TEST_F(OutputTest, LongLinesStayWithinTheirRoom) {
  PrincipalLine full{};
  for (int k = 1; k <= PvLength; ++k) full.Moves[k] = E7E8Queen;
  RootPV = full;
  for (int k = 1; k <= 20; ++k) BookHints[k] = E7E8Queen;
  const ShortText line = Thinking(45, 1);
  // Moves are added while the move part is shorter than 180 characters.
  EXPECT_EQ(line.size(), std::string("9 +35 100 5000 ").size() + 182);
  RootSource = 1;
  const ShortText book = Thinking(45, 1);
  EXPECT_LE(book.size(), ShortTextMax);
  // The closing bracket must survive even when there are more hints than fit comfortably.
  EXPECT_EQ(book.back(), ')');
}

// The depth is shown for the first root move only; later ones get blanks of the same width. Mate
// scores count down from 32000: 31999 is 1 away and reads 1, 31001 is 999 away and reads 500,
// which is half the distance rounded up.
TEST_F(OutputTest, ThinkingLineBufferFields) {
  struct Case {
    const char* name;
    int depth, movesBefore, rootBest;
    const char* start;
  } cases[] = {
      {"depth with a leading zero", 7, 0, 35, "07  0:00:05  + 0.35  E2-E4 E7-E5 G1-F3      "},
      {"later root move", 7, 3, 35, "    0:00:05  + 0.35  E2-E4 E7-E5 G1-F3      "},
      {"two-digit depth", 12, 0, 35, "12  0:00:05  + 0.35  E2-E4 "},
      {"zero", 7, 0, 0, "07  0:00:05    0.00  E2-E4 "},
      {"negative", 7, 0, -150, "07  0:00:05  - 1.50  E2-E4 "},
      {"large", 7, 0, 31000, "07  0:00:05  + 310.00  E2-E4 "},
      {"mate in one", 7, 0, 31999, "07  0:00:05  Mat 1    E2-E4 "},
      {"mate in 500", 7, 0, 31001, "07  0:00:05  Mat 500    E2-E4 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearThinkingLines();
    IterationDepth = c.depth;
    RootBest = c.rootBest;
    StoreThinkingLine(c.movesBefore, 5.2L * Second);
    // Stops the case here if nothing was stored, since the checks below read the first line.
    ASSERT_EQ(ThinkingLineCount, 1);
    const ShortText& line = ThinkingLines[0];
    EXPECT_EQ(line.substr(0, std::string(c.start).size()), c.start);
    // Every slot is shown, empty ones as five blanks, until the line is 200 characters long.
    EXPECT_EQ(line.size(), ThinkingLineWidth);
  }
}

TEST_F(OutputTest, ThinkingLineBufferHoldsTwoHundredLines) {
  for (int i = 1; i <= 201; ++i) {
    IterationDepth = i % 40;
    StoreThinkingLine(0, i * Second);
  }
  EXPECT_EQ(ThinkingLineCount, ThinkingLineCapacity);
  EXPECT_EQ(ThinkingLines[199].substr(0, 11), "00  0:03:20");  // the 200th line, not the 201st
  ClearThinkingLines();
  EXPECT_EQ(ThinkingLineCount, 0);
  // Storing must work again after a full buffer has been cleared.
  StoreThinkingLine(0, 0);
  EXPECT_EQ(ThinkingLineCount, 1);
}

// A score of 31000 is the last one shown as a number; mates start at 31001. The score is left out
// when it is not asked for and also for a book move, which leaves two blanks in front of the
// moves.
TEST_F(OutputTest, MessageLine) {
  struct Case {
    const char* name;
    int rootBest, rootSource;
    bool withScore, obvious, pondering;
    int moveCount;
    const char* expected;
  } cases[] = {
      {"mate in one", 31999, 0, true, false, false, 2, " Mat in 1  E2-E4 E7-E5 "},
      {"mate in 500", 31001, 0, true, false, false, 2, " Mat in 500  E2-E4 E7-E5 "},
      {"just below mates", 31000, 0, true, false, false, 2, " e = + 310.00  E2-E4 E7-E5 "},
      {"negative", -150, 0, true, false, false, 2, " e = - 1.50  E2-E4 E7-E5 "},
      {"positive", 35, 0, true, false, false, 2, " e = + 0.35  E2-E4 E7-E5 "},
      {"zero", 0, 0, true, false, false, 2, " e = 0.00  E2-E4 E7-E5 "},
      {"no score asked", 35, 0, false, false, false, 2, "  E2-E4 E7-E5 "},
      {"book move", 35, 1, true, false, false, 2, "  E2-E4 E7-E5 "},
      {"obvious move", 35, 0, true, true, false, 2, " e = + 0.35  * E2-E4 E7-E5 "},
      {"empty slots", 35, 0, true, false, false, 4, " e = + 0.35  E2-E4 E7-E5 G1-F3       "},
      {"pondering", 35, 0, true, false, true, 1, " e = + 0.35  [ D2-D4 ] E2-E4 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootBest = c.rootBest;
    RootSource = c.rootSource;
    // The star appears when the obvious move is the first move of the line, here E2E4.
    ObviousMove = c.obvious ? E2E4 : NoMove;
    Pondering = c.pondering;
    // Set in all cases, so those that are not pondering also show that the text stays out of the
    // line.
    PredictedMoveText = "D2-D4";
    BuildPvLine(c.moveCount, c.withScore);
    EXPECT_EQ(MessageLine, c.expected);
  }
}

TEST_F(OutputTest, MessageLineShowsAtMostSixteenMoves) {
  BuildPvLine(45, false);
  // Two leading blanks, then 16 slots of 6 characters: three moves and 13 empty ones. While
  // pondering the limit drops to 14 slots, so 11 are empty.
  EXPECT_EQ(MessageLine.size(), 2 + 3 * 6 + 13 * 6u);
  Pondering = true;
  PredictedMoveText = "D2-D4";
  BuildPvLine(45, false);
  EXPECT_EQ(MessageLine.size(), 2 + std::string("[ D2-D4 ] ").size() + 3 * 6 + 11 * 6u);
}

// In test mode the fixed time in whole seconds takes the place of the ponder flag, whatever
// PonderEnabled says.
TEST_F(OutputTest, StatusLine) {
  struct Case {
    bool testMode, ponder, optionE;
    int depthLimit, movesPerControl;
    double fixedSeconds;
    const char* expected;
  } cases[] = {
      {false, true, false, 12, 0, 120, " P+ E0 L12 O11 C0"},
      {false, false, true, 11, 40, 120, " P- E1 L11 O11 C40"},
      {true, false, false, 12, 0, 120, " TEST 120 E0 L12 O11 C0"},
      {true, true, false, 6, 0, 0, " TEST 0 E0 L6 O11 C0"},
      {true, false, false, 12, 0, 7, " TEST 7 E0 L12 O11 C0"},
  };
  for (const Case& c : cases) {
    TestMode = c.testMode;
    PonderEnabled = c.ponder;
    OptionE = c.optionE;
    DepthLimit = c.depthLimit;
    MovesPerControl = c.movesPerControl;
    // 7 / 86400 has no exact binary value, so the text has to come back to 7 and not drop to 6.
    FixedMoveTime = c.fixedSeconds / 86400;
    BuildStatusLine();
    EXPECT_EQ(StatusLine, c.expected);
  }
}

// Parts of a second are dropped, but a time within a fraction of a millisecond of the next second
// counts as that second: 59.6 stays at 59, 59.9996 becomes 1:00. Hours do not wrap at 24, and a
// negative time gives dashes.
TEST_F(OutputTest, TimeText) {
  struct Case {
    long double seconds;
    const char* expected;
  } cases[] = {
      {0, "0:00:00"},       {5, "0:00:05"},      {59.6L, "0:00:59"},       {59.9996L, "0:01:00"},
      {3725.4L, "1:02:05"}, {90000, "25:00:00"}, {-0.001L, " --  --  --"}, {-3600, " --  --  --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.seconds));
    EXPECT_EQ(TimeText(c.seconds * Second), c.expected);
  }
}

}  // namespace
}  // namespace korvel
