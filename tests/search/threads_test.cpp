// The search with more than one thread: the shared tables, used by one thread, decide exactly as
// the plain ones; helpers leave the main thread a legal answer and nothing that changes a later
// one-thread search.
#include "tests/search/search_fixture.h"

namespace korvel {
namespace {

class ThreadsTest : public SearchTest {
 protected:
  void TearDown() override { SetSearchThreads(1); }
};

struct FixedSearch {
  const char* fen;
  int depth;
};
// The search signature's positions and depths (search_signature_test.cpp).
constexpr FixedSearch SignatureSearches[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8", 6},
    {"8/5pk1/6p1/8/3K4/6P1/5P2/8 w - - 0 40", 9},
};

std::uint64_t SignatureNodes() {
  std::uint64_t nodes = 0;
  for (const FixedSearch& search : SignatureSearches) {
    ClearTransTable();
    nodes += SearchFixedDepth(RootFromFen(search.fen), search.depth).Nodes;
  }
  return nodes;
}

// The shared entries' encoding loses nothing and the move check refuses no move a search
// stores: one thread on shared tables counts the signature's nodes exactly.
TEST_F(ThreadsTest, SharedTablesOnOneThreadDecideAsThePlainOnes) {
  for (const auto& [build, signature] : {std::pair{BuildVariant::KorvelChess, 174047u},
                                         std::pair{BuildVariant::FastKorvel, 135544u}}) {
    Build = build;
    SetSearchThreads(1);
    SetTableSharing(true);
    EXPECT_EQ(SignatureNodes(), signature);
  }
  Build = BuildVariant::KorvelChess;
}

// With helpers the main thread's answer is a legal move of the root, the nodes counted include
// the helpers', and a one-thread search afterwards is the one-thread search of before.
TEST_F(ThreadsTest, HelpersLeaveALegalAnswerAndNoTrace) {
  const int threadCounts[] = {2, 4};
  for (int threads : threadCounts) {
    SetSearchThreads(threads);
    for (const FixedSearch& search : SignatureSearches) {
      SCOPED_TRACE(std::string(search.fen) + " threads " + std::to_string(threads));
      ClearTransTable();
      const Position root = RootFromFen(search.fen);
      const FixedDepthResult result = SearchFixedDepth(root, search.depth + 1);
      ASSERT_TRUE(result.Legal);
      Position after;
      EXPECT_TRUE(PlayLegalMove(root, result.Line.Moves[1], true, after));
      EXPECT_LE(std::abs(result.Score), 32000);
      if (SearchThreads > 1) {
        EXPECT_GT(SearchedNodes(), result.Nodes);
      }
      EXPECT_FALSE(StopSearch);
    }
  }
  SetSearchThreads(1);
  EXPECT_FALSE(TableShared);
  EXPECT_EQ(SignatureNodes(), 174047u);
  EXPECT_EQ(SearchedNodes(), NodeCount);
}

// A stop ends the helpers with the main thread: the search returns and says it was stopped.
TEST_F(ThreadsTest, AStopEndsEveryThread) {
  SetSearchThreads(4);
  const Position root = RootFromFen(SignatureSearches[2].fen);
  SearchLinks links;
  links.Poll = [] { return StopSearch = NodeCount >= 200000; };
  SearchHooks = links;
  const FixedDepthResult result = SearchFixedDepth(root, 40, NoMove, true);
  SearchHooks = {};
  EXPECT_TRUE(StopSearch);
  Position after;
  EXPECT_TRUE(PlayLegalMove(root, result.Line.Moves[1], true, after));
}

}  // namespace
}  // namespace korvel
