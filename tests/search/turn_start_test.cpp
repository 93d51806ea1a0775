// The start of a search: whatever the last search left is cleared, and the opponent's move the
// search answers is played on the root with what the first ply must know about it.
#include <cstring>

#include "tests/search/search_fixture.h"

namespace korvel {
namespace {

using TurnStartTest = SearchTest;

TEST_F(TurnStartTest, ClearsTheLastSearchAndPlaysTheMoveItAnswers) {
  // Black, the opponent, to move against the engine's White: a quiet move, two captures and the
  // en-passant capture of the pawn that has just advanced two squares.
  const Position before = BoardFromFen("r3k3/8/8/8/3pP3/6n1/8/R3K2R b - e3 0 1");
  const struct Case {
    Move move;
    PieceCode moved;
    PieceCode captured;
  } cases[] = {
      {NoMove, Empty, Empty},
      {MakeMoveWord("g3", "f5", KindQuiet), BlackKnight, Empty},
      {MakeMoveWord("g3", "h1", KindCapture), BlackKnight, WhiteRook},
      {MakeMoveWord("g3", "e4", KindCapture), BlackKnight, WhitePawn},
      {MakeMoveWord("d4", "e3", KindEnPassant), BlackPawn, WhitePawn},
  };
  for (const Case& c : cases) {
    const ShortText name = MoveToText(c.move);
    StopSearch = StopByInput = StopByTime = MoveNowRequested = true;
    NodeCount = PollCount = 99;
    RootPV.Moves[1] = MakeMoveWord("a1", "a8", KindCapture);
    RootPV.Length = 1;
    Killers[1][3] = {MakeMoveWord("e1", "f1", KindQuiet), WhiteKing};
    MovedPieceAt[5] = WhiteQueen;

    Position work;
    NodeState root;
    StartSearch(before, c.move, work, root);

    EXPECT_FALSE(StopSearch || StopByInput || StopByTime || MoveNowRequested) << name;
    EXPECT_EQ(NodeCount + PollCount, 0u) << name;
    EXPECT_EQ(RootPV.Moves[1], NoMove) << name;
    EXPECT_EQ(Killers[1][3].KillerMove, NoMove) << name;
    EXPECT_EQ(MovedPieceAt[5], Empty) << name;
    EXPECT_EQ(MovedPieceAt[0], c.moved) << name;
    EXPECT_EQ(RootCaptured, c.captured) << name;
    if (c.move == NoMove) {
      EXPECT_EQ(std::memcmp(work.Board, before.Board, sizeof work.Board), 0);
    } else {
      EXPECT_EQ(work.Board[c.move.From], Empty) << name;
      EXPECT_EQ(work.Board[c.move.To], c.moved) << name;
    }
    if (c.move.Kind == KindEnPassant) {
      EXPECT_EQ(work.Board[Square("e4")], Empty);
    }
    // The root record is the one of the position after the move.
    Position scanned = work;
    NodeState expected;
    ScanRootMaterial(scanned, expected);
    EXPECT_EQ(root.MaterialWhite, expected.MaterialWhite) << name;
    EXPECT_EQ(root.MaterialBlack, expected.MaterialBlack) << name;
    EXPECT_EQ(work.KingWhite, Square("e1")) << name;
    EXPECT_EQ(work.KingBlack, Square("e8")) << name;
  }
}

}  // namespace
}  // namespace korvel
