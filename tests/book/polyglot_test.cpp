// Polyglot books: the format's keys, the reader on a small book written apart from the engine's
// code (make_polyglot_fixture.py), the moves it plays for either colour, and Debian's
// gnuchess-book when it is installed.
#include <map>

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

const std::string Fixture = std::string(KORVEL_SOURCE_DIR) + "/tests/book/polyglot-fixture.bin";
const std::string GnuChessBook = "/usr/share/games/gnuchess/book.bin";

// The real position after the coordinate moves, and whether White is to move.
Position RealPositionAfter(const std::string& moves, bool& whiteToMove) {
  Position position = StartPosition;
  whiteToMove = true;
  for (std::size_t at = 0; at + 4 <= moves.size(); at += 5) {
    Move move;
    EXPECT_EQ(ResolveSan(position, whiteToMove, moves.substr(at, 4), move), SanStatus::Found)
        << moves.substr(at, 4);
    Position after;
    PlayLegalMove(WithKingSquares(position), move, whiteToMove, after);
    position = after;
    whiteToMove = !whiteToMove;
  }
  return position;
}

class PolyglotTest : public BookTest {
 protected:
  void TearDown() override {
    ShortText message;
    SetPolyglotBook("", message);
  }

  void Use(const std::string& path) {
    ShortText message;
    ASSERT_TRUE(SetPolyglotBook(path, message)) << message;
  }

  // The engine of the side to move after the real moves asks the book: the moves offered.
  std::set<std::string> BookMovesAfter(const std::string& moves, bool* pure = nullptr,
                                       Move* choice = nullptr) {
    const int plies = int((moves.size() + 1) / 5);
    EngineHasWhite = plies % 2 == 0;
    GamePosition = PositionAfter(moves);
    Move hints[BookHintCount];
    bool pureBook = false;
    const Move chosen = BookLookup(plies / 2, hints, pureBook);
    if (pure != nullptr) *pure = pureBook;
    if (choice != nullptr) *choice = chosen;
    std::set<std::string> texts;
    for (Move hint : hints) {
      if (hint != NoMove) texts.insert(MoveToText(hint));
    }
    return texts;
  }
};

// The format's published check values: the start position, and positions with en passant
// possible, with castling rights lost and with both.
TEST_F(PolyglotTest, KeysAreTheFormatsOwn) {
  struct Case {
    const char* moves;
    std::uint64_t key;
  };
  const Case cases[] = {
      {"", 0x463B96181691FC9CULL},
      {"e2e4", 0x823C9B50FD114196ULL},
      {"e2e4 d7d5", 0x0756B94461C50FB0ULL},
      {"e2e4 d7d5 e4e5", 0x662FAFB965DB29D4ULL},
      {"e2e4 d7d5 e4e5 f7f5", 0x22A48B5A8E47FF78ULL},
      {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652A607CA3F242C1ULL},
      {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00FDD303C946BDD9ULL},
      {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3C8123EA7B067637ULL},
      {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5C3F9B829B279560ULL},
  };
  for (const Case& test : cases) {
    bool whiteToMove = true;
    const Position position = RealPositionAfter(test.moves, whiteToMove);
    EXPECT_EQ(PolyglotKey(position, whiteToMove), test.key) << test.moves;
  }
}

TEST_F(PolyglotTest, EntriesOfAKeyAreFoundByTheBinarySearch) {
  PolyglotEntry entries[PolyglotEntryMax];
  ASSERT_EQ(ReadPolyglotEntries(Fixture, 0x463B96181691FC9CULL, entries), 4);
  EXPECT_EQ(entries[0].Move, 0x0052);  // b1c3
  EXPECT_EQ(entries[0].Weight, 3);
  // The first and the last entries of the file, and keys between or beyond them.
  EXPECT_EQ(ReadPolyglotEntries(Fixture, 0x22A48B5A8E47FF78ULL, entries), 1);
  EXPECT_EQ(entries[0].Move, 0x092D);  // e5f6
  EXPECT_EQ(ReadPolyglotEntries(Fixture, 0x0000000000000001ULL, entries), 0);
  EXPECT_EQ(ReadPolyglotEntries(Fixture, 0x463B96181691FC9DULL, entries), 0);
  EXPECT_EQ(ReadPolyglotEntries(Fixture, 0xFFFFFFFFFFFFFFFFULL, entries), 0);
  EXPECT_EQ(ReadPolyglotEntries(Fixture + ".none", 1, entries), -1);
}

TEST_F(PolyglotTest, ABookThatCannotBeUsedIsNamedAndTheOwnBooksStay) {
  const auto folder = ScratchFolder("damaged");
  Bytes sorted = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  Bytes unsorted = sorted;
  unsorted[7] = 2;
  unsorted.insert(unsorted.end(), sorted.begin(), sorted.end());
  WriteRawFile(folder / "empty.bin", {});
  WriteRawFile(folder / "short.bin", Bytes(17, 0));
  WriteRawFile(folder / "unsorted.bin", unsorted);
  WriteRawFile(folder / "one.bin", sorted);
  const std::string stays = ": the engine plays from its own books";
  struct Case {
    const char* file;
    std::string message;  // empty: the book is used
  };
  const Case cases[] = {
      {"none.bin", "Polyglot book not found (" + (folder / "none.bin").string() + ")" + stays},
      {"empty.bin", "Polyglot book damaged (" + (folder / "empty.bin").string() +
                        "): 0 bytes are no whole number of 16-byte entries" + stays},
      {"short.bin", "Polyglot book damaged (" + (folder / "short.bin").string() +
                        "): 17 bytes are no whole number of 16-byte entries" + stays},
      {"unsorted.bin", "Polyglot book damaged (" + (folder / "unsorted.bin").string() +
                           "): entry 2 is out of key order" + stays},
      {"one.bin", ""},
  };
  for (const Case& test : cases) {
    ShortText message;
    Use(Fixture);
    const std::string path = (folder / test.file).string();
    EXPECT_EQ(SetPolyglotBook(path, message), test.message.empty()) << test.file;
    EXPECT_EQ(message, test.message);
    EXPECT_EQ(PolyglotBookPath, test.message.empty() ? path : "");
  }
}

// While a Polyglot book is set, the own books are not consulted; an empty path brings them back.
TEST_F(PolyglotTest, TheBookSetReplacesTheOwnBooks) {
  const auto folder = ScratchFolder("own");
  LoadBookOf(0, folder, {LineOf("c2c4 e7e5"), LineOf("c2c4 c7c5")});
  EXPECT_EQ(BookMovesAfter(""), std::set<std::string>{"C2-C4"});
  Use(Fixture);
  bool pure = false;
  EXPECT_EQ(BookMovesAfter("", &pure), (std::set<std::string>{"B1-C3", "B2-B3"}));
  EXPECT_TRUE(pure);
  // A position the book does not hold gives no book move, not the own book's.
  EXPECT_EQ(BookMovesAfter("c2c4 e7e5"), std::set<std::string>{});
  ShortText message;
  EXPECT_TRUE(SetPolyglotBook("", message));
  EXPECT_EQ(BookMovesAfter(""), std::set<std::string>{"C2-C4"});
}

// The weights 3 and 1 of the start position: b1c3 three times as often as b2b3; the move of
// weight 0 and the move that is not legal never.
TEST_F(PolyglotTest, ChoosesInProportionToTheWeightsAmongTheLegalMoves) {
  Use(Fixture);
  std::map<std::string, int> chosen;
  for (int i = 0; i < 2000; ++i) {
    Move choice = NoMove;
    BookMovesAfter("", nullptr, &choice);
    ++chosen[MoveToText(choice)];
  }
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_GT(chosen["B1-C3"], 1350);  // 1500 expected; the spread is about 20
  EXPECT_GT(chosen["B2-B3"], 350);

  struct Case {
    std::vector<int> weights;
    int roll;
    int picked;
  };
  const Case cases[] = {
      {{3, 1}, 0, 0}, {{3, 1}, 2, 0},    {{3, 1}, 3, 1},
      {{1}, 0, 0},    {{2, 5, 1}, 6, 1}, {{2, 5, 1}, 7, 2},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(PickByWeight(test.weights.data(), int(test.weights.size()), test.roll), test.picked);
  }
}

// Castling written as the king taking its rook, for either colour (with Black the engine sees the
// board mirrored), en passant, and a promotion to the piece the book names.
TEST_F(PolyglotTest, BookMovesBecomeTheEnginesMoves) {
  Use(Fixture);
  Move choice = NoMove;
  EXPECT_EQ(BookMovesAfter("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", nullptr, &choice),
            std::set<std::string>{"E1-G1"});
  EXPECT_EQ(choice, (Move{25, 27, KindCastle, 0}));
  // Black's long castling is blocked and is not offered.
  EXPECT_EQ(BookMovesAfter("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 d2d3 g8f6 b1c3", nullptr, &choice),
            std::set<std::string>{"E8-G8"});
  EXPECT_FALSE(EngineHasWhite);
  EXPECT_EQ(choice, (Move{25, 27, KindCastle, 0}));
  EXPECT_EQ(BookMovesAfter("e2e4 d7d5 e4e5 f7f5", nullptr, &choice),
            std::set<std::string>{"E5xF6"});
  EXPECT_EQ(choice.Kind, KindEnPassant);

  EngineHasWhite = true;
  bool whiteToMove = true;
  ASSERT_TRUE(ReadPerftFen("7k/1P6/8/8/8/8/8/4K3 w - - 0 1", false, GamePosition, whiteToMove));
  Move hints[BookHintCount];
  bool pure = false;
  EXPECT_EQ(BookLookup(30, hints, pure), (Move{82, 92, KindQuiet, WhiteKnight}));
}

TEST_F(PolyglotTest, AFileThatGoesAwayMeansNoBookMovesAndOneMessage) {
  const auto folder = ScratchFolder("gone");
  std::filesystem::copy_file(Fixture, folder / "book.bin");
  Use((folder / "book.bin").string());
  std::filesystem::remove(folder / "book.bin");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BookMovesAfter(""), std::set<std::string>{});
  EXPECT_EQ(BookMovesAfter(""), std::set<std::string>{});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Polyglot book cannot be read (" + (folder / "book.bin").string() +
                "): the engine plays on without book moves\n");
}

// Debian's gnuchess-book, a real book of 180,358 entries, when it is installed.
TEST_F(PolyglotTest, PlaysFromGnuChessBook) {
  if (!std::filesystem::exists(GnuChessBook)) GTEST_SKIP() << "no " << GnuChessBook;
  Use(GnuChessBook);
  PolyglotEntry entries[PolyglotEntryMax];
  ASSERT_EQ(ReadPolyglotEntries(GnuChessBook, 0x463B96181691FC9CULL, entries), 13);
  EXPECT_EQ(entries[0].Move, 0x031C);  // e2e4
  EXPECT_EQ(entries[0].Weight, 12135);
  EXPECT_EQ(entries[1].Move, 0x02DB);  // d2d4
  EXPECT_EQ(entries[1].Weight, 11257);
  const std::set<std::string> first = BookMovesAfter("");
  EXPECT_TRUE(first.count("E2-E4") == 1 && first.count("D2-D4") == 1);
  // With Black, against 1.e4 and 1.d4, and deeper in a main line.
  for (const char* moves : {"e2e4", "d2d4", "e2e4 e7e5 g1f3"}) {
    Move choice = NoMove;
    bool pure = false;
    EXPECT_FALSE(BookMovesAfter(moves, &pure, &choice).empty()) << moves;
    EXPECT_TRUE(pure);
    EXPECT_FALSE(EngineHasWhite);
    EXPECT_NE(choice, NoMove);
  }
}

}  // namespace
}  // namespace korvel::booktest
