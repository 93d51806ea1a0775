// The node count of a fixed set of searches, for both builds. It changes only when the search or
// the evaluation decides differently; a change that is meant must update these numbers (and the
// bench signature in the commit message).
#include "tests/search/search_fixture.h"

namespace korvel {
namespace {

using SearchSignatureTest = SearchTest;

std::uint64_t SignatureNodes() {
  const struct {
    const char* fen;
    int depth;
  } searches[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
      {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8", 6},
      {"8/5pk1/6p1/8/3K4/6P1/5P2/8 w - - 0 40", 9},
  };
  std::uint64_t nodes = 0;
  for (const auto& search : searches) {
    ClearTransTable();
    nodes += SearchFixedDepth(RootFromFen(search.fen), search.depth).Nodes;
  }
  return nodes;
}

TEST_F(SearchSignatureTest, NodeCountsOfBothBuilds) {
  Build = BuildVariant::KorvelChess;
  const std::uint64_t first = SignatureNodes();
  Build = BuildVariant::FastKorvel;
  const std::uint64_t second = SignatureNodes();
  Build = BuildVariant::KorvelChess;
  // Run twice from a cleared table, a search gives the same count.
  EXPECT_EQ(SignatureNodes(), first);
  EXPECT_EQ(first, 174047u);
  EXPECT_EQ(second, 135544u);
}

}  // namespace
}  // namespace korvel
