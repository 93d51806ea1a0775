// Perft against published counts, with the position stored as given and stored mirrored with
// the colours swapped (as when the engine has Black): both must give the same counts.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/position/position_fixture.h"
#include "tests/support/perft_table.h"

namespace korvel {
namespace {

// Counts up to 200000 leaves, so that the sanitizer builds stay quick.
constexpr std::uint64_t MaxLeaves = 200000;

struct PerftCase {
  PerftCount count;
  bool mirrored;
};

std::ostream& operator<<(std::ostream& out, const PerftCase& c) {
  return out << c.count.Fen << " depth " << c.count.Depth << (c.mirrored ? " mirrored" : "");
}

std::vector<PerftCase> LoadCases() {
  std::vector<PerftCase> cases;
  for (const PerftCount& count : LoadPerftCounts(MaxLeaves)) {
    cases.push_back({count, false});
    cases.push_back({count, true});
  }
  return cases;
}

class PerftTest : public PositionTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(PerftTest, MatchesThePublishedCount) {
  const PerftCase& c = GetParam();
  Position position;
  bool whiteCodedToMove = true;
  ASSERT_TRUE(ReadPerftFen(c.count.Fen, c.mirrored, position, whiteCodedToMove));
  EXPECT_EQ(Perft(position, whiteCodedToMove, c.count.Depth), c.count.Nodes);
}

INSTANTIATE_TEST_SUITE_P(Published, PerftTest, ::testing::ValuesIn(LoadCases()));

TEST(PerftCountsFile, IsFoundAndRead) { EXPECT_GT(LoadPerftCounts(MaxLeaves).size(), 20u); }

using PerftSetUpTest = PositionTest;

TEST_F(PerftSetUpTest, MirrorSwapsColoursRanksRightsAndKings) {
  Position position;
  bool whiteCodedToMove = false;
  ASSERT_TRUE(ReadPerftFen("r3k3/8/8/3pP3/8/8/8/4K2R w Kq d6", false, position, whiteCodedToMove));
  EXPECT_TRUE(whiteCodedToMove);
  EXPECT_EQ(position.EpSquare, 64);  // the arrival square d5, beside the white pawn
  EXPECT_EQ(position.CastleWhite, CastleShort);
  EXPECT_EQ(position.CastleBlack, CastleLong);

  Position mirrored;
  ASSERT_TRUE(ReadPerftFen("r3k3/8/8/3pP3/8/8/8/4K2R w Kq d6", true, mirrored, whiteCodedToMove));
  EXPECT_FALSE(whiteCodedToMove);
  EXPECT_EQ(mirrored.Board[21], WhiteRook);  // real a8 black rook
  EXPECT_EQ(mirrored.Board[98], BlackRook);  // real h1 white rook
  EXPECT_EQ(mirrored.Board[54], WhitePawn);  // real d5 black pawn
  EXPECT_EQ(mirrored.Board[55], BlackPawn);  // real e5 white pawn
  EXPECT_EQ(mirrored.EpSquare, 54);
  EXPECT_EQ(mirrored.KingWhite, 25);
  EXPECT_EQ(mirrored.KingBlack, 95);
  EXPECT_EQ(mirrored.CastleWhite, CastleLong);
  EXPECT_EQ(mirrored.CastleBlack, CastleShort);
  const Position back = MirrorPosition(mirrored);
  EXPECT_EQ(std::memcmp(&back, &position, sizeof(Position)), 0);
}

}  // namespace
}  // namespace korvel
