// The root search: the deepening from the first pass, the obvious move, the forced reply, the
// book rules for root moves and the mate kept across a failed window.
#include <gtest/gtest.h>

#include <string>

#include "search/search.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

constexpr int Infinity = 32000;

Move Word(int from, int to, std::int8_t kind, PieceCode promo = 0) {
  return Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
}

class RootSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_test::StartGame(true);
    ForcedReply.clear();
    RecordRootMoves = false;
    RootSource = 0;
    MoveDecided = false;
    PureBook = false;
    AspirationFails = 0;
    std::fill(std::begin(BookHints), std::end(BookHints), NoMove);
  }

  // The engine's search of a position with White (the engine) to move, as a turn runs it.
  // pathBonus: what the opponent's move left in the root record (a castling or a lost right).
  EngineSearchResult SearchRoot(const std::string& fen, int maxHorizon, int pathBonus = 0) {
    game_test::StartGameFromFen(fen, true);
    MaxHorizon = maxHorizon;
    Position root;
    NodeState state;
    StartSearch(GamePosition, NoMove, root, state);
    state.PathBonus = pathBonus;
    ClockOn = true;
    Pondering = false;
    PlanMoveTime();
    StartClock();
    return FindEngineMove(root, NoMove, state);
  }
};

TEST_F(RootSearchTest, FirstPassAtDepthThreeThenOnePlyPerIteration) {
  ASSERT_EQ(SearchRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6),
            EngineSearchResult::Done);
  EXPECT_EQ(IterationDepth, 6);
  EXPECT_EQ(RootMoveCount, 20);
  EXPECT_FALSE(RecordRootMoves);
  for (int depth = 0; depth <= 2; ++depth) EXPECT_EQ(IterationScores[depth], Infinity) << depth;
  for (int depth = 3; depth <= 6; ++depth) EXPECT_LT(IterationScores[depth], 1000) << depth;
  EXPECT_EQ(IterationScores[6], RootBest);
  Position after;
  EXPECT_TRUE(PlayLegalMove(GamePosition, RootPV.Moves[1], true, after));
}

TEST_F(RootSearchTest, WithoutTheGameLinksTheSearchEndsAfterTheFirstPass) {
  // Tools and tests run the search with no game above it: no deepening, no clock, no book.
  const SearchLinks links = SearchHooks;
  SearchHooks = {};
  const EngineSearchResult result =
      SearchRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6);
  SearchHooks = links;
  ASSERT_EQ(result, EngineSearchResult::Done);
  EXPECT_EQ(IterationDepth, 3);
  EXPECT_EQ(RootMoveCount, 20);
  Position after;
  EXPECT_TRUE(PlayLegalMove(GamePosition, RootPV.Moves[1], true, after));
}

TEST_F(RootSearchTest, EveryIterationScoresFromAZeroPathBonusAtTheRoot) {
  // The opponent's castling leaves a bonus in the record the game loop hands over; the root
  // starts every iteration from 0 so the deeper scores stay comparable with the first pass's.
  const std::string fen = "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQ - 0 6";
  ASSERT_EQ(SearchRoot(fen, 6, 0), EngineSearchResult::Done);
  int scores[7];
  std::copy(IterationScores, IterationScores + 7, scores);
  ASSERT_EQ(SearchRoot(fen, 6, 25), EngineSearchResult::Done);
  for (int depth = 3; depth <= 6; ++depth)
    EXPECT_EQ(IterationScores[depth], scores[depth]) << depth;
}

TEST_F(RootSearchTest, ObviousMoveMustWinAPieceOnAnUnguardedSquare) {
  // The first pass only.
  SearchRoot("4k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1", 3);
  EXPECT_EQ(ObviousMove, Word(45, 64, KindCapture));
  SearchRoot("4k3/8/2p5/3q4/8/4N3/8/4K3 w - - 0 1", 3);
  EXPECT_EQ(RootPV.Moves[1], Word(45, 64, KindCapture));
  EXPECT_EQ(ObviousMove, NoMove);
}

TEST_F(RootSearchTest, MateInOneEndsTheSearchAtOnce) {
  SearchRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 10);
  EXPECT_EQ(RootPV.Moves[1], Word(21, 91, KindQuiet));
  EXPECT_EQ(RootBest, Infinity);
  EXPECT_EQ(IterationDepth, 3);
}

// A forced reply is played even where the position has a mate in one (Ra8#) that the first
// pass meets before it; a forced reply that is none of the root moves ends the search after the
// first pass.
TEST_F(RootSearchTest, ForcedReplyOverAMateInOneAndAMissingOne) {
  struct Case {
    const char* reply;
    Move expected;  // NoMove: whatever the first pass found
    int depth;
  } cases[] = {
      {"G1H1", Word(27, 28, KindQuiet), 3},
      {"A1A2", Word(21, 31, KindQuiet), 3},
      {"A1A8", Word(21, 91, KindQuiet), 3},
      {"B2B4", NoMove, 3},  // no such move
  };
  for (const Case& c : cases) {
    SetUp();
    ForcedReply = c.reply;
    SearchRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 10);
    if (c.expected != NoMove) {
      EXPECT_EQ(RootPV.Moves[1], c.expected) << c.reply;
      EXPECT_EQ(RootSource, 2) << c.reply;
      EXPECT_TRUE(MoveDecided) << c.reply;
    } else {
      EXPECT_FALSE(MoveDecided) << c.reply;
    }
    EXPECT_EQ(IterationDepth, c.depth) << c.reply;
    EXPECT_TRUE(ForcedReply.empty()) << c.reply;
  }
}

TEST_F(RootSearchTest, IllegalLastMoveIsReported) {
  // The opponent's king stepped into the rook's file: his move was illegal, and the game keeps
  // its position and history.
  game_test::StartGameFromFen("4k3/8/8/8/8/8/8/4RK2 w - - 0 1", true);
  Position before = GamePosition;
  int historyCount = HistoryCount;
  NodeState state{};
  ScanRootMaterial(before, state);
  ClearPlyTables();
  RootPV = EmptyLine;
  EXPECT_EQ(FindEngineMove(before, Word(86, 95, KindQuiet), state),
            EngineSearchResult::IllegalLastMove);
  EXPECT_FALSE(RecordRootMoves);
  EXPECT_TRUE(SamePosition(GamePosition, before));
  EXPECT_EQ(HistoryCount, historyCount);
}

TEST_F(RootSearchTest, ForcedReplyIsComparedWithoutSeparators) {
  struct Case {
    const char* reply;
    Move move;
    bool taken;
  };
  const Case cases[] = {
      {"E2E4", Word(35, 55, KindQuiet), true},
      {"E5D6", Word(65, 74, KindEnPassant), true},
      {"D4E5", Word(54, 65, KindCapture), true},
      {"E7E8D", Word(85, 95, KindQuiet, WhiteQueen), true},
      {"E7E8T", Word(85, 95, KindQuiet, WhiteRook), true},
      // A reply typed without a piece letter is a queen promotion, and only that.
      {"E7E8", Word(85, 95, KindQuiet, WhiteQueen), true},
      {"E7E8", Word(85, 95, KindQuiet, WhiteRook), false},
      {"E7E8D", Word(85, 95, KindQuiet, WhiteKnight), false},
      {"E1G1", Word(25, 27, KindCastle), true},
      {"E2-E4", Word(35, 55, KindQuiet), false},
      {"E2E3", Word(35, 55, KindQuiet), false},
  };
  for (const Case& c : cases) {
    SetUp();
    ForcedReply = c.reply;
    RecordRootMoves = true;
    RootBest = -Infinity;
    NodeState root{};
    PrincipalLine childLine = EmptyLine, line = EmptyLine;
    int score = 40;
    bool cutoff = false;
    RootBookkeeping(c.move, childLine, root, true, line, score, cutoff);
    EXPECT_EQ(MoveDecided, c.taken) << c.reply;
    EXPECT_EQ(RootSource, c.taken ? 2 : 0) << c.reply;
    EXPECT_EQ(RootBest, c.taken ? Infinity : 40) << c.reply;
    EXPECT_EQ(score, -Infinity) << c.reply;  // every root move gets the full window

    // Once taken, every other root move counts 0 at ply 2.
    int childScore = 77;
    NodeState child{};
    bool returns = RootMoveRules(GamePosition, child, Word(32, 42, KindQuiet), 0, childScore);
    EXPECT_EQ(returns, c.taken) << c.reply;
    if (c.taken) {
      EXPECT_EQ(childScore, 0);
      childScore = 77;
      EXPECT_FALSE(RootMoveRules(GamePosition, child, c.move, 0, childScore)) << c.reply;
    }
  }
}

TEST_F(RootSearchTest, BookMovesAreTheOnlyChoiceInLaterIterations) {
  const Move book = Word(35, 55, KindQuiet), hint = Word(34, 54, KindQuiet);
  const Move other = Word(27, 46, KindQuiet);
  BookHints[0] = book;
  BookHints[1] = hint;
  RootSource = 1;
  BookHintsSeen = 0;
  int score = 5;
  NodeState child{};

  // First pass: both book moves are counted, the chosen one gets a bonus, nothing is cut.
  RecordRootMoves = true;
  EXPECT_FALSE(RootMoveRules(GamePosition, child, book, 0, score));
  EXPECT_EQ(child.PathBonus, 20);
  EXPECT_FALSE(RootMoveRules(GamePosition, child, hint, 0, score));
  EXPECT_FALSE(RootMoveRules(GamePosition, child, other, 0, score));
  EXPECT_EQ(BookHintsSeen, 2);
  EXPECT_EQ(child.PathBonus, 20);

  // Later iterations: any other move is worth nothing.
  RecordRootMoves = false;
  EXPECT_TRUE(RootMoveRules(GamePosition, child, other, 0, score));
  EXPECT_EQ(score, -Infinity);
  EXPECT_FALSE(RootMoveRules(GamePosition, child, hint, 0, score));
  EXPECT_EQ(BookHintsSeen, 2);

  // A pure book move gets no bonus.
  PureBook = true;
  NodeState pure{};
  EXPECT_FALSE(RootMoveRules(GamePosition, pure, book, 0, score));
  EXPECT_EQ(pure.PathBonus, 0);
}

TEST_F(RootSearchTest, QuietKingStepToTheBackRankCostsALittle) {
  struct Case {
    const char* fen;
    Move move;
    int inCheck;
    int bonus;
  };
  // Material is the node's, so the opponent's piece material is set by hand below.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", Word(24, 25, KindQuiet), 0, -3},  // to e1
      {"4k3/8/8/8/8/8/1K6/8 w - - 0 1", Word(21, 32, KindQuiet), 0, -3},  // b2
      {"4k3/8/8/8/8/8/3K4/8 w - - 0 1", Word(25, 34, KindQuiet), 0, 0},   // d2
      {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", Word(24, 25, KindQuiet), 1, 0},   // gives check
  };
  for (const Case& c : cases) {
    Position position;
    bool whiteToMove = true;
    ASSERT_TRUE(ReadPerftFen(c.fen, false, position, whiteToMove));
    position.Board[c.move.To] = WhiteKing;
    NodeState child{};
    child.PieceMaterialBlack = 1700;
    int score = 0;
    EXPECT_FALSE(RootMoveRules(position, child, c.move, c.inCheck, score));
    EXPECT_EQ(child.PathBonus, c.bonus) << c.fen;
    child = NodeState{};
    child.PieceMaterialBlack = 1650;
    RootMoveRules(position, child, c.move, c.inCheck, score);
    EXPECT_EQ(child.PathBonus, 0) << c.fen;
  }
}

TEST_F(RootSearchTest, MateFoundBeforeAWindowFailureIsKept) {
  PrincipalLine mate = EmptyLine;
  mate.Moves[1] = Word(21, 91, KindQuiet);
  SavedResultScore = 31995;
  SavedResultLine = mate;
  AspirationFails = 1;
  RecordRootMoves = false;
  RootMovesSearched = 0;
  IterationDepth = 9;

  PrincipalLine line = EmptyLine, childLine = EmptyLine;
  line.Moves[1] = Word(35, 55, KindQuiet);
  int score = 120;
  bool cutoff = false;
  RootBookkeeping(line.Moves[1], childLine, NodeState{}, true, line, score, cutoff);
  EXPECT_TRUE(cutoff);
  EXPECT_EQ(RootBest, 31995);
  EXPECT_EQ(score, 31995);
  EXPECT_EQ(RootPV.Moves[1], mate.Moves[1]);

  // Without an earlier failure the first move's result stands.
  AspirationFails = 0;
  RootMovesSearched = 0;
  cutoff = false;
  score = 120;
  line.Moves[1] = Word(35, 55, KindQuiet);
  RootBookkeeping(line.Moves[1], childLine, NodeState{}, true, line, score, cutoff);
  EXPECT_FALSE(cutoff);
  EXPECT_EQ(RootBest, 120);
  EXPECT_EQ(RootPV.Moves[1], Word(35, 55, KindQuiet));
}

// Several lines: each a different root move at the iteration's depth, line 1 the main line;
// with the interface's moves the lines come from those alone.
TEST_F(RootSearchTest, LaterLinesLeaveOutTheMovesOfTheLinesBefore) {
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const Move knights[] = {Word(27, 46, KindQuiet), Word(22, 43, KindQuiet)};
  struct Case {
    int lines;
    int allowed;  // knight moves the interface allows; 0 for all moves
    int expected;
  } cases[] = {{3, 0, 3}, {5, 0, 5}, {3, 2, 2}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.allowed) + " allowed");
    MultiPvCount = c.lines;
    std::copy(knights, knights + c.allowed, AllowedRootMoves);
    AllowedRootMoveCount = c.allowed;
    const EngineSearchResult result = SearchRoot(start, 6);
    MultiPvCount = 1;
    AllowedRootMoveCount = 0;
    ASSERT_EQ(result, EngineSearchResult::Done);
    EXPECT_EQ(IterationDepth, 6);
    if (c.lines == 1) {
      // One line is the plain search: nothing is kept of others.
      EXPECT_EQ(RootLineCount, 0);
      continue;
    }
    ASSERT_EQ(RootLineCount, c.expected);
    EXPECT_EQ(RootLines[1].Line.Moves[1], RootPV.Moves[1]);
    EXPECT_EQ(RootLines[1].Score, RootBest);
    EXPECT_EQ(ExcludedRootMoveCount, 0);
    EXPECT_EQ(SearchingLine, 1);
    for (int k = 1; k <= RootLineCount; ++k) {
      const Move move = RootLines[k].Line.Moves[1];
      Position after;
      EXPECT_TRUE(PlayLegalMove(GamePosition, move, true, after)) << k;
      EXPECT_GT(RootLines[k].Score, -1000) << k;
      for (int j = 1; j < k; ++j) EXPECT_NE(RootLines[j].Line.Moves[1], move) << j << " " << k;
      if (c.allowed > 0) {
        EXPECT_TRUE(move == knights[0] || move == knights[1]) << k;
      }
    }
  }
}

TEST_F(RootSearchTest, LinesEndWithTheRootMoves) {
  // Two legal moves: a third line does not exist.
  MultiPvCount = 4;
  const EngineSearchResult result = SearchRoot("7k/8/8/8/8/3q4/8/K7 w - - 0 1", 6);
  MultiPvCount = 1;
  ASSERT_EQ(result, EngineSearchResult::Done);
  EXPECT_EQ(RootMoveCount, 2);
  EXPECT_EQ(RootLineCount, 2);
  EXPECT_NE(RootLines[1].Line.Moves[1], RootLines[2].Line.Moves[1]);
}

}  // namespace
}  // namespace korvel
