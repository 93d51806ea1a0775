// The transposition table: keys, probing margins, markers, slot replacement, generations and
// the statistics line.
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/search/search_fixture.h"

namespace korvel {
namespace {

class TransTableTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    ClearPlyTables();
    RootAlpha = -32000;
    RootBeta = 32000;
    state_ = NodeState{};
    position_ = StartPosition;
    state_.HashKey = FullKey(position_);
  }
  // Stores at the given ply a line whose first move is move.
  void Store(int ply, Move move, int draft, int score) {
    PrincipalLine line = EmptyLine;
    line.Moves[1] = move;
    StoreTable(position_, state_, ply, line, draft, score);
  }
  const TableEntry& SlotOf(int ply, int slot) const {
    const TableBucket* table = (ply & 1) ? OddPlyTable : EvenPlyTable;
    return table[std::uint32_t(state_.HashKey) & BucketMask].Slot[slot];
  }

  Position position_;
  NodeState state_;
  const Move knightOut_ = MakeMoveWord("g1", "f3", KindQuiet);
  const Move pawnPush_ = MakeMoveWord("e2", "e4", KindQuiet);
};

TEST_F(TransTableTest, SizeFollowsTheFactorRoundedToAPowerOfTwo) {
  struct Case {
    int factor;
    int used;
  };
  for (Case c : {Case{1, 1}, Case{8, 8}, Case{3, 2}, Case{100, 64}, Case{0, 1}}) {
    EXPECT_TRUE(InitTransTable(c.factor) || c.factor != c.used) << c.factor;
    EXPECT_EQ(TableSizeFactor, c.used) << c.factor;
    EXPECT_EQ(BucketMask, std::uint32_t(c.used) * 65536 - 1) << c.factor;
    EXPECT_FALSE(TableSizeReduced);
  }
  InitTransTable(1);
}

// The UCI option's megabytes meet the settings file's factor here: 4 MB a factor, a request
// rounded down to the largest size that fits, never below the smallest or above the largest.
TEST_F(TransTableTest, MegabytesAndFactorsMeet) {
  EXPECT_EQ(TableMegabytes(SmallestTableFactor), 4);
  EXPECT_EQ(TableMegabytes(LargestTableFactor), 256);
  struct Case {
    long long megabytes;
    int factor;
  };
  for (Case c : {Case{-5, 1}, Case{0, 1}, Case{4, 1}, Case{7, 1}, Case{8, 2}, Case{255, 32},
                 Case{256, 64}, Case{9000000000000000000LL, 64}}) {
    EXPECT_EQ(TableFactorFor(c.megabytes), c.factor) << c.megabytes;
  }
  for (int factor : {0, 3, 128, -8}) EXPECT_FALSE(IsTableFactor(factor)) << factor;
  for (int factor : {1, 2, 8, 64}) EXPECT_TRUE(IsTableFactor(factor)) << factor;
}

// A resize to the size the tables have keeps what they hold; another size starts them empty.
TEST_F(TransTableTest, ResizeKeepsTheTablesOfTheSameSize) {
  InitTransTable(1);
  Store(2, knightOut_, 3, 10);
  EXPECT_TRUE(ResizeTransTable(7));
  EXPECT_EQ(SlotOf(2, 1).StoredMove, MoveWord(knightOut_));
  EXPECT_TRUE(ResizeTransTable(8));
  EXPECT_EQ(TableSizeFactor, 2);
  EXPECT_EQ(SlotOf(2, 1).StoredMove, 0u);
  InitTransTable(1);
}

#if !defined(__SANITIZE_ADDRESS__)
// With too little memory for the size asked for, the largest size that fits is taken and the
// fact is reported for the protocol log; nothing crashes.
TEST_F(TransTableTest, AllocationFailureFallsBackToTheLargestSizeThatFits) {
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        rlimit small = limit;
        small.rlim_cur = 160u << 20;  // room for a few tens of megabytes of table at most
        setrlimit(RLIMIT_AS, &small);
        const bool full = InitTransTable(64);
        const bool ok = !full && TableSizeReduced && TableSizeFactor >= 1 && TableSizeFactor < 64 &&
                        !TableAllocationText().empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(TransTableTest, IncrementalKeyMatchesTheFullKeyAfterEveryLegalMove) {
  // Quiet moves, captures, promotions with and without capture, en passant and castling on both
  // wings, for both colours.
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
  };
  for (const char* fen : fens) {
    for (bool whiteToMove : {true, false}) {
      const Position before = BoardFromFen(fen);
      RawMoveList raw;
      CaptureList captures;
      const TriedMoves none;
      GenerateNodeMoves(before, whiteToMove, true, none, raw, captures);
      Move moves[256];
      int count = 0;
      for (Move m = NextListedCapture(captures, false, 0); m.Kind != KindListStart;
           m = NextListedCapture(captures, false, 0)) {
        moves[count++] = m;
      }
      for (Move m = NextQuietMove(raw, none); m.Kind != KindListStart;
           m = NextQuietMove(raw, none)) {
        moves[count++] = m;
      }
      ASSERT_GT(count, 0);
      for (int i = 0; i < count; ++i) {
        const Move move = moves[i];
        Position after = before;
        NodeState state{};
        state.HashKey = FullKey(before);
        MovedPieceAt[1] = before.Board[move.From];
        PieceCode captured = move.Kind == KindCapture ? before.Board[move.To] : Empty;
        if (move.Kind == KindEnPassant) captured = whiteToMove ? BlackPawn : WhitePawn;
        MakeSearchMove(move, after, state);
        UpdateKey(2, state, after, captured, move);
        EXPECT_EQ(state.HashKey, FullKey(after)) << fen << " " << MoveToText(move);
        // The same key from the position before the move, as a node's parent computes it.
        EXPECT_EQ(ChildKey(before, FullKey(before), whiteToMove ? 2 : 3, move), FullKey(after))
            << fen << " " << MoveToText(move);
      }
    }
  }
}

TEST_F(TransTableTest, KeyEdgeCases) {
  EXPECT_EQ(FullKey(EmptyBoard), 0u);
  // A quiet move and the same move backwards restore the key.
  NodeState state{};
  state.HashKey = FullKey(StartPosition);
  const std::uint64_t start = state.HashKey;
  MovedPieceAt[1] = WhiteKnight;
  UpdateKey(2, state, StartPosition, Empty, knightOut_);
  EXPECT_NE(state.HashKey, start);
  UpdateKey(2, state, StartPosition, Empty, Move{knightOut_.To, knightOut_.From, KindQuiet, 0});
  EXPECT_EQ(state.HashKey, start);
  // A null move leaves the key alone; at ply 1 the key is computed whole.
  UpdateKey(2, state, StartPosition, Empty, NoMove);
  EXPECT_EQ(state.HashKey, start);
  state.HashKey = 12345;
  UpdateKey(1, state, StartPosition, Empty, knightOut_);
  EXPECT_EQ(state.HashKey, start);
}

// Entries keep only the key bits above the lowest 16 (those are part of every bucket number), so
// a key that shares the bucket must still be told apart by each stored bit, at the smallest and
// the largest table size.
TEST_F(TransTableTest, KeysSharingABucketAreToldApart) {
  for (int factor : {1, 64}) {
    InitTransTable(factor);
    const std::uint64_t key = state_.HashKey;
    Store(1, knightOut_, 4, 100);
    for (int bit : {16, 21, 22, 31, 32, 47, 48, 63}) {
      state_.HashKey = key ^ (std::uint64_t(1) << bit);
      int margin = 0;
      const bool sameBucket =
          (std::uint32_t(state_.HashKey) & BucketMask) == (std::uint32_t(key) & BucketMask);
      if (sameBucket) {
        EXPECT_EQ(ProbeTable(position_, state_, 1, 0, margin, 1), NoMove) << factor << " " << bit;
      }
    }
    state_.HashKey = key;
    int margin = 0;
    EXPECT_EQ(ProbeTable(position_, state_, 1, 0, margin, 1), knightOut_) << factor;
  }
  InitTransTable(1);
}

TEST_F(TransTableTest, ProbeMarginsAtAnOddPly) {
  struct Case {
    int remaining;
    int margin;
  };
  Store(1, knightOut_, 4, 150);
  for (Case c : {Case{5, -1}, Case{3, 1}, Case{4, 0}}) {
    int margin = 0;
    const Move move = ProbeTable(position_, state_, 1, 100, margin, c.remaining);
    EXPECT_EQ(move, knightOut_);
    EXPECT_EQ(margin, c.margin) << c.remaining;
  }
  // A bound the score does not reach proves nothing, but the move still comes back.
  int margin = 0;
  EXPECT_EQ(ProbeTable(position_, state_, 1, 200, margin, 3), knightOut_);
  EXPECT_EQ(margin, NoMargin);
  // The even-ply table is another table: nothing there.
  EXPECT_EQ(ProbeTable(position_, state_, 2, 100, margin, 3), NoMove);
  EXPECT_EQ(margin, NoMargin);
}

TEST_F(TransTableTest, EvenPlyEntriesProveUpperBounds) {
  Store(2, pawnPush_, 5, -40);
  int margin = 0;
  EXPECT_EQ(ProbeTable(position_, state_, 2, -30, margin, 2), pawnPush_);
  EXPECT_EQ(margin, 3);
  EXPECT_EQ(ProbeTable(position_, state_, 2, -50, margin, 2), pawnPush_);
  EXPECT_EQ(margin, NoMargin);
}

TEST_F(TransTableTest, ResultsOutsideTheWindowOrUnderAReducedPassAreMarkers) {
  struct Case {
    int ply;
    int score;
    int alpha, beta;
    int mark;  // ReductionMark[ply - 1]
    int stored;
  };
  const Case cases[] = {
      {1, 100, -50, 50, 0, 100},           // inside the window at an odd ply
      {1, -60, -50, 50, 0, OddPlyMarker},  // below the lower edge
      {1, 100, -50, 50, 1, OddPlyMarker},  // under a zero-window pass
      {2, 60, -50, 50, 0, EvenPlyMarker},  // above the upper edge at an even ply
      {2, -60, -50, 50, 0, -60},           // the even ply ignores the lower edge
      {2, 0, -50, 50, 100, EvenPlyMarker},
      {3, 32000, -32000, 32000, 0, 31000},  // limited
      {4, -32000, -32000, 32000, 0, -31000},
  };
  for (const Case& c : cases) {
    ClearTransTable();
    RootAlpha = c.alpha;
    RootBeta = c.beta;
    ReductionMark[c.ply - 1] = c.mark;
    Store(c.ply, knightOut_, 3, c.score);
    EXPECT_EQ(SlotOf(c.ply, 1).StoredScore, c.stored) << c.ply << " " << c.score;
    ReductionMark[c.ply - 1] = 0;
  }
  // A marker never proves a bound, whatever the bound; its move is still handed out.
  ClearTransTable();
  RootAlpha = 0;
  Store(1, knightOut_, 9, -100);
  int margin = 0;
  EXPECT_EQ(ProbeTable(position_, state_, 1, -32000, margin, 1), knightOut_);
  EXPECT_EQ(margin, NoMargin);
}

TEST_F(TransTableTest, SlotZeroPrefersDepthAndSlotOneTheLatestStore) {
  Store(1, knightOut_, 6, 10);
  Store(1, pawnPush_, 3, 20);
  EXPECT_EQ(SlotOf(1, 0).Draft, 6);
  EXPECT_EQ(MoveFromWord(SlotOf(1, 0).StoredMove), knightOut_);
  EXPECT_EQ(SlotOf(1, 1).Draft, 3);
  EXPECT_EQ(MoveFromWord(SlotOf(1, 1).StoredMove), pawnPush_);
  // Slot 0 proves first when it can; otherwise the larger margin wins.
  int margin = 0;
  EXPECT_EQ(ProbeTable(position_, state_, 1, 5, margin, 2), knightOut_);
  EXPECT_EQ(margin, 4);
  EXPECT_EQ(ProbeTable(position_, state_, 1, 15, margin, 2), pawnPush_);
  EXPECT_EQ(margin, 1);
  // A deeper store, or any store of a newer search, takes slot 0 over.
  Store(1, pawnPush_, 7, 30);
  EXPECT_EQ(SlotOf(1, 0).Draft, 7);
  AdvanceTableGeneration();
  Store(1, knightOut_, 1, 40);
  EXPECT_EQ(SlotOf(1, 0).Draft, 1);
  EXPECT_EQ(SlotOf(1, 0).Generation, TableGeneration);
}

TEST_F(TransTableTest, EntriesAgeOutAfterTwoSearches) {
  Store(1, knightOut_, 4, 100);
  int margin = 0;
  AdvanceTableGeneration();
  EXPECT_EQ(ProbeTable(position_, state_, 1, 0, margin, 1), knightOut_);
  AdvanceTableGeneration();
  EXPECT_EQ(ProbeTable(position_, state_, 1, 0, margin, 1), NoMove);
}

TEST_F(TransTableTest, SignatureTellsCastlingAndEnPassantApart) {
  Store(1, knightOut_, 4, 100);
  int margin = 0;
  Position other = position_;
  other.CastleWhite = 1;
  EXPECT_EQ(ProbeTable(other, state_, 1, 0, margin, 1), NoMove);
  other = position_;
  other.EpSquare = 55;
  EXPECT_EQ(ProbeTable(other, state_, 1, 0, margin, 1), NoMove);
  EXPECT_EQ(PositionSignature(other), (3 + 4 * 3 + 16 * 5) & 255);
}

TEST_F(TransTableTest, RootMateProbeUsesOnlyWonEntriesOfTheOddTable) {
  Move move = NoMove;
  Store(2, pawnPush_, 4, -31500);
  Store(1, knightOut_, 4, 30999);
  EXPECT_FALSE(ProbeRootMate(position_, state_, move));
  Store(2, pawnPush_, 4, 31500);  // even table: never looked at
  EXPECT_FALSE(ProbeRootMate(position_, state_, move));
  Store(1, pawnPush_, 2, 31990);
  EXPECT_TRUE(ProbeRootMate(position_, state_, move));
  EXPECT_EQ(move, pawnPush_);
}

TEST_F(TransTableTest, StatisticsAndGenerationAfterAClear) {
  Store(1, knightOut_, 4, 100);
  Store(2, knightOut_, 4, 100);
  EXPECT_EQ(TableStatistics(), "posities in ht: 4 =  0 %  van ht");
  ClearTransTable();
  EXPECT_EQ(TableGeneration, 2);
  EXPECT_EQ(TableStatistics(), "posities in ht: 0 =  0 %  van ht");
  TableGeneration = 32000;
  Store(1, knightOut_, 4, 100);
  AdvanceTableGeneration();
  EXPECT_EQ(TableGeneration, 2);
  EXPECT_EQ(TableStatistics(), "posities in ht: 0 =  0 %  van ht");
}

// With several threads the entries are kept so that a torn one is seen; used by one thread they
// answer every probe as the plain ones do.
TEST_F(TransTableTest, SharedEntriesAnswerAsPlainOnes) {
  struct Probe {
    int ply, bound, remaining;
  };
  const Probe probes[] = {{1, 100, 5}, {1, 100, 3}, {1, 5, 2},   {1, 15, 2},
                          {1, 200, 3}, {2, -30, 4}, {2, -50, 4}, {3, 0, 1}};
  auto answers = [&](bool shared) {
    InitTransTable(1);
    SetTableSharing(shared);
    std::vector<std::pair<Move, int>> seen;
    Store(1, knightOut_, 6, 10);
    Store(1, pawnPush_, 3, 20);
    Store(2, MakeMoveWord("e7", "e5", KindQuiet), 5, -40);
    for (const Probe& p : probes) {
      int margin = 0;
      const Move move = ProbeTable(position_, state_, p.ply, p.bound, margin, p.remaining);
      seen.emplace_back(move, margin);
    }
    Store(3, pawnPush_, 2, 31990);
    Move won = NoMove;
    const bool found = ProbeRootMate(position_, state_, won);
    seen.emplace_back(won, found);
    SetTableSharing(false);
    return seen;
  };
  const auto plain = answers(false);
  EXPECT_EQ(answers(true), plain);
  EXPECT_EQ(plain[0], std::pair(knightOut_, NoMargin));
  EXPECT_EQ(plain[2], std::pair(knightOut_, 4));
  EXPECT_EQ(plain.back(), std::pair(pawnPush_, 1));
}

// Two threads writing one slot at once can leave it with the words of two entries: neither key
// matches such a slot. A matching entry with a move the side to move cannot make is no entry.
TEST_F(TransTableTest, TornOrWrongSharedEntriesAreNoMatch) {
  SetTableSharing(true);
  const std::uint64_t keyA = state_.HashKey;
  const std::uint64_t keyB = keyA ^ (std::uint64_t(0x5a5a) << 40);
  auto slotWords = [&](int slot) {
    TableBucket& bucket = OddPlyTable[std::uint32_t(keyA) & BucketMask];
    return reinterpret_cast<unsigned char*>(&bucket.Slot[slot]);
  };
  state_.HashKey = keyA;
  Store(1, knightOut_, 4, 100);
  unsigned char firstWordOfA[8];
  std::memcpy(firstWordOfA, slotWords(1), 8);
  state_.HashKey = keyB;
  Store(1, pawnPush_, 5, 120);
  std::memset(slotWords(0), 0, sizeof(TableEntry));
  std::memcpy(slotWords(1), firstWordOfA, 8);
  for (std::uint64_t key : {keyA, keyB}) {
    state_.HashKey = key;
    int margin = 0;
    EXPECT_EQ(ProbeTable(position_, state_, 1, 0, margin, 1), NoMove);
    EXPECT_EQ(margin, NoMargin);
  }

  state_.HashKey = keyA;
  const Move moves[] = {MakeMoveWord("e2", "e5", KindQuiet), MakeMoveWord("e7", "e5", KindQuiet),
                        Move{200, 201, KindQuiet, 0}};
  for (const Move move : moves) {
    ClearTransTable();
    Store(1, move, 4, 100);
    int margin = 0;
    EXPECT_EQ(ProbeTable(position_, state_, 1, 0, margin, 1), NoMove);
    EXPECT_EQ(margin, NoMargin);
  }
  SetTableSharing(false);
}

}  // namespace
}  // namespace korvel
