// The search's move lists: generators checked by perft in both orientations, capture order,
// quiet order, the safe-capture and evasion filters and the killer table.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/search/search_fixture.h"
#include "tests/support/perft_table.h"

namespace korvel {
namespace {

class MoveListsTest : public SearchTest {
 protected:
  // All moves of the side, captures first in picker order, then the quiet moves.
  static std::vector<Move> Moves(const Position& position, bool whiteToMove, bool fullWidth,
                                 const TriedMoves& tried = TriedMoves{}) {
    RawMoveList raw;
    CaptureList captures;
    GenerateNodeMoves(position, whiteToMove, fullWidth, tried, raw, captures);
    std::vector<Move> moves;
    TakeCaptures(captures, moves);
    if (fullWidth) TakeQuietMoves(raw, tried, moves);  // capture-only nodes never take them
    return moves;
  }

  // The same as a full-width node takes them: the captures walked alone first, the quiet moves
  // walked alone when it gets to them, with the capture list's reading left where it stood.
  static std::vector<Move> MovesInTwoWalks(const Position& position, bool whiteToMove,
                                           const TriedMoves& tried) {
    RawMoveList raw;
    CaptureList captures;
    GenerateNodeMoves(position, whiteToMove, false, tried, raw, captures);
    std::vector<Move> moves;
    TakeCaptures(captures, moves);
    const CaptureList before = captures;
    GenerateQuietMoves(position, whiteToMove, raw);
    EXPECT_EQ(captures.Cursor, before.Cursor);
    EXPECT_EQ(captures.SavedCursor, before.SavedCursor);
    TakeQuietMoves(raw, tried, moves);
    return moves;
  }

  static void TakeCaptures(CaptureList& captures, std::vector<Move>& moves) {
    for (Move m = NextListedCapture(captures, false, 0); m.Kind != KindListStart;
         m = NextListedCapture(captures, false, 0)) {
      moves.push_back(m);
    }
  }
  static void TakeQuietMoves(RawMoveList& raw, const TriedMoves& tried, std::vector<Move>& moves) {
    for (Move m = NextQuietMove(raw, tried); m.Kind != KindListStart;
         m = NextQuietMove(raw, tried)) {
      moves.push_back(m);
    }
  }
};

// Published counts up to 200000 leaves, through the search's generators, pickers, make-move and
// legality test, with the real position stored both ways round.
TEST_F(MoveListsTest, PerftMatchesThePublishedCountsInBothOrientations) {
  int checked = 0;
  for (const PerftCount& count : LoadPerftCounts(200000)) {
    for (bool mirrored : {false, true}) {
      Position position;
      bool whiteToMove = true;
      ASSERT_TRUE(ReadPerftFen(count.Fen, mirrored, position, whiteToMove)) << count.Fen;
      EXPECT_EQ(SearchPerft(position, whiteToMove, count.Depth), count.Nodes)
          << count.Fen << " depth " << count.Depth << (mirrored ? " mirrored" : "");
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

// The node's lists as the raw generator of position/ lays them out: captures taken out of its
// list walked from the top, each placed above the pairs of equal value, so that equal values come
// out in list order; quiet moves from the top down, a ray from its far end back.
std::vector<Move> ReferenceOrder(const Position& position, bool whiteToMove, bool fullWidth,
                                 const TriedMoves& tried) {
  RawMoveList raw;
  GenerateRawMoves(position, whiteToMove, fullWidth, true, raw);
  const PieceCode* board = position.Board;
  const int enemy = whiteToMove ? BlackColour : WhiteColour;
  std::vector<std::pair<int, Move>> captures;  // in list order
  std::vector<Move> quiet;                     // in picking order
  auto capture = [&](Move move) {
    if (tried.Contains(move)) return;
    const int value = move.Kind == KindEnPassant
                          ? 0
                          : 64 * MaterialValue[board[move.To]] - MaterialValue[board[move.From]] +
                                MaterialValue[move.Promo];
    captures.emplace_back(value, move);
  };
  auto addQuiet = [&](Move move) {
    if (!tried.Contains(move)) quiet.push_back(move);
  };
  for (int i = raw.Cursor; i > 0; --i) {
    const Move entry = raw.Entries[i];
    if (entry.Kind == KindNone) continue;
    const PieceCode target = board[entry.To];
    if (entry.Kind == KindPawnTarget || entry.Kind == KindStepTarget) {
      if ((target & 3) == enemy) {
        capture(Move{entry.From, entry.To, KindCapture, entry.Promo});
      } else if (target == Empty) {
        addQuiet(Move{entry.From, entry.To, KindQuiet, entry.Promo});
      }
    } else if (entry.Kind == KindSpecial) {
      if (board[entry.From] >= WhitePawn) {
        capture(Move{entry.From, entry.To, KindEnPassant, 0});
      } else {
        addQuiet(Move{entry.From, entry.To, KindCastle, 0});
      }
    } else {
      if ((target & 3) == enemy) capture(Move{entry.From, entry.To, KindCapture, 0});
      for (int to = entry.To - entry.Kind; to != entry.From; to -= entry.Kind) {
        addQuiet(Move{entry.From, std::uint8_t(to), KindQuiet, 0});
      }
    }
  }
  std::reverse(captures.begin(), captures.end());
  std::stable_sort(captures.begin(), captures.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Move> order;
  for (const auto& pair : captures) order.push_back(pair.second);
  if (fullWidth) order.insert(order.end(), quiet.begin(), quiet.end());
  return order;
}

// The one-walk generator must give exactly the order of the raw list followed by the capture
// pass, and so must the two walks a full-width node makes: every search decision rests on it.
// Checked on the perft positions and their children, for both sides, both kinds of node, with
// and without tried moves.
TEST_F(MoveListsTest, NodeListsFollowTheRawGeneratorsOrder) {
  std::vector<Position> positions;
  std::string lastFen;
  for (const PerftCount& count : LoadPerftCounts(UINT64_MAX)) {
    const std::string& fen = count.Fen;
    if (fen == lastFen) continue;  // one line a depth
    lastFen = fen;
    for (bool mirrored : {false, true}) {
      Position position;
      bool whiteToMove = true;
      ASSERT_TRUE(ReadPerftFen(fen, mirrored, position, whiteToMove)) << fen;
      positions.push_back(position);
      for (Move move : Moves(position, whiteToMove, true)) {
        Position after;
        if (PlayLegalMove(position, move, whiteToMove, after)) positions.push_back(after);
      }
    }
  }
  ASSERT_GT(positions.size(), 300u);  // the file was read: eight positions and their children
  for (const Position& position : positions) {
    for (bool whiteToMove : {true, false}) {
      for (bool fullWidth : {true, false}) {
        const std::vector<Move> all = Moves(position, whiteToMove, fullWidth);
        ASSERT_EQ(all, ReferenceOrder(position, whiteToMove, fullWidth, TriedMoves{}));
        if (fullWidth) {
          ASSERT_EQ(MovesInTwoWalks(position, whiteToMove, TriedMoves{}), all);
        }
        if (all.size() < 2) continue;
        TriedMoves tried;
        tried.Append(all.front());
        tried.Append(all[all.size() / 2]);
        const std::vector<Move> rest = Moves(position, whiteToMove, fullWidth, tried);
        ASSERT_EQ(rest, ReferenceOrder(position, whiteToMove, fullWidth, tried));
        if (fullWidth) {
          ASSERT_EQ(MovesInTwoWalks(position, whiteToMove, tried), rest);
        }
      }
    }
  }
}

TEST_F(MoveListsTest, TheLargestMoveCountFitsTheRawList) {
  // 218 legal moves: no entry may be lost to the list's size.
  const Position position = BoardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
  EXPECT_EQ(SearchPerft(position, true, 1), 218u);
  EXPECT_EQ(SearchPerft(BoardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", true),
                        false, 1),
            218u);
}

TEST_F(MoveListsTest, AnOverfullBoardNeverWritesPastTheList) {
  // Far more pieces than a game can have: the list stops at its last word.
  const Position position = BoardFromFen("QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/k6K w - - 0 1");
  RawMoveList raw;
  GenerateRawMoves(position, true, true, true, raw);
  EXPECT_EQ(raw.Cursor, RawListSize - 1);
  CaptureList captures;
  GenerateNodeMoves(position, true, true, TriedMoves{}, raw, captures);
  EXPECT_LE(raw.Cursor, RawListSize - 1);
  EXPECT_LE(captures.Cursor, RawListSize - 1);
}

TEST_F(MoveListsTest, CapturesComeOutByValueEarlierGeneratedFirstEnPassantLast) {
  // Knights on c3 and f3 each take a pawn (equal values); the c3 knight comes first in the
  // board walk, so its capture comes out first. The queen takes the rook first; en passant
  // (value 0) comes last.
  const Position position = BoardFromFen("4k3/7r/8/3pPpp1/8/2N2N2/8/4K2Q w - f6 0 1");
  const std::vector<Move> moves = Moves(position, true, false);
  ASSERT_GE(moves.size(), 4u);
  EXPECT_EQ(moves[0], MakeMoveWord("h1", "h7", KindCapture));
  EXPECT_EQ(moves[1], MakeMoveWord("c3", "d5", KindCapture));
  EXPECT_EQ(moves[2], MakeMoveWord("f3", "g5", KindCapture));
  EXPECT_EQ(moves[3], MakeMoveWord("e5", "f6", KindEnPassant));
  EXPECT_EQ(moves.size(), 4u);  // capture-only nodes get no quiet moves
}

TEST_F(MoveListsTest, QuietRaysRunFromTheFarEndAndEndAtTheEdgeWithoutCapture) {
  const Position position = BoardFromFen("7k/8/8/8/8/8/1P6/R6K w - - 0 1");
  std::vector<Move> moves = Moves(position, true, true);
  // No capture; the h1 king's steps come first (highest square), then b2, then the a1 rook's
  // rays in the reverse of their order (+10 before +1), each from its far end.
  std::vector<Move> rook;
  for (Move m : moves) {
    EXPECT_EQ(m.Kind, KindQuiet);
    if (m.From == Square("a1")) rook.push_back(m);
  }
  const std::vector<Move> expected = {
      MakeMoveWord("a1", "a8", KindQuiet), MakeMoveWord("a1", "a7", KindQuiet),
      MakeMoveWord("a1", "a6", KindQuiet), MakeMoveWord("a1", "a5", KindQuiet),
      MakeMoveWord("a1", "a4", KindQuiet), MakeMoveWord("a1", "a3", KindQuiet),
      MakeMoveWord("a1", "a2", KindQuiet), MakeMoveWord("a1", "g1", KindQuiet),
      MakeMoveWord("a1", "f1", KindQuiet), MakeMoveWord("a1", "e1", KindQuiet),
      MakeMoveWord("a1", "d1", KindQuiet), MakeMoveWord("a1", "c1", KindQuiet),
      MakeMoveWord("a1", "b1", KindQuiet)};
  EXPECT_EQ(rook, expected);
}

TEST_F(MoveListsTest, QuietEntriesOnlyForFullWidthNodesEnPassantAlways) {
  const Position position = BoardFromFen("4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 0 1");
  const std::vector<Move> captureOnly = Moves(position, true, false);
  ASSERT_EQ(captureOnly.size(), 1u);
  EXPECT_EQ(captureOnly[0].Kind, KindEnPassant);
  int castles = 0;
  for (Move m : Moves(position, true, true)) castles += m.Kind == KindCastle;
  EXPECT_EQ(castles, 2);
}

TEST_F(MoveListsTest, TriedMovesAreSkipped) {
  const Position position = BoardFromFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  TriedMoves tried;
  tried.Append(MakeMoveWord("e4", "d5", KindCapture));
  tried.Append(MakeMoveWord("e4", "e5", KindQuiet));
  for (Move m : Moves(position, true, true, tried)) {
    EXPECT_FALSE(tried.Contains(m)) << MoveToText(m);
  }
}

TEST_F(MoveListsTest, SafeCapture) {
  const Position position = BoardFromFen("4k3/2p5/1p1q4/P1r5/3Q4/8/6p1/4K2R w - - 0 1");
  struct Case {
    Move move;
    bool safe;
  };
  const Case cases[] = {
      {MakeMoveWord("a5", "b6", KindCapture), true},   // a pawn may take anything
      {MakeMoveWord("d4", "c5", KindCapture), false},  // queen takes a rook defended by b6
      {MakeMoveWord("d4", "d6", KindCapture), true},   // queen takes a queen
      {MakeMoveWord("h1", "g2", KindCapture), true},   // the pawn on g2 is not defended
      {MakeMoveWord("d4", "b6", KindCapture), false},  // defended by c7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeCapture(position, c.move, true), c.safe) << MoveToText(c.move);
  }
  const Position promotion = BoardFromFen("1r2k3/P1p5/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(SafeCapture(promotion, MakeMoveWord("a7", "b8", KindCapture, WhiteQueen), true));
}

TEST_F(MoveListsTest, EvasionPlausible) {
  // The white king on e1 is checked by the rook that arrived on e8 from h8.
  const Position position = BoardFromFen("4r1k1/8/8/8/8/8/3N4/R3K3 w - - 0 1");
  const Move check = MakeMoveWord("h8", "e8", KindQuiet);
  struct Case {
    Move move;
    bool plausible;
  };
  const Case cases[] = {
      {MakeMoveWord("e1", "f2", KindQuiet), true},   // a king move
      {MakeMoveWord("d2", "e4", KindQuiet), true},   // blocks between king and rook
      {MakeMoveWord("a1", "a5", KindQuiet), false},  // off every line through the king
      {MakeMoveWord("d2", "b3", KindQuiet), false},
      {MakeMoveWord("e1", "c1", KindCastle), false},  // castling never answers a check
      {MakeMoveWord("d2", "e4", KindCapture), true},  // captures always pass
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvasionPlausible(position, c.move, true, check), c.plausible) << MoveToText(c.move);
  }
  // After a null move, castling or en passant into the node every move passes.
  EXPECT_TRUE(EvasionPlausible(position, MakeMoveWord("a1", "a5", KindQuiet), true, NoMove));
}

TEST_F(MoveListsTest, KillersClimbOneSlotPerSuccess) {
  ClearKillers();
  const Position position = StartPosition;
  const Move first = MakeMoveWord("g1", "f3", KindQuiet);
  const Move second = MakeMoveWord("b1", "c3", KindQuiet);
  RecordKiller(position, first, 7);
  EXPECT_EQ(Killers[7][0].KillerMove, first);
  EXPECT_EQ(Killers[7][0].Piece, WhiteKnight);
  for (int slot = 1; slot <= 3; ++slot) {
    RecordKiller(position, first, 7);
    EXPECT_EQ(Killers[7][slot].KillerMove, first) << slot;
    EXPECT_EQ(Killers[7][slot - 1].KillerMove, NoMove) << slot;
  }
  RecordKiller(position, first, 7);  // at the top it stays
  EXPECT_EQ(Killers[7][3].KillerMove, first);
  RecordKiller(position, second, 7);  // a new move takes the bottom slot
  EXPECT_EQ(Killers[7][0].KillerMove, second);
  EXPECT_EQ(Killers[7][3].KillerMove, first);
  // Beyond the killer plies nothing is recorded; up to ply 5 the shallow table is marked.
  ClearShallowKillers();
  RecordKiller(position, second, 46);
  RecordKiller(position, first, 5);
  EXPECT_EQ(ShallowKillers[first.From][first.To], 1);
  EXPECT_EQ(ShallowKillers[second.From][second.To], 0);
}

TEST_F(MoveListsTest, KillersAreVerifiedAgainstTheBoard) {
  ClearKillers();
  Position position = BoardFromFen("4k3/8/8/8/8/8/4P3/2B1K1N1 w - - 0 1");
  const Move bishop = MakeMoveWord("c1", "h6", KindQuiet);
  const Move pawn = MakeMoveWord("e2", "e4", KindQuiet);
  const Move knight = MakeMoveWord("g1", "f3", KindQuiet);
  Killers[9][3] = KillerSlot{bishop, WhiteBishop};
  Killers[9][2] = KillerSlot{pawn, WhitePawn};
  Killers[9][1] = KillerSlot{knight, WhiteBishop};  // recorded for another piece
  TriedMoves tried;
  EXPECT_EQ(TryKiller(position, 3, 9, tried), bishop);
  EXPECT_EQ(TryKiller(position, 3, 9, tried), NoMove);  // already tried
  EXPECT_EQ(TryKiller(position, 2, 9, tried), pawn);
  EXPECT_EQ(TryKiller(position, 1, 9, tried), NoMove);
  EXPECT_EQ(tried.Count, 2);
  // Blocked ways: a piece on the bishop's diagonal, on the square a double step passes over.
  position.Board[Square("f4")] = BlackKnight;
  position.Board[Square("e3")] = BlackKnight;
  TriedMoves fresh;
  EXPECT_EQ(TryKiller(position, 3, 9, fresh), NoMove);
  EXPECT_EQ(TryKiller(position, 2, 9, fresh), NoMove);
}

}  // namespace
}  // namespace korvel
