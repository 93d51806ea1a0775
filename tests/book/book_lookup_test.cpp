// Finding a book move: which lines match, how moves are counted and filtered by the section
// marker and the end mark, the move limit, the completion of moves, and damaged lines.
#include <cstring>
#include <set>

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

class BookLookupTest : public BookTest {
 protected:
  struct Result {
    Move Chosen;
    bool PureBook;
    std::set<std::uint32_t> Hints;  // all hints, the choice included
  };

  Result Lookup(int gameRecordCount) {
    Move hints[BookHintCount];
    Result result{};
    result.Chosen = BookLookup(gameRecordCount, hints, result.PureBook);
    for (const Move& hint : hints) {
      if (hint != NoMove) result.Hints.insert(MoveWord(hint));
    }
    return result;
  }

  // Every move chosen over repeated lookups.
  std::set<std::uint32_t> ChoicesOver(int lookups, int gameRecordCount) {
    std::set<std::uint32_t> chosen;
    for (int i = 0; i < lookups; ++i) chosen.insert(MoveWord(Lookup(gameRecordCount).Chosen));
    return chosen;
  }
};

std::set<std::uint32_t> Words(std::initializer_list<Move> moves) {
  std::set<std::uint32_t> words;
  for (Move move : moves) words.insert(MoveWord(move));
  return words;
}

TEST_F(BookLookupTest, NewGameOnWhiteOffersEveryFirstMoveWithoutMarker) {
  LoadBookOf(0, ScratchFolder("first"), {LineOf("e2e4 e7e5"), LineOf("d2d4"), LineOf("c2c4 e7e5")});
  const Result result = Lookup(0);
  EXPECT_TRUE(result.PureBook);
  EXPECT_EQ(result.Hints, Words({MoveOf("e2e4"), MoveOf("d2d4"), MoveOf("c2c4")}));
  EXPECT_EQ(ChoicesOver(300, 0), result.Hints);
}

TEST_F(BookLookupTest, HintsListTheChoiceFirstAndTheOthersInCandidateOrder) {
  LoadBookOf(0, ScratchFolder("hints"), {LineOf("e2e4"), LineOf("d2d4"), LineOf("c2c4")});
  for (int i = 0; i < 50; ++i) {
    Move hints[BookHintCount];
    bool pureBook = false;
    const Move chosen = BookLookup(0, hints, pureBook);
    EXPECT_EQ(hints[0], chosen);
    std::vector<Move> others;
    for (Move move : {MoveOf("e2e4"), MoveOf("d2d4"), MoveOf("c2c4")}) {
      if (move != chosen) others.push_back(move);
    }
    EXPECT_EQ(hints[1], others[0]);
    EXPECT_EQ(hints[2], others[1]);
    EXPECT_EQ(hints[3], NoMove);
  }
}

// The rules that follow the section marker, one book per case; the engine has White in a new
// game. "e4", "d4" and "c4" stand for the lines of these first moves.
TEST_F(BookLookupTest, MarkerAndEndMarkRules) {
  const Bytes e4 = LineOf("e2e4 e7e5"), d4 = LineOf("d2d4 d7d5"), c4 = LineOf("c2c4");
  struct Case {
    const char* name;
    std::vector<Bytes> lines;
    std::vector<Move> expected;  // the moves that remain to be chosen
    bool pureBook;
  };
  const Move E4 = MoveOf("e2e4"), D4 = MoveOf("d2d4");
  const Case cases[] = {
      {"a move met once gives way to one met twice", {Marker, e4, d4, e4}, {E4}, false},
      {"all moves met twice stay", {Marker, e4, d4, e4, d4, c4}, {E4, D4}, false},
      {"a lone move met once is not played", {Marker, d4}, {}, false},
      {"several moves met once stay for a check", {Marker, e4, d4}, {E4, D4}, false},
      {"the end mark after a hit makes the book pure", {Marker, e4, e4, EndMark}, {E4}, true},
      {"a pure book drops moves met once", {Marker, e4, c4, e4, EndMark}, {E4}, true},
      {"a pure book of single moves turns into a check",
       {Marker, e4, d4, EndMark},
       {E4, D4},
       false},
      {"a lone single move is not played in a pure book either", {Marker, e4, EndMark}, {}, false},
      {"the end mark after a hit ends the scan", {Marker, e4, e4, EndMark, d4, d4, d4}, {E4}, true},
      {"an end mark before any hit is skipped", {Marker, EndMark, d4, d4}, {D4}, false},
      {"before the marker an end mark does not end the scan",
       {e4, EndMark, Marker, d4, d4},
       {D4},
       true},
      {"the marker counts wherever it stands", {e4, e4, d4, Marker}, {E4}, false},
      {"without a marker every hit counts", {e4, e4, d4}, {E4, D4}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LoadBookOf(0, ScratchFolder("rules"), test.lines);
    std::set<std::uint32_t> expected;
    for (Move move : test.expected) expected.insert(MoveWord(move));
    const Result result = Lookup(0);
    EXPECT_EQ(result.Hints, expected);
    EXPECT_EQ(result.PureBook, test.pureBook);
    if (expected.empty()) {
      EXPECT_EQ(result.Chosen, NoMove);
    }
  }
}

TEST_F(BookLookupTest, LinesMatchByPositionAlsoInAnotherMoveOrder) {
  LoadBookOf(0, ScratchFolder("transpose"),
             {LineOf("c2c4 e7e6 d2d4 g8f6 b1c3"), LineOf("d2d4 g8f6 c2c4 e7e6 g2g3"),
              LineOf("d2d4 g8f6 c2c4 g7g6 b1c3"), LineOf("d2d4 g8f6")});
  GamePosition = PositionAfter("d2d4 g8f6 c2c4 e7e6");
  const Position before = GamePosition;
  const Result result = Lookup(2);
  EXPECT_EQ(result.Hints, Words({MoveOf("b1c3"), MoveOf("g2g3")}));
  EXPECT_EQ(std::memcmp(&GamePosition, &before, sizeof(Position)), 0);
}

TEST_F(BookLookupTest, BlackBookAnswersTheOpponentsFirstMoveInMirroredNumbering) {
  EngineHasWhite = false;
  LoadBookOf(1, ScratchFolder("black"),
             {Marker, LineOf("e2e4 c7c5 g1f3", true), LineOf("e2e4 c7c5 b1c3", true),
              LineOf("d2d4 g8f6", true), LineOf("d2d4 g8f6", true), EndMark});
  GamePosition = PositionAfter("e2e4");
  // The real c7-c5 is the white-coded pawn's step 33-53 in the engine's stored board.
  const Result result = Lookup(0);
  EXPECT_EQ(result.Chosen, (Move{33, 53, KindQuiet, 0}));
  EXPECT_TRUE(result.PureBook);

  GamePosition = PositionAfter("d2d4");
  EXPECT_EQ(Lookup(0).Chosen, MoveOf("g8f6"));
  GamePosition = PositionAfter("c2c4");
  EXPECT_EQ(Lookup(0).Chosen, NoMove);
}

// The engine's 15th move is the last one a 60-byte line can hold.
TEST_F(BookLookupTest, FifteenPairsEndTheBook) {
  std::string shuffle;
  for (int pair = 0; pair < 15; ++pair) {
    shuffle += pair % 2 == 0 ? "g1f3 g8f6 " : "f3g1 f6g8 ";
  }
  const std::string all = shuffle.substr(0, shuffle.size() - 1);  // 30 moves
  const std::string first29 = all.substr(0, all.size() - 5);
  const std::string first28 = first29.substr(0, first29.size() - 5);

  LoadBookOf(0, ScratchFolder("limit"), {LineOf(all)});
  GamePosition = PositionAfter(first28);
  EXPECT_EQ(Lookup(14).Chosen, MoveOf("g1f3"));  // the 56 bytes before it replay
  EXPECT_EQ(Lookup(15).Chosen, NoMove);

  EngineHasWhite = false;
  LoadBookOf(1, ScratchFolder("limit"), {LineOf(all, true)});
  GamePosition = PositionAfter(first29);
  EXPECT_EQ(Lookup(14).Chosen, MoveOf("g8f6"));
  EXPECT_EQ(Lookup(15).Chosen, NoMove);
  EXPECT_EQ(Lookup(-1).Chosen, NoMove);
}

TEST_F(BookLookupTest, CandidatesAreCompletedFromTheBoard) {
  struct Case {
    const char* game;
    const char* next;
    Move expected;
  };
  const Case cases[] = {
      {"e2e4 d7d5", "e4d5", MoveOf("e4d5", KindCapture)},
      {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", "e1g1", MoveOf("e1g1", KindCastle)},
      {"e2e4 a7a6 e4e5 d7d5", "e5d6", MoveOf("e5d6", KindEnPassant)},
      {"h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6", "g7h8", MoveOf("g7h8", KindCapture, WhiteQueen)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.game);
    const std::string line = std::string(test.game) + " " + test.next;
    LoadBookOf(0, ScratchFolder("complete"), {LineOf(line)});
    GamePosition = PositionAfter(test.game);
    const int plies = int(std::string(test.game).size() + 1) / 5;
    EXPECT_EQ(Lookup(plies / 2).Chosen, test.expected);
  }
}

// A book move the engine could not play is no candidate, whatever the line says; the legal
// moves of the same lines still count.
TEST_F(BookLookupTest, OnlyLegalMovesAreCandidates) {
  struct Case {
    const char* game;
    const char* illegal;
    const char* legal;
  };
  const Case cases[] = {
      {"e2e4 e7e5", "d1d2", "d2d4"},                                // onto its own piece
      {"e2e4 e7e5", "e3e4", "g1f3"},                                // from an empty square
      {"e2e4 e7e5", "a1a8", "b1c3"},                                // through its own pieces
      {"e2e4 e7e5", "g1g3", "g1f3"},                                // not a knight's move
      {"e2e4 e7e5 b1c3 f8b4 d2d3 g8f6", "c3d5", "g1f3"},            // pinned to its king
      {"e2e4 e7e5 g1f3 f8c5 f1c4 g8f6 d2d3 c5f2", "e1g1", "e1f2"},  // castling out of check
      {"g2g3 d7d6 g1f3 c8h3 f1g2 h3g2", "e1g1", "h1g1"},            // castling across attack
      {"e2e4 a7a6 e4e5 a6a5", "e5d6", "d2d4"},                      // en passant on no pawn
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.game);
    const std::string game = test.game;
    LoadBookOf(0, ScratchFolder("legal"),
               {LineOf(game + " " + test.illegal), LineOf(game + " " + test.legal)});
    GamePosition = PositionAfter(game);
    const int plies = int(game.size() + 1) / 5;
    const Result result = Lookup(plies / 2);
    ASSERT_EQ(result.Hints.size(), 1u);
    EXPECT_EQ(MoveWord(result.Chosen) & 0xFFFF, MoveWord(MoveOf(test.legal)) & 0xFFFF);
  }
}

TEST_F(BookLookupTest, DamagedLinesGiveNothingAndTheOthersStillCount) {
  Bytes borderInReplay = LineOf("e2e4 e7e5 g1f3");
  borderInReplay[2] = 20;  // the sentinel square as From of the reply
  Bytes beyondBoard = LineOf("e2e4 e7e5 g1f3");
  beyondBoard[1] = 200;
  Bytes emptyFrom = LineOf("e2e4 e6e5 g1f3");
  Bytes borderCandidate = LineOf("e2e4 e7e5 g1f3");
  borderCandidate[5] = 99;
  Bytes zeroCandidate = LineOf("e2e4 e7e5 g1f3");
  zeroCandidate[4] = 0;
  Bytes oddLength = LineOf("e2e4 e7e5 f1c4");
  oddLength.push_back(35);
  LoadBookOf(0, ScratchFolder("damaged"),
             {borderInReplay, beyondBoard, emptyFrom, borderCandidate, zeroCandidate, oddLength,
              LineOf("e2e4 e7e5 b1c3")});
  GamePosition = PositionAfter("e2e4 e7e5");
  const Position before = GamePosition;
  const Result result = Lookup(1);
  EXPECT_EQ(result.Hints, Words({MoveOf("f1c4"), MoveOf("b1c3")}));
  EXPECT_EQ(std::memcmp(&GamePosition, &before, sizeof(Position)), 0);
  for (int sentinel : {20, 99}) EXPECT_EQ(GamePosition.Board[sentinel], EdgeSentinel);
}

TEST_F(BookLookupTest, ReplayFailsWithoutTouchingTheGamePosition) {
  BookLine line;
  const Bytes bytes = LineOf("e2e4 e7e5 e3e4");
  line.Length = std::uint8_t(bytes.size());
  std::memcpy(line.Bytes, bytes.data(), bytes.size());
  GamePosition = StartPosition;
  EXPECT_TRUE(ReplayBookLine(line, 4));
  EXPECT_TRUE(SamePosition(GamePosition, PositionAfter("e2e4 e7e5")));
  GamePosition = StartPosition;
  EXPECT_FALSE(ReplayBookLine(line, 6));
  EXPECT_TRUE(SamePosition(GamePosition, StartPosition));
  EXPECT_FALSE(ReplayBookLine(line, 8));  // more bytes than the line holds
}

TEST_F(BookLookupTest, TwentyCandidatesEndTheScan) {
  std::vector<Bytes> lines;
  const char* firstMoves[] = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                              "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                              "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
  for (const char* move : firstMoves) lines.push_back(LineOf(move));
  lines.push_back(LineOf("e2e4"));  // after the 20th candidate: not counted
  lines.push_back(Marker);          // not reached
  LoadBookOf(0, ScratchFolder("twenty"), lines);
  const Result result = Lookup(0);
  EXPECT_EQ(result.Hints.size(), 20u);
  EXPECT_TRUE(result.PureBook);
}

TEST(SortBookCandidates, DescendingWithTheFirstMetWinningTies) {
  BookCandidateList list;
  const int counts[] = {1, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    list.Entries[i + 1] = BookCandidate{Move{std::uint8_t(21 + i), 0, KindQuiet, 0}, counts[i]};
  }
  list.Count = 4;
  SortBookCandidates(list);
  // The swap of the 3 to the front moves the first 1 behind the second; a stable sort would
  // give 24, 22, 21, 23.
  const int expectedFrom[] = {24, 22, 23, 21};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Entries[i + 1].CandidateMove.From, expectedFrom[i]);
}

}  // namespace
}  // namespace korvel::booktest
