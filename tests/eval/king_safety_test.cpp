// King shelter, heavy pieces on the king's files and the king-danger count.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/eval.h"
#include "tests/eval/eval_test_util.h"

namespace korvel {
namespace {

using test::MakePosition;
using test::MaterialState;

// Runs the king-safety functions directly on small positions, without the adjustments that
// Evaluate makes afterwards. The shelter functions leave their penalty in the king-place field of
// a NodeState, while the heavy-piece and danger counts are returned. MaterialState reads the
// evaluation tables, so these must be filled before the shelter tests run. The same case record
// serves both colours, but castleWhite is used only for White.
struct ShelterCase {
  const char* name;
  const char* placement;
  int castleWhite;
  int penalty;
};

// Only a pawn shields: a bishop on g2 costs the same 48 as a missing g-pawn. Castling rights waive
// the 12 for a missing h-pawn, but not the 48 for the king's own file.
TEST(ShelterTest, WhiteKing) {
  const ShelterCase cases[] = {
      {"full shield", "6k1/8/8/8/8/8/5PPP/6K1", 0, 0},
      {"h-pawn on h3", "6k1/8/8/8/8/7P/5PP1/6K1", 0, 0},
      {"h-pawn on h4", "6k1/8/8/8/7P/8/5PP1/6K1", 0, -6},
      {"bishop on g2", "6k1/8/8/8/8/8/5PBP/6K1", 0, -48},
      {"rook and queen on the h-file", "6k1/7q/8/7r/8/8/5PPP/6K1", 0, -20},
      {"no h-pawn", "6k1/8/8/8/8/8/5PP1/6K1", 0, -12},
      {"no h-pawn, may castle", "6k1/8/8/8/8/8/5PP1/6K1", 1, 0},
      {"no g-pawn, may castle", "6k1/8/8/8/8/8/5P1P/6K1", 1, -48},
      {"pawns on f3 and g3", "6k1/8/8/8/8/5pp1/5PPP/6K1", 0, -72},
      {"queen side, pawn on b3", "6k1/8/8/8/8/1p6/PPP5/1K6", 0, -36},
      // Without rights an e1 king is judged with the king-side shield: -48 -12 -12 -6.
      {"bare king e1", "4k3/8/8/8/8/8/8/4K3", 0, -78},
      {"bare king d1", "4k3/8/8/8/8/8/8/3K4", 0, -78},
  };
  for (const ShelterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Position position = MakePosition(c.placement, c.castleWhite);
    // A new record for each case keeps one penalty from leaking into the next.
    NodeState state = MaterialState(position);
    ShelterWhite(position.KingWhite, position, state);
    EXPECT_EQ(state.KingPlaceWhite, c.penalty);
  }
}

// White also pays for neighbouring files; here bare f- and h-files cost nothing, and pawns on f7
// and h7 do not make up for a missing g-pawn.
TEST(ShelterTest, BlackKingOwnFileOnly) {
  const ShelterCase cases[] = {
      {"pawn g7", "6k1/6p1/8/8/8/8/8/6K1", 0, 0},
      {"pawn g5", "6k1/8/8/6p1/8/8/8/6K1", 0, -24},
      {"no g-pawn", "6k1/5p1p/8/8/8/8/8/6K1", 0, -48},
  };
  for (const ShelterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Position position = MakePosition(c.placement);
    NodeState state = MaterialState(position);
    ShelterBlack(position.KingBlack, position, state);
    EXPECT_EQ(state.KingPlaceBlack, c.penalty);
  }
}

TEST(ShelterTest, HeavyPiecesStopAtBlackPawn) {
  EXPECT_EQ(HeavyPiecesOnFile(28, MakePosition("6k1/7q/8/7r/8/8/7P/6K1")), 20);
  // Going up from h1 (28), the scan counts the h5 rook for 10 and stops at the h6 pawn before
  // reaching the h7 queen. The white h2 pawn above does not stop it.
  EXPECT_EQ(HeavyPiecesOnFile(28, MakePosition("6k1/7q/7p/7r/8/8/8/6K1")), 10);
  EXPECT_EQ(HeavyPiecesOnFile(27, MakePosition("6k1/7q/7p/7r/8/8/8/6K1")), 0);
}

// The result is the raw count: the rook and knight case gives 32 here, which Evaluate halves to
// 16.
TEST(KingDangerTest, CountsSafeSquaresAndRestoresTheKing) {
  struct Case {
    const char* placement;
    bool white;
    int expected;
  } cases[] = {
      {"8/8/8/4K3/8/8/8/k7", true, 0},        // nothing attacks round e5
      {"4k3/8/8/8/8/r7/r7/r6K", true, 128},   // every square round g2 attacked
      {"4k3/8/8/8/6n1/8/8/r6K", true, 32},    // f3, g3, h3 safe
      {"R6k/R7/R7/8/8/8/8/4K3", false, 128},  // the same for the black king
      {"r6k/8/8/8/8/8/8/4K3", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    Position position = MakePosition(c.placement);
    // KingDanger works on the position itself, so this copy, taken beforehand, shows whether every
    // byte was put back.
    const Position before = position;
    EXPECT_EQ(KingDanger(position, c.white), c.expected);
    EXPECT_EQ(std::memcmp(&position, &before, sizeof(Position)), 0);
  }
}

}  // namespace
}  // namespace korvel
