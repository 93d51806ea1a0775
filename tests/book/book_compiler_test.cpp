// The book compiler and the shipped books: text books compiled, written, loaded and looked up.
#define KORVEL_BOOK_COMPILER_NO_MAIN
#include "tools/book_compiler.cpp"

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

// Takes a book through the whole chain: text file, compiler, binary file, loader and lookup. The
// lookup reads the globals GamePosition and EngineHasWhite, so a test that moves on from the start
// of the game sets these before it asks for moves.
class BookCompilerTest : public BookTest {
 protected:
  // Compiles the text for one side into the folder's book file and loads it.
  bool CompileAndLoad(const std::filesystem::path& folder, int side,
                      const std::vector<std::string>& text, std::string& error) {
    const auto source = folder / (side == 0 ? "white.txt" : "black.txt");
    // The source is written before compiling and stays in the folder when that fails, so a test
    // can compile the same text again with other options.
    WriteTextFile(source, text);
    CompiledBook book;
    // On failure no binary file is written and no book is loaded; the reason is left in error. A
    // true result speaks for the compilation only, as a failed write is reported by its own
    // expectation.
    if (!CompileBookSource(source.string(), side == 1, book, error)) return false;
    EXPECT_TRUE(WriteBookFile((folder / BookFileNames[side]).string(), book.Lines));
    LoadBookFile(side, FolderText(folder));
    return true;
  }

  // Joins the hints of 100 lookups, so the result does not hang on the choice made by a single
  // one. The argument counts full move pairs: 1 after e2e4 e7e5, and still 1 after e2e4 c7c5 g1f3.
  std::set<std::uint32_t> BookMoves(int gameRecordCount) {
    std::set<std::uint32_t> moves;
    for (int i = 0; i < 100; ++i) {
      Move hints[BookHintCount];
      bool pureBook = false;
      BookLookup(gameRecordCount, hints, pureBook);
      for (Move hint : hints) {
        if (hint != NoMove) moves.insert(MoveWord(hint));
      }
    }
    return moves;
  }
};

// As a set, the expected moves have no order and no repeats; an empty list means that the book
// offers nothing.
std::set<std::uint32_t> Words(std::initializer_list<Move> moves) {
  std::set<std::uint32_t> words;
  for (Move move : moves) words.insert(MoveWord(move));
  return words;
}

TEST_F(BookCompilerTest, BuilderOutputAndPlainListsRoundTripForBothColours) {
  const auto folder = ScratchFolder("round-trip");
  std::string error;
  // The PGN builder's output as it stands, and a plain list with blanks.
  ASSERT_TRUE(CompileAndLoad(folder, 0,
                             {"\\ Wit  Spelers: #ANAND#", "\\ 3  varianten", "@",
                              "e2e4e7e5g1f3b8c6f1b5\\ANAND 1-0 WIJKAANZEE",
                              "e2e4e7e5g1f3b8c6f1b5a7a6b5a4\\ANAND 1/2-1/2 LINARES",
                              "e2e4 c7c5 g1f3   \\ a comment", "", "E2E4 C7C5 G1F3 D7D6 D2D4", "#"},
                             error))
      << error;
  ASSERT_TRUE(CompileAndLoad(folder, 1,
                             {"@", "e2e4 c7c5 g1f3 d7d6", "e2e4 c7c5 g1f3 b8c6",
                              "d2d4 g8f6 c2c4 e7e6", "d2d4 g8f6 c2c4 g7g6", "#"},
                             error))
      << error;
  // Slots count from 1. The two backslash lines ahead of the "@" leave no record, so the marker
  // comes first.
  EXPECT_EQ(BookLines[0][1].Length, 1);
  EXPECT_EQ(BookLines[0][1].Bytes[0], '@');
  // In the black book the real e2-e4 is stored as 85-65.
  EXPECT_EQ(BookLines[1][2].Bytes[0], 85);
  // The mirror keeps the file digit and turns the rank digit t into 11 - t: e2 is 35 and becomes
  // 85, e4 is 55 and becomes 65.
  EXPECT_EQ(BookLines[1][2].Bytes[1], 65);

  EXPECT_EQ(BookMoves(0), Words({MoveOf("e2e4")}));
  GamePosition = PositionAfter("e2e4 e7e5");
  EXPECT_EQ(BookMoves(1), Words({MoveOf("g1f3")}));
  GamePosition = PositionAfter("e2e4 e7e5 g1f3 b8c6");
  EXPECT_EQ(BookMoves(2), Words({MoveOf("f1b5")}));
  GamePosition = PositionAfter("e2e4 c7c5");
  // With the "@" marker a lone move must be met twice to be offered. The second meeting comes from
  // the line in capitals, so this also proves that it was read.
  EXPECT_EQ(BookMoves(1), Words({MoveOf("g1f3")}));
  GamePosition = PositionAfter("e2e4 c7c5 g1f3 d7d6");
  EXPECT_EQ(BookMoves(2), Words({}));  // met once, alone

  EngineHasWhite = false;
  GamePosition = PositionAfter("e2e4");
  EXPECT_EQ(BookMoves(0), Words({MoveOf("c7c5")}));
  GamePosition = PositionAfter("e2e4 c7c5 g1f3");
  // Both replies are met only once here, but several such moves stay candidates where a lone one
  // would be dropped.
  EXPECT_EQ(BookMoves(1), Words({MoveOf("d7d6"), MoveOf("b8c6")}));
  GamePosition = PositionAfter("d2d4 g8f6 c2c4");
  EXPECT_EQ(BookMoves(1), Words({MoveOf("e7e6"), MoveOf("g7g6")}));
}

TEST_F(BookCompilerTest, SpecialMovesReplayLegally) {
  const auto folder = ScratchFolder("special");
  std::string error;
  // The compiler replays the lines, so success means that it accepted the special moves as legal.
  // The kinds they get are not checked here.
  EXPECT_TRUE(CompileAndLoad(folder, 0,
                             {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1",              // castling
                              "e2e4 a7a6 e4e5 d7d5 e5d6",                        // en passant
                              "h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8q"},  // promotion
                             error))
      << error;
}

TEST_F(BookCompilerTest, RejectsWhatCannotBeABookLineWithItsLineNumber) {
  std::string thirtyOneMoves;
  for (int pair = 0; pair < 16; ++pair) thirtyOneMoves += pair % 2 ? "f3g1 f6g8 " : "g1f3 g8f6 ";
  // The loop makes 32 moves of five characters, 160 in all. Cutting the last move with the blanks
  // on both sides of it leaves 154, which is 31 moves and 30 blanks.
  thirtyOneMoves.resize(thirtyOneMoves.size() - 6);  // 31 moves
  struct Case {
    std::string line;
    const char* problem;
  };
  // The move numbers in the messages count the moves of both sides from 1, so White's second move
  // e4e5 is move 3.
  const Case cases[] = {
      {"e2e4 e7e5 e4e5", "move 3 (e4e5) is not legal"},
      {"e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7 e8f7", "move 8 (e8f7) is not legal"},
      {"e2e4 e7e5 g1f3 f8c5 f1c4 c5f2 e1g1", "move 7 (e1g1) is not legal"},  // out of check
      {"e2e4 d7d5 e4d5 e7e6 d5d6 e6e5 d6c7 e5e4 c7b8n", "only promotions to a queen"},
      {"e2e4 e7e5 g1f3q", "is no promotion"},
      {"e2e4 e7e", "cannot read"},
      {"e2e4 e7e9", "cannot read"},
      {thirtyOneMoves, "31 moves; a book line holds at most 30"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line);
    const auto folder = ScratchFolder("reject");
    std::string error;
    // The blank third line gives no record but still counts as a line of text, which puts the bad
    // line at number 4.
    EXPECT_FALSE(CompileAndLoad(folder, 1, {"@", "e2e4 e7e5", "", test.line}, error));
    EXPECT_NE(error.find("black.txt:4: "), std::string::npos) << error;
    EXPECT_NE(error.find(test.problem), std::string::npos) << error;

    // Asked to skip bad lines, the compiler reports the line and keeps the others.
    CompiledBook book;
    std::vector<std::string> skipped;
    EXPECT_TRUE(CompileBookSource((folder / "black.txt").string(), true, book, error, &skipped));
    // The two kept are the "@" marker and e2e4 e7e5.
    EXPECT_EQ(book.Lines.size(), 2u);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("black.txt:4: "), std::string::npos) << skipped[0];
  }
}

TEST_F(BookCompilerTest, RejectsMoreLinesThanTheBookHolds) {
  std::vector<std::string> text(BookLineCount, "d2d4");
  const auto folder = ScratchFolder("too-many");
  std::string error;
  EXPECT_TRUE(CompileAndLoad(folder, 0, text, error)) << error;
  // Markers use up room like games do: 8000 lines just fit, and this "#" is the 8001st.
  text.push_back("#");
  EXPECT_FALSE(CompileAndLoad(folder, 0, text, error));
  EXPECT_NE(error.find(":8001: more than 8000 lines"), std::string::npos) << error;
}

// --help prints the whole usage on standard output and succeeds; a wrong argument fails with the
// usage line on standard error only.
TEST(BookCompilerUsage, HelpPrintsTheFullUsageAndSucceeds) {
  // This test has no fixture, so it sets up the board tables itself.
  InitBoardTables();
  char program[] = "book_compiler", help[] = "--help", wrong[] = "--bogus";
  char* helpArguments[] = {program, help};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(BookCompilerMain(2, helpArguments), 0);
  const std::string usage = ::testing::internal::GetCapturedStdout();
  // rfind with position 0 finds the text only at the very start, so this is a prefix test.
  EXPECT_EQ(usage.rfind("usage: book_compiler [--white FILE]", 0), 0u) << usage;
  for (const char* option : {"--white FILE", "--black FILE", "--out DIR", "--skip-bad", "--help"}) {
    // The line break and indent ask for the option's own line; its mention in the first usage line
    // would not do.
    EXPECT_NE(usage.find("\n  " + std::string(option)), std::string::npos) << option;
  }

  char* wrongArguments[] = {program, wrong};
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BookCompilerMain(2, wrongArguments), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("usage: book_compiler", 0), 0u);
}

// The shipped books: made from their text sources, and giving main-line moves for both colours.
class ShippedBooksTest : public BookCompilerTest {
 protected:
  static std::filesystem::path DataFolder() {
    return std::filesystem::path(KORVEL_SOURCE_DIR) / "data";
  }
};

TEST_F(ShippedBooksTest, BinaryBooksAreTheCompiledTextBooks) {
  for (int side = 0; side < BookSideCount; ++side) {
    const auto source = DataFolder() / "books" / (side == 0 ? "white.txt" : "black.txt");
    CompiledBook book;
    std::string error;
    ASSERT_TRUE(CompileBookSource(source.string(), side == 1, book, error)) << error;
    const auto folder = ScratchFolder("shipped");
    ASSERT_TRUE(WriteBookFile((folder / BookFileNames[side]).string(), book.Lines));
    std::ifstream compiled(folder / BookFileNames[side], std::ios::binary);
    std::ifstream shipped(DataFolder() / BookFileNames[side], std::ios::binary);
    const std::string compiledBytes{std::istreambuf_iterator<char>(compiled), {}};
    const std::string shippedBytes{std::istreambuf_iterator<char>(shipped), {}};
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files. A shipped file
    // that cannot be opened reads as empty.
    EXPECT_TRUE(compiledBytes == shippedBytes) << BookFileNames[side] << " is out of date";
  }
}

// Every move of every shipped line is legal where the line reaches it. The lookup matches lines
// by board, castling rights and en-passant square, which fix the legal moves, so the rule that
// only legal moves are book candidates drops nothing from the shipped books.
TEST_F(ShippedBooksTest, EveryLineReadsAsLegalMoves) {
  for (int side = 0; side < BookSideCount; ++side) {
    SCOPED_TRACE(BookFileNames[side]);
    ASSERT_TRUE(LoadBookFile(side, FolderText(DataFolder())));
    // Without this floor an empty book would pass the next check, having no line to be unreadable.
    EXPECT_GT(StoredBookLines(side), 3000);
    EXPECT_EQ(UnreadableBookLines(side), 0);
  }
}

TEST_F(ShippedBooksTest, MainLinesForBothColours) {
  LoadBooks(FolderText(DataFolder()));
  struct Case {
    bool engineHasWhite;
    const char* game;
    std::vector<const char*> expected;  // the book moves, all of them
  };
  const Case cases[] = {
      {true, "", {"e2e4", "d2d4", "c2c4", "g1f3"}},
      {true, "e2e4 e7e5", {"g1f3"}},
      {true, "e2e4 c7c5", {"g1f3"}},
      {true, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", {"b5a4"}},
      {true, "d2d4 g8f6 c2c4 g7g6", {"b1c3"}},
      {false, "e2e4", {"e7e5", "c7c5", "e7e6"}},
      {false, "d2d4", {"g8f6", "d7d5"}},
      {false, "e2e4 e7e5 g1f3", {"b8c6"}},
      {false, "d2d4 d7d5 c2c4", {"e7e6", "c7c6", "d5c4"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.game);
    // The flag picks the book and must fit the game below: an even number of moves when the engine
    // has White, an odd number when it has Black.
    EngineHasWhite = test.engineHasWhite;
    GamePosition = PositionAfter(test.game);
    // Compared by their squares: the kinds come from the board.
    std::set<std::uint32_t> expected, found;
    for (const char* move : test.expected) expected.insert(MoveWord(MoveOf(move)) & 0xFFFF);
    // A game of n moves has 5n - 1 characters: 14 for three moves gives 15 / 5 = 3, and the lookup
    // gets 3 / 2 = 1 pair. The empty game gives 1 / 5 = 0.
    const int plies = int(std::string(test.game).size() + 1) / 5;
    for (std::uint32_t word : BookMoves(plies / 2)) found.insert(word & 0xFFFF);
    EXPECT_EQ(found, expected);
    Move hints[BookHintCount];
    bool pureBook = false;
    // The joined hints do not show the flag, so one more lookup checks that a move is chosen and
    // that the answer counts as pure book.
    EXPECT_NE(BookLookup(plies / 2, hints, pureBook), NoMove);
    EXPECT_TRUE(pureBook);
  }
}

}  // namespace
}  // namespace korvel::booktest
