// The recursive search: legal results, mate and draw scores, the depths at which mates are
// found, the deepest ply, and the stop that unwinds the whole recursion.
#include <vector>

#include "tests/search/search_fixture.h"

namespace korvel {
namespace {

// A poll that ends the search at once, as the game's clock does when the time is up.
bool StopAtOnce() {
  StopSearch = true;
  StopByTime = true;
  return true;
}

// A node limit as a front end applies it at the poll: never during the first pass, which must
// score every root move, and at once after it.
std::uint64_t NodeLimit = 0;
int PollsTaken = 0;
bool StopAtNodeLimit() {
  ++PollsTaken;
  if (RecordRootMoves || NodeCount < NodeLimit) return false;
  return StopAtOnce();
}

class SearchNodeTest : public SearchTest {
 protected:
  // Plays the line from the root; false at the first move that is not legal.
  static bool LineIsLegal(const Position& root, const PrincipalLine& line, std::string& failure) {
    Position position = root;
    bool whiteToMove = true;
    for (int i = 1; i <= PvLength && line.Moves[i].Kind != KindNone; ++i) {
      Position after;
      if (!PlayLegalMove(position, line.Moves[i], whiteToMove, after)) {
        failure = "move " + std::to_string(i) + " " + MoveToText(line.Moves[i]);
        return false;
      }
      position = after;
      whiteToMove = !whiteToMove;
    }
    return true;
  }
};

const char* const MixedPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "8/P7/8/8/8/8/7p/K6k b - - 0 1",
};

TEST_F(SearchNodeTest, TheWholeLineIsLegalInBothBuilds) {
  for (BuildVariant variant : {BuildVariant::KorvelChess, BuildVariant::FastKorvel}) {
    Build = variant;
    for (const char* fen : MixedPositions) {
      for (int depth : {3, 5, 7}) {
        ClearTransTable();
        const Position root = RootFromFen(fen);
        const FixedDepthResult result = SearchFixedDepth(root, depth);
        ASSERT_TRUE(result.Legal) << fen;
        ASSERT_NE(result.Line.Moves[1].Kind, KindNone) << fen << " depth " << depth;
        std::string failure;
        EXPECT_TRUE(LineIsLegal(root, result.Line, failure))
            << fen << " depth " << depth << ": " << failure;
      }
    }
  }
}

TEST_F(SearchNodeTest, MateAndStalemateScores) {
  struct Case {
    const char* fen;
    int depth;
    int score;
    const char* why;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, 32000, "a min node mated at ply 2"},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 3, 32000, "the same with Black to move"},
      {"6k1/8/8/8/8/8/1R6/R6K w - - 0 1", 5, 31998, "mate in 2: mated at ply 4"},
      {"2rr2k1/5ppp/8/8/8/4R3/4R3/4R1K1 w - - 0 1", 7, 31996, "mate in 3: mated at ply 6"},
      {"8/8/8/8/6q1/8/5k2/7K w - - 0 1", 5, -31998, "a max node mated at ply 3"},
      {"8/8/8/8/8/1q6/8/K6k w - - 0 1", 5, 0, "stalemate at the root"},
  };
  for (BuildVariant variant : {BuildVariant::KorvelChess, BuildVariant::FastKorvel}) {
    Build = variant;
    for (const Case& c : cases) {
      ClearTransTable();
      const FixedDepthResult result = SearchFixedDepth(RootFromFen(c.fen), c.depth);
      EXPECT_EQ(result.Score, c.score) << c.why;
    }
  }
}

TEST_F(SearchNodeTest, MatesBeyondTheHorizonAreNotReportedByCaptureOnlyNodes) {
  // At depth 4 the mated node of a mate in 2 stands at the horizon, where nodes search captures
  // only and stand pat: it cannot score as mate. One ply deeper it is found.
  const Position root = RootFromFen("6k1/8/8/8/8/8/1R6/R6K w - - 0 1");
  EXPECT_LT(SearchFixedDepth(root, 4).Score, 31000);
  EXPECT_EQ(SearchFixedDepth(root, 5).Score, 31998);
}

TEST_F(SearchNodeTest, TheFirstLegalMoveEntersTheLineEvenWithoutImproving) {
  const Position root =
      RootFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  SearchFixedDepth(root, 5);
  NodeState state;
  Position copy = root;
  ScanRootMaterial(copy, state);
  PrincipalLine line = EmptyLine;
  int score = 0;
  bool legal = true;
  SearchNode(copy, 0, 0, 0, 32000, 31000, state, NoMove, line, score, legal);
  EXPECT_TRUE(legal);
  EXPECT_EQ(score, 31000);
  EXPECT_NE(line.Moves[1].Kind, KindNone);
}

TEST_F(SearchNodeTest, RepetitionOnThePathNeedsFourReversiblePlies) {
  ClearPlyTables();
  const Position position = StartPosition;
  Position other = StartPosition;
  other.Board[Square("g1")] = Empty;
  other.Board[Square("f3")] = WhiteKnight;
  const std::uint64_t key = FullKey(position);
  PositionAt[2] = &position;
  HashAt[2] = key;
  PositionAt[4] = &other;
  HashAt[4] = FullKey(other);
  // Ply 6: the position of ply 2 lies four plies back.
  EXPECT_TRUE(RepeatedInSearch(position, 6, key, 4));
  EXPECT_FALSE(RepeatedInSearch(position, 6, key, 3));
  // Two plies back is never a repetition of the side to move; a key alone is not enough.
  EXPECT_FALSE(RepeatedInSearch(position, 4, key, 2));
  EXPECT_FALSE(RepeatedInSearch(other, 6, key, 4));
  // Castling rights are part of the position.
  Position rightsLost = position;
  rightsLost.CastleWhite = 0;
  EXPECT_FALSE(RepeatedInSearch(rightsLost, 6, key, 4));
  ClearPlyTables();
}

TEST_F(SearchNodeTest, PerpetualCheckSavesTheLostSide) {
  // Black is a queen and a knight up, but White checks for ever (Qh5+ Kg8 Qe8+ Kh7 ...): the
  // search finds the repetition four plies back instead of a lost score.
  const Position root = RootFromFen("8/6pk/8/8/8/8/q4PPP/n2Q2K1 w - - 0 1");
  const FixedDepthResult result = SearchFixedDepth(root, 8);
  EXPECT_GE(result.Score, -100);
  EXPECT_LE(result.Score, 100);
}

TEST_F(SearchNodeTest, TheDeepestPlyScoresStaticallyWithoutMoves) {
  SearchFixedDepth(StartPosition, 3);  // root values and tables of a search
  ClearPlyTables();
  NodeState state;
  Position root = StartPosition;
  ScanRootMaterial(root, state);
  BuildBitboards(state, root);
  IterationDepth = 80;  // deep inside the horizon: any other node would search its moves
  ExtensionsOn = true;
  TableDepthLimit = 0;
  for (int ownBound : {-20000, 20000}) {
    const std::uint64_t before = NodeCount;
    PrincipalLine line = EmptyLine;
    int score = 0;
    bool legal = true;
    SearchNode(root, MaxPly - 1, 10, 0, 32000, ownBound, state, MakeMoveWord("g8", "f6", KindQuiet),
               line, score, legal);
    // A max node at ply 73 keeps the better of its own bound and its static score.
    EXPECT_EQ(NodeCount, before + 1);
    EXPECT_TRUE(legal);
    if (ownBound > 0) {
      EXPECT_EQ(score, ownBound);
    } else {
      EXPECT_GT(score, -1000);
      EXPECT_LT(score, 1000);
    }
    EXPECT_EQ(line.Moves[1].Kind, KindNone);
  }
  ClearPlyTables();
}

TEST_F(SearchNodeTest, LongCheckSequencesStayInsideThePlyTables) {
  // Positions full of checks and long extension chains searched deep: the plies stop at MaxPly,
  // and the tables' last entries are never touched.
  const char* fens[] = {
      "8/6pk/8/8/8/8/q4PPP/n2Q2K1 w - - 0 1",
      "3k4/8/8/8/8/8/1q6/3K1Q2 w - - 0 1",
      "2k5/8/1Q6/8/8/8/5q2/7K b - - 0 1",
  };
  for (BuildVariant variant : {BuildVariant::KorvelChess, BuildVariant::FastKorvel}) {
    Build = variant;
    for (const char* fen : fens) {
      ClearTransTable();
      const FixedDepthResult result = SearchFixedDepth(RootFromFen(fen), 10);
      EXPECT_TRUE(result.Legal);
      int deepest = 0;
      while (deepest + 1 < PlyTableSize && PositionAt[deepest + 1] != nullptr) ++deepest;
      EXPECT_GT(deepest, 10) << fen;  // checks and captures carried the search past depth 10
      EXPECT_EQ(PositionAt[MaxPly + 1], nullptr) << fen;
      EXPECT_EQ(PositionAt[PlyTableSize - 1], nullptr) << fen;
      EXPECT_EQ(SearchLine[MaxPly], NoMove) << fen;
    }
  }
}

TEST_F(SearchNodeTest, AStoppedSearchUnwindsAtOnce) {
  // A node entered while the search is stopped leaves its outputs alone and counts nothing.
  StopSearch = true;
  PrincipalLine line = EmptyLine;
  line.Moves[1] = MakeMoveWord("a2", "a3", KindQuiet);
  int score = 12345;
  bool legal = true;
  const std::uint64_t nodes = NodeCount;
  NodeState state{};
  SearchNode(StartPosition, 0, 0, 0, 32000, -32000, state, NoMove, line, score, legal);
  EXPECT_EQ(score, 12345);
  EXPECT_EQ(line.Moves[1], MakeMoveWord("a2", "a3", KindQuiet));
  EXPECT_TRUE(legal);
  EXPECT_EQ(NodeCount, nodes);
  StopSearch = false;

  // A stop by the clock at the first poll: once it is set no further node gets as far as the
  // poll, and the last finished iteration's legal line is the result.
  const SearchLinks links = SearchHooks;
  SearchHooks.Poll = StopAtOnce;
  const Position root =
      RootFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const FixedDepthResult result = SearchFixedDepth(root, 20, NoMove, true);
  SearchHooks = links;
  EXPECT_TRUE(StopSearch);
  EXPECT_EQ(PollCount, std::uint64_t(PollInterval));
  std::string failure;
  EXPECT_NE(result.Line.Moves[1].Kind, KindNone);
  EXPECT_TRUE(LineIsLegal(root, result.Line, failure)) << failure;
  StopSearch = false;
}

// With a node count to poll from, the poll comes at every node past it, so that a limit stops
// within a few nodes of itself; a limit inside the first pass stops as soon as the pass is done.
// Without one the poll keeps to its interval, which the bench's signature depends on.
TEST_F(SearchNodeTest, ANodeLimitIsPolledAtEveryNodePastIt) {
  const Position root =
      RootFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const SearchLinks links = SearchHooks;
  SearchHooks.Poll = StopAtNodeLimit;

  // The first pass alone, for its node count.
  const std::uint64_t firstPassNodes = SearchFixedDepth(root, 3).Nodes;
  ASSERT_GT(firstPassNodes, 100u);

  // Nodes pruned on entry count without polling: a move loop of them may pass the limit.
  constexpr std::uint64_t Slack = 200;
  struct Case {
    std::uint64_t limit;
    std::uint64_t pollFrom;
    std::uint64_t stopsBelow;  // the node count at the stop lies in limit .. stopsBelow - 1
  } cases[] = {
      {40000, 40000, 40000 + Slack},
      {123457, 123457, 123457 + Slack},
      // Inside the first pass: the stop comes with the first node after it.
      {100, 100, firstPassNodes + Slack},
      // Without a node count to poll from, the limit is seen only at the interval's poll.
      {40000, 0, 2 * PollInterval + 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", poll from " << c.pollFrom);
    NodeLimit = c.limit;
    PollFromNodeCount = c.pollFrom;
    PollsTaken = 0;
    const FixedDepthResult result = SearchFixedDepth(root, 30, NoMove, true);
    PollFromNodeCount = 0;
    EXPECT_TRUE(StopSearch);
    StopSearch = false;
    EXPECT_GE(result.Nodes, std::max(c.limit, firstPassNodes));
    EXPECT_LT(result.Nodes, c.stopsBelow);
    std::string failure;
    EXPECT_NE(result.Line.Moves[1].Kind, KindNone);
    EXPECT_TRUE(LineIsLegal(root, result.Line, failure)) << failure;
    if (c.pollFrom == 0) {
      EXPECT_EQ(PollsTaken, int(PollCount / PollInterval));
    }
  }
  SearchHooks = links;
}

}  // namespace
}  // namespace korvel
