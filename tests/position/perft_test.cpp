// Perft against published counts, with the position stored as given and stored mirrored with
// the colours swapped (as when the engine has Black): both must give the same counts.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/position/position_fixture.h"

namespace korvel {
namespace {

struct PerftCase {
  std::string fen;
  int depth;
  std::uint64_t nodes;
  bool mirrored;
};

std::ostream& operator<<(std::ostream& out, const PerftCase& c) {
  return out << c.fen << " depth " << c.depth << (c.mirrored ? " mirrored" : "");
}

// The deepest count of every line, in both orientations.
std::vector<PerftCase> LoadCases() {
  std::vector<PerftCase> cases;
  std::ifstream file(KORVEL_SOURCE_DIR "/tests/position/perft_cases.epd");
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string fen, field;
    std::getline(fields, fen, ';');
    PerftCase deepest{fen, 0, 0, false};
    while (std::getline(fields, field, ';')) {
      std::istringstream depthAndNodes(field.substr(1));
      depthAndNodes >> deepest.depth >> deepest.nodes;
    }
    cases.push_back(deepest);
    deepest.mirrored = true;
    cases.push_back(deepest);
  }
  return cases;
}

class PerftTest : public PositionTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(PerftTest, MatchesThePublishedCount) {
  const PerftCase& c = GetParam();
  Position position;
  bool whiteCodedToMove = true;
  ASSERT_TRUE(ReadPerftFen(c.fen, c.mirrored, position, whiteCodedToMove));
  EXPECT_EQ(Perft(position, whiteCodedToMove, c.depth), c.nodes);
}

INSTANTIATE_TEST_SUITE_P(Published, PerftTest, ::testing::ValuesIn(LoadCases()));

TEST(PerftCasesFile, IsFound) { EXPECT_EQ(LoadCases().size(), 14u); }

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
