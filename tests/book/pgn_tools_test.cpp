// The PGN tools: selecting games, and building text books from the games of listed players.
#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

// A legal move text in coordinate form up to move lastNumber: the first pair given, then the
// knights going out and back.
std::string MoveText(int lastNumber, const std::string& first = "a2a3 a7a6") {
  // From move 2 on, even moves take both king's knights out and odd moves bring them back, so the
  // text stays legal at whatever length is asked, provided the first pair leaves f3 and f6 free
  // and the g1 and g8 knights at home. MoveText(3) gives "1.a2a3 a7a6 2.g1f3 g8f6 3.f3g1 f6g8 ".
  // The closing space matters, because Game appends the result directly to this text.
  std::string text;
  for (int k = 1; k <= lastNumber; ++k) {
    text += std::to_string(k) + "." + (k == 1 ? first : k % 2 == 0 ? "g1f3 g8f6" : "f3g1 f6g8");
    text += " ";
  }
  return text;
}

// Sixteen moves, so that move 15 is present: with the default limit of 14 a game that stops at
// move 14 is left out as too short.
const std::string FullGame = MoveText(16);
// The book line expected from FullGame: the first 14 moves without numbers or spaces, 14 x 2 x 4 =
// 112 characters. The loop must follow the same even and odd pattern as MoveText.
const std::string FullCandidate = [] {
  std::string moves = "a2a3a7a6";
  for (int k = 2; k <= 14; ++k) moves += k % 2 == 0 ? "g1f3g8f6" : "f3g1f6g8";
  return moves;
}();

std::vector<std::string> Game(const std::string& white, const std::string& black,
                              const std::string& result, const std::string& moves,
                              const std::string& site = "Wijk aan Zee") {
  // Eight lines per game: five tags, a blank, the moves with the result, a blank. The ExtractGames
  // tests compute their line offsets from this count, so a tag added here shifts them.
  return {"[Event \"Tata Steel\"]",
          "[Site \"" + site + "\"]",
          "[White \"" + white + "\"]",
          "[Black \"" + black + "\"]",
          "[Result \"" + result + "\"]",
          "",
          moves + result,
          ""};
}

struct BuiltBook {
  int count;
  std::vector<std::string> lines;  // the book lines after the two header lines
  std::vector<std::string> header;
};

// Joins the games into one PGN file, runs BuildBook on it and reads the written book back. Tests
// thus see both the returned count and the actual file. The order of the games is kept, which the
// line limit and the game numbers in the report depend on.
BuiltBook Build(const std::vector<std::vector<std::string>>& games, bool whiteSide,
                int moveLimit = 14, BookBuildReport* report = nullptr) {
  InitBoardTables();  // the moves are checked with the move generator
  const auto folder = ScratchFolder("build");
  std::vector<std::string> input;
  for (const auto& game : games) input.insert(input.end(), game.begin(), game.end());
  WriteTextFile(folder / "games.pgn", input);
  BuiltBook built;
  built.count = BuildBook((folder / "games.pgn").string(), (folder / "book.txt").string(),
                          moveLimit, whiteSide, report);
  const std::vector<std::string> output = ReadTextFile(folder / "book.txt");
  // A file with fewer than two lines leaves header short, so tests check the count before they
  // index into it.
  for (std::size_t i = 0; i < output.size(); ++i) {
    (i < 2 ? built.header : built.lines).push_back(output[i]);
  }
  return built;
}

// Behind the backslash come the listed player, the result and the site, in capitals and with the
// spaces inside names removed; the opponent is not named.
TEST(BuildBook, KeptGameGivesItsMovesAndWhoPlayedWhere) {
  const BuiltBook built = Build({Game("Carlsen, Magnus", "Giri, Anish", "1-0", FullGame)}, true);
  ASSERT_EQ(built.count, 1);
  EXPECT_EQ(built.header[0], std::string("\\ Wit  Spelers: ") + PlayerList);
  EXPECT_EQ(built.header[1], "\\ 1  varianten");
  ASSERT_EQ(built.lines.size(), 1u);
  EXPECT_EQ(built.lines[0], FullCandidate + "\\CARLSEN,MAGNUS 1-0 WIJKAANZEE");
}

TEST(BuildBook, WhichGamesAreKept) {
  struct Case {
    const char* name;
    std::vector<std::string> game;
    bool whiteSide;
    // Points into FullCandidate, which lives as long as the program, so the pointer stays valid
    // while the cases run.
    const char* expected;  // the candidate, or "" when nothing is added
  };
  // A rejected row should fail for its named reason alone. The illegal-move row therefore appends
  // all of FullGame, so that move 15 is still found and the length cannot be what rejects it; a2a4
  // is illegal there because it is Black's turn and the pawn has already left a2.
  const Case cases[] = {
      {"no move 15 in the first move line", Game("Carlsen", "X", "1-0", MoveText(14)), true, ""},
      {"an illegal move before move 15", Game("Carlsen", "X", "1-0", "1.a2a3 a2a4 " + FullGame),
       true, ""},
      {"a blitz site", Game("Carlsen", "X", "1-0", FullGame, "Online Blitz"), true, ""},
      {"a blindfold site", Game("Carlsen", "X", "1/2-1/2", FullGame, "Blind Monaco"), true, ""},
      {"a simultaneous display", Game("Carlsen", "X", "1-0", FullGame, "Simul Oslo"), true, ""},
      {"a loss of the white player", Game("Carlsen", "X", "0-1", FullGame), true, ""},
      {"a draw", Game("Carlsen", "X", "1/2-1/2", FullGame), true, FullCandidate.c_str()},
      {"a win of the black player", Game("X", "Kramnik, V", "0-1", FullGame), false,
       FullCandidate.c_str()},
      {"a loss of the black player", Game("X", "Kramnik, V", "1-0", FullGame), false, ""},
      {"a listed white player for the black book", Game("Anand", "X", "1/2-1/2", FullGame), false,
       ""},
      {"an unlisted player", Game("Nobody, A", "X", "1-0", FullGame), true, ""},
      {"a full name without comma", Game("Magnus Carlsen", "X", "1-0", FullGame), true, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const BuiltBook built = Build({test.game}, test.whiteSide);
    if (*test.expected == '\0') {
      EXPECT_EQ(built.count, 0);
      EXPECT_TRUE(built.lines.empty());
    } else {
      ASSERT_EQ(built.lines.size(), 1u);
      // Compares the moves alone; the text from the backslash on differs with player and result.
      EXPECT_EQ(built.lines[0].substr(0, built.lines[0].find('\\')), test.expected);
    }
  }
}

TEST(BuildBook, MoveTextIsCutAndCleaned) {
  // Castling is kept as the king's move, a queen's promotion as the pawn's move; move numbers go.
  // With a limit of 9 moves the cut is made before "10". A game with an under-promotion among
  // its first moves is left out: a book line promotes to queens only.
  const auto game = [](char promotion) {
    // The white pawn captures its way from e4 over d5, c6 and b7 to a8, where it takes the rook
    // and promotes on move 5. The promotion letter follows the square directly, as in "b7a8Q".
    std::string moves = "1.e2e4 d7d5 2.e4d5 c7c6 3.d5c6 g8f6 4.c6b7 b8d7 5.b7a8";
    moves += promotion;
    // The bishop and the knight leave f1 and g1 first, otherwise castling on move 8 would be
    // illegal and the game would be rejected for that.
    moves += " f6g8 6.f1e2 g8f6 7.g1f3 f6g8 8.O-O g8f6 ";
    // Runs past the limit of 9 so that "10." exists as the place to cut. Move 9 is f3g5 f6g8, the
    // last pair in the expected line.
    for (int k = 9; k <= 11; ++k)
      moves += std::to_string(k) + (k % 2 ? ".f3g5 f6g8 " : ".g5f3 g8f6 ");
    return moves;
  };
  const BuiltBook built = Build({Game("Anand", "X", "1-0", game('Q'))}, true, 9);
  ASSERT_EQ(built.lines.size(), 1u);
  EXPECT_EQ(built.lines[0],
            "e2e4d7d5e4d5c7c6d5c6g8f6c6b7b8d7b7a8f6g8f1e2g8f6g1f3f6g8e1g1g8f6f3g5f6g8"
            "\\ANAND 1-0 WIJKAANZEE");
  EXPECT_TRUE(Build({Game("Anand", "X", "1-0", game('n'))}, true, 9).lines.empty());
}

// Given as d2d4, c2c4, d2d4, the lines come out as c2c4, d2d4, d2d4: sorted by text, with the
// duplicate kept.
TEST(BuildBook, LinesAreSortedAndEqualLinesStayTogether) {
  const BuiltBook built = Build({Game("Anand", "X", "1-0", MoveText(16, "d2d4 d7d5")),
                                 Game("Anand", "X", "1-0", MoveText(16, "c2c4 e7e5")),
                                 Game("Anand", "X", "1-0", MoveText(16, "d2d4 d7d5"))},
                                true);
  ASSERT_EQ(built.lines.size(), 3u);
  EXPECT_EQ(built.lines[0].substr(0, 4), "c2c4");
  EXPECT_EQ(built.lines[1], built.lines[2]);
}

TEST(BuildBook, StopsAtSixThousandLines) {
  std::vector<std::vector<std::string>> games;
  for (int i = 0; i < 6001; ++i) {
    // The last game would sort first; it must still be dropped.
    games.push_back(Game("Anand", "X", "1-0", MoveText(16, i == 6000 ? "a2a3 a7a6" : "h2h3 h7h6")));
  }
  BookBuildReport report;
  const BuiltBook built = Build(games, true, 14, &report);
  // The limit applies in file order, before sorting. If the sort came first, the a2a3 game would
  // be kept and would stand at the top instead of h2h3.
  EXPECT_EQ(built.count, 6000);
  EXPECT_EQ(report.Notes, std::vector<std::string>{"1 more lines did not fit: the builder keeps "
                                                   "the first 6000 games it uses"});
  EXPECT_EQ(built.header[1], "\\ 6000  varianten");
  ASSERT_EQ(built.lines.size(), 6000u);
  EXPECT_EQ(built.lines[0].substr(0, 4), "h2h3");
}

// The report on standard error: each game counted once, under the first reason that left it
// out, and the reader's message for the move it could not read.
TEST(BuildBook, ReportsWhatItReadUsedAndLeftOut) {
  // This game is also far too short, yet it is expected under the set-up reason, so that check has
  // to come before the one on length.
  std::vector<std::string> setUp = Game("Anand", "X", "1-0", "1.e2e4 ");
  setUp.insert(setUp.begin() + 1, "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]");
  std::string underPromotion =
      "1.e2e4 d7d5 2.e4d5 c7c6 3.d5c6 g8f6 4.c6b7 b8d7 5.b7a8n f6g8 6.f1e2 g8f6 7.g1f3 f6g8 ";
  // Carries the game on to move 16, so that the knight promotion on move 5 is what excludes it and
  // not the length.
  for (int k = 8; k <= 16; ++k) {
    underPromotion += std::to_string(k) + (k % 2 ? ".g5f3 f6g8 " : ".f3g5 g8f6 ");
  }
  BookBuildReport report;
  // The order fixes the numbers in the messages: the game with 2.Ke3 is the seventh and the set-up
  // game the ninth. The first and the tenth are used; the other eight appear once each in the
  // counts, 1+1+1+2+1+1+1.
  const BuiltBook built =
      Build({Game("Carlsen", "X", "1-0", FullGame), Game("Nobody", "X", "1-0", FullGame),
             Game("Anand", "X", "0-1", FullGame), Game("Anand", "X", "1-0", FullGame, "Blitz"),
             Game("Anand", "X", "1-0", MoveText(10)), Game("Anand", "X", "1-0", MoveText(9)),
             Game("Anand", "X", "1-0", "1.a2a3 a7a6 2.Ke3 " + FullGame),
             Game("Anand", "X", "1-0", underPromotion), setUp, Game("Anand", "X", "1-0", FullGame)},
            true, 14, &report);
  EXPECT_EQ(built.count, 2);
  const std::vector<std::string> expected = {
      "W: read 10 games, used 2",
      "W: left out 1 game: no listed player had White",
      "W: left out 1 game: lost by the listed player, or without a result",
      "W: left out 1 game: a blitz, blindfold or simultaneous game",
      "W: left out 2 games: shorter than 15 moves",
      "W: left out 1 game: a move that could not be read before move 15 (named below)",
      "W: left out 1 game: an under-promotion among the first moves (a book promotes to queens "
      "only)",
      "W: left out 1 game: set up from a position (only games from the start are used)",
      "W: game 7 (Anand - X): move 2. Ke3 is not a legal move; the game's moves end before it",
      "W: game 9 (Anand - X): starts from a set-up position; only games from the start are used",
      "W: wrote 2 lines",
  };
  // Lines puts the given prefix before each line. The reader's messages stand between the counts
  // and the closing "wrote" line, and the comparison covers that order too.
  EXPECT_EQ(report.Lines("W: "), expected);
}

TEST(BuildBook, AnEmptyBookSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> games;
    const char* why;
  };
  // The wording depends on how the reasons are spread: when all games share one reason no number
  // is given, while two unlisted players against one loss give "most of them (2 games)".
  const Case cases[] = {
      {"no games", {}, "the file holds no games"},
      {"one reason",
       {Game("Nobody", "X", "1-0", FullGame), Game("Somebody", "X", "1-0", FullGame)},
       "every game was left out: no listed player had White"},
      {"the commonest reason",
       {Game("Nobody", "X", "1-0", FullGame), Game("Anand", "X", "0-1", FullGame),
        Game("Somebody", "X", "1-0", FullGame)},
       "every game was left out, most of them (2 games): no listed player had White"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    BookBuildReport report;
    // An empty book returns 0; -1 is kept for an input that cannot be opened, as checked below.
    EXPECT_EQ(Build(test.games, true, 14, &report).count, 0);
    EXPECT_EQ(report.Lines("").back(), std::string("the book is empty: ") + test.why);
  }
  BookBuildReport missing;
  const auto folder = ScratchFolder("no-input");
  EXPECT_EQ(
      BuildBook((folder / "none.pgn").string(), (folder / "book.txt").string(), 14, true, &missing),
      -1);
  EXPECT_EQ(missing.Lines(""),
            std::vector<std::string>{"cannot open " + (folder / "none.pgn").string() +
                                     ": no book is built"});
}

// The input has to be opened before the output is created or emptied, or a mistyped name would
// cost the user an existing book.
TEST(BuildBook, MissingInputLeavesTheOutputAlone) {
  const auto folder = ScratchFolder("missing-input");
  WriteTextFile(folder / "book.txt", {"keep me"});
  EXPECT_EQ(BuildBook((folder / "none.pgn").string(), (folder / "book.txt").string(), 14, true),
            -1);
  EXPECT_EQ(ReadTextFile(folder / "book.txt"), std::vector<std::string>{"keep me"});
}

TEST(IsListedPlayer, SurnameBeforeTheCommaOrTheClosingQuote) {
  struct Case {
    const char* line;
    bool listed;
  };
  // The lines are in capitals without spaces, the form the function expects. The surname must fill
  // the whole stretch from the opening quote to the comma or closing quote, so both CARL and
  // MAGNUSCARLSEN fail, as does a line lacking either quote.
  const Case cases[] = {
      {"[WHITE\"CARLSEN,MAGNUS\"]", true}, {"[WHITE\"CARLSEN\"]", true},
      {"[BLACK\"KASPAROV,G\"]", true},     {"[WHITE\"MAGNUSCARLSEN\"]", false},
      {"[WHITE\"CARL\"]", false},          {"[WHITE\"\"]", false},
      {"[WHITECARLSEN]", false},           {"[WHITE\"CARLSEN", false},
      {"[WHITE\",CARLSEN\"]", false},
  };
  for (const Case& test : cases) EXPECT_EQ(IsListedPlayer(test.line), test.listed) << test.line;
}

TEST(StripTagChars, RemovesQuotesAndBrackets) {
  EXPECT_EQ(StripTagChars("\"WIJK[AAN]ZEE\"]"), "WIJKAANZEE");
}

TEST(ExtractGames, CopiesTheGamesHoldingTheSelectionIncludingTheLastOne) {
  const auto folder = ScratchFolder("extract");
  // Text before the first game belongs to no game and must not be copied; the check that output[2]
  // is a White tag would fail if it were.
  std::vector<std::string> input = {"preamble"};
  const auto add = [&](const std::vector<std::string>& game) {
    input.insert(input.end(), game.begin(), game.end());
  };
  add(Game("Carlsen, Magnus", "Giri, Anish", "1-0", FullGame));
  add(Game("Nobody", "Somebody", "1-0", FullGame));
  add(Game("Nobody", "Giri, Anish", "0-1", "1.g1f3 carlsen-style 2.b2b3 "));  // in the moves
  // A comment on a line of its own after every move, and the moves on one long line: the game
  // is copied whole.
  std::vector<std::string> longGame = Game("Giri, A", "X", "1-0", "");
  for (int i = 0; i < 120; ++i) longGame.push_back("line " + std::to_string(i));
  longGame.push_back(std::string(300, 'x') + " end");
  add(longGame);
  add(Game("Caruana", "Carlsen, M", "1/2-1/2", FullGame));  // the last game of the file
  WriteTextFile(folder / "xx.txt", input);

  // The selection "car lsen" matches "Carlsen" and "carlsen-style", so case and spaces do not
  // count. Games 1, 3 and 5 match, out of 5 read.
  int gamesRead = 0;
  EXPECT_EQ(ExtractGames((folder / "xx.txt").string(), (folder / "yy.txt").string(), "car lsen",
                         &gamesRead),
            3);
  EXPECT_EQ(gamesRead, 5);
  const std::vector<std::string> output = ReadTextFile(folder / "yy.txt");
  ASSERT_EQ(output.size(), 3 * 8u);
  EXPECT_EQ(output[2], "[White \"Carlsen, Magnus\"]");
  // Index 6 within a game's eight lines is the move line, here that of the second game copied.
  EXPECT_EQ(output[8 + 6], "1.g1f3 carlsen-style 2.b2b3 0-1");
  EXPECT_EQ(output[16 + 2], "[White \"Caruana\"]");

  EXPECT_EQ(ExtractGames((folder / "xx.txt").string(), (folder / "giri.txt").string(), "giri"), 3);
  const std::vector<std::string> giri = ReadTextFile(folder / "giri.txt");
  ASSERT_EQ(giri.size(), 8u + 8u + 8u + 121u);
  EXPECT_EQ(giri[8 + 8 + 8 + 119], "line 119");
  EXPECT_EQ(giri.back(), std::string(300, 'x') + " end");
}

TEST(ExtractGames, MissingInputLeavesTheOutputAlone) {
  const auto folder = ScratchFolder("extract-missing");
  WriteTextFile(folder / "yy.txt", {"keep me"});
  EXPECT_EQ(ExtractGames((folder / "xx.txt").string(), (folder / "yy.txt").string(), "x"), -1);
  EXPECT_EQ(ReadTextFile(folder / "yy.txt"), std::vector<std::string>{"keep me"});
}

TEST(PgnCommands, UseTheFixedNamesInThePgnFolderIgnoringCase) {
  const auto settings = ScratchFolder("commands");
  // Needed here because these commands are run directly and not through Build, which otherwise
  // sets up the tables for the move check.
  InitBoardTables();
#ifndef _WIN32
  std::filesystem::create_directories(settings / "pgnextract");
  // The drawn game lets one file serve both sides: a draw counts for White's book and for Black's.
  WriteTextFile(settings / "pgnextract" / "XX2600U.TXT",
                Game("Kasparov, Garry", "Karpov, Anatoly", "1/2-1/2", FullGame));
  WriteTextFile(settings / "pgnextract" / "Xx.txt", Game("Kasparov", "Karpov", "1-0", FullGame));
  EXPECT_EQ(RunBuildBookCommand(FolderText(settings), true), 1);
  // Also shows which file is read: in Xx.txt Black lost, so building from that one would give 0
  // lines.
  EXPECT_EQ(RunBuildBookCommand(FolderText(settings), false), 1);
  // Each side has its own output name, so building the second book does not overwrite the first.
  EXPECT_TRUE(std::filesystem::exists(settings / "pgnextract" / "Wxxboek.txt"));
  EXPECT_TRUE(std::filesystem::exists(settings / "pgnextract" / "Zxxboek.txt"));
  EXPECT_EQ(RunExtractGamesCommand(FolderText(settings), "KARPOV"), 1);
  EXPECT_EQ(ReadTextFile(settings / "pgnextract" / "yy.txt").size(), 8u);
#endif
}

}  // namespace
}  // namespace korvel::booktest
