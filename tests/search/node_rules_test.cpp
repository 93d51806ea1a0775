// Board tests of the node: the check test after a move, against the plain attack test.
#include <vector>

#include "tests/search/search_fixture.h"
#include "tests/support/perft_table.h"

namespace korvel {
namespace {

class NodeRulesTest : public SearchTest {
 protected:
  // Every move of the side the search generates, captures and quiet moves alike.
  static std::vector<Move> AllMoves(const Position& position, bool whiteToMove) {
    RawMoveList raw;
    CaptureList captures;
    const TriedMoves none;
    GenerateNodeMoves(position, whiteToMove, true, none, raw, captures);
    std::vector<Move> moves;
    for (Move m = NextListedCapture(captures, false, 0); m.Kind != KindListStart;
         m = NextListedCapture(captures, false, 0)) {
      moves.push_back(m);
    }
    for (Move m = NextQuietMove(raw, none); m.Kind != KindListStart; m = NextQuietMove(raw, none)) {
      moves.push_back(m);
    }
    return moves;
  }
};

// The check test reads only the move's squares and the lines through them; it must agree with a
// full attack test on the enemy king after every legal move: direct checks of each kind, checks
// uncovered from behind the mover, promotions, en passant and castling. Checked on the perft
// positions, both ways round, and on the positions one legal move later.
TEST_F(NodeRulesTest, GivesCheckAgreesWithTheAttackTestAfterEveryLegalMove) {
  struct Node {
    Position Board;
    bool WhiteToMove;
  };
  std::vector<Node> nodes;
  for (const PerftCount& count : LoadPerftCounts(UINT64_MAX)) {
    for (bool mirrored : {false, true}) {
      Node root;
      ASSERT_TRUE(ReadPerftFen(count.Fen, mirrored, root.Board, root.WhiteToMove)) << count.Fen;
      nodes.push_back(root);
      for (Move move : AllMoves(root.Board, root.WhiteToMove)) {
        Position after;
        if (PlayLegalMove(root.Board, move, root.WhiteToMove, after)) {
          nodes.push_back({after, !root.WhiteToMove});
        }
      }
    }
  }
  ASSERT_GT(nodes.size(), 300u);  // the table was read
  int checks = 0;
  for (const Node& node : nodes) {
    for (Move move : AllMoves(node.Board, node.WhiteToMove)) {
      Position after;
      if (!PlayLegalMove(node.Board, move, node.WhiteToMove, after)) continue;
      const int king = node.WhiteToMove ? after.KingBlack : after.KingWhite;
      const bool expected = IsAttacked(after, king, node.WhiteToMove);
      checks += expected ? 1 : 0;
      ASSERT_EQ(GivesCheck(after, move, node.WhiteToMove), expected) << MoveToText(move);
    }
  }
  EXPECT_GT(checks, 1000);  // the positions hold checks of every kind, not just a few
}

// A man that steps off a line uncovers only a slider that moves along that line.
TEST_F(NodeRulesTest, AnUncoveredManChecksOnlyAlongItsOwnLines) {
  struct Case {
    const char* fen;
    const char* from;
    const char* to;
    bool check;
  };
  const Case cases[] = {
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4", "c3", true},
      {"4k3/8/8/8/4N3/8/8/4B1K1 w - - 0 1", "e4", "c3", false},
      {"7k/8/8/8/3N4/8/1B6/6K1 w - - 0 1", "d4", "b5", true},
      {"7k/8/8/8/3N4/8/1R6/6K1 w - - 0 1", "d4", "b5", false},
      {"7k/8/8/8/3N4/8/1Q6/6K1 w - - 0 1", "d4", "b5", true},
      {"7k/8/8/8/3N4/8/1b6/6K1 w - - 0 1", "d4", "b5", false},
  };
  for (const Case& c : cases) {
    const Position before = BoardFromFen(c.fen);
    const Move move = MakeMoveWord(c.from, c.to, KindQuiet);
    Position after;
    ASSERT_TRUE(PlayLegalMove(before, move, true, after)) << c.fen;
    EXPECT_EQ(GivesCheck(after, move, true), c.check) << c.fen;
  }
}

}  // namespace
}  // namespace korvel
