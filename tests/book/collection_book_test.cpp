// Books from a PGN collection: which games are chosen, which moves a book keeps, that its lookups
// are those of a book of one line per game, and how a collection larger than a book is cut.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

struct GameSpec {
  GameSpec(std::string moveText, std::string gameResult = "1/2-1/2",
           std::string whiteName = "White, Player", std::string blackName = "Black, Player",
           std::string whiteRating = "", std::string blackRating = "")
      : moves(std::move(moveText)),
        result(std::move(gameResult)),
        white(std::move(whiteName)),
        black(std::move(blackName)),
        whiteElo(std::move(whiteRating)),
        blackElo(std::move(blackRating)) {}
  std::string moves;  // real coordinate moves, "e2e4 e7e5 ..."
  std::string result;
  std::string white, black;
  std::string whiteElo, blackElo;
};

// The games as a PGN file with numbered coordinate moves.
void WritePgn(const std::filesystem::path& path, const std::vector<GameSpec>& games) {
  std::vector<std::string> lines;
  for (const GameSpec& game : games) {
    lines.push_back("[Event \"Test\"]");
    lines.push_back("[White \"" + game.white + "\"]");
    lines.push_back("[Black \"" + game.black + "\"]");
    if (!game.whiteElo.empty()) lines.push_back("[WhiteElo \"" + game.whiteElo + "\"]");
    if (!game.blackElo.empty()) lines.push_back("[BlackElo \"" + game.blackElo + "\"]");
    lines.push_back("[Result \"" + game.result + "\"]");
    lines.push_back("");
    std::string text;
    int ply = 0;
    for (std::size_t at = 0; at < game.moves.size();) {
      const std::size_t end = std::min(game.moves.find(' ', at), game.moves.size());
      if (end > at) {
        if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
        text += game.moves.substr(at, end - at) + " ";
        ++ply;
      }
      at = end + 1;
    }
    lines.push_back(text + game.result);
    lines.push_back("");
  }
  WriteTextFile(path, lines);
}

class CollectionBookTest : public BookTest {
 protected:
  // Builds the books of the games with the options and loads the ones built.
  void Build(const std::vector<GameSpec>& games, const CollectionBookOptions& options) {
    const auto folder = ScratchFolder("collection");
    WritePgn(folder / "games.pgn", games);
    problems_.clear();
    ASSERT_TRUE(
        BuildCollectionBooks({(folder / "games.pgn").string()}, options, books_, problems_));
    for (int side = 0; side < BookSideCount; ++side) {
      if (books_[side].Lines.empty()) continue;
      ASSERT_TRUE(WriteBookFile((folder / BookFileNames[side]).string(), books_[side].Lines));
      ASSERT_TRUE(LoadBookFile(side, FolderText(folder)));
      EXPECT_EQ(UnreadableBookLines(side), 0);
    }
  }

  // The book's moves after the real moves, for the engine of the colour to move, as texts, and
  // whether the book plays one at once.
  std::set<std::string> BookMovesAfter(const std::string& moves, bool* pure = nullptr) {
    int plies = 0;
    for (char c : moves) plies += c == ' ' ? 0 : 1;
    plies /= 4;
    EngineHasWhite = plies % 2 == 0;
    GamePosition = PositionAfter(moves);
    Move hints[BookHintCount];
    bool pureBook = false;
    BookLookup(plies / 2, hints, pureBook);
    if (pure != nullptr) *pure = pureBook;
    std::set<std::string> texts;
    for (Move hint : hints) {
      if (hint != NoMove) texts.insert(MoveToText(hint));
    }
    return texts;
  }

  CollectionBook books_[BookSideCount];
  std::vector<std::string> problems_;
};

TEST_F(CollectionBookTest, KeepsTheMovesOfItsColourPlayedOftenEnough) {
  CollectionBookOptions options;
  options.MaxPlies = 3;
  Build({{"e2e4 e7e5 g1f3 b8c6"},
         {"e2e4 e7e5 g1f3 g8f6"},
         {"e2e4 c7c5 g1f3"},
         {"d2d4 d7d5 c2c4"},
         {"d2d4 d7d5 c2c4"},
         {"c2c4 e7e5"}},
        options);
  EXPECT_TRUE(problems_.empty());
  // 1.c4 was played once: White's book leaves it out; Black's book answers 1.e4 with e5, which
  // two games played, and 1.d4 with d5.
  bool pure = false;
  EXPECT_EQ(BookMovesAfter("", &pure), (std::set<std::string>{"D2-D4", "E2-E4"}));
  EXPECT_TRUE(pure);
  EXPECT_EQ(BookMovesAfter("e2e4 e7e5"), std::set<std::string>{"G1-F3"});
  EXPECT_EQ(BookMovesAfter("e2e4 c7c5"), std::set<std::string>{});
  EXPECT_EQ(BookMovesAfter("d2d4 d7d5"), std::set<std::string>{"C2-C4"});
  EXPECT_EQ(BookMovesAfter("e2e4"), std::set<std::string>{"E7-E5"});
  EXPECT_EQ(BookMovesAfter("d2d4"), std::set<std::string>{"D7-D5"});
  EXPECT_EQ(BookMovesAfter("c2c4"), std::set<std::string>{});
  // The fourth ply is beyond the depth.
  EXPECT_EQ(BookMovesAfter("e2e4 e7e5 g1f3"), std::set<std::string>{});
  EXPECT_EQ(books_[0].Report.LinesWritten, 4);  // e4 e5 Nf3 and d4 d5 c4, each twice
  EXPECT_EQ(books_[0].Lines.front(), std::vector<std::uint8_t>{BookMarkerByte});
  EXPECT_EQ(books_[0].Lines.back(), std::vector<std::uint8_t>{BookEndMarkByte});
}

TEST_F(CollectionBookTest, ChoosesGamesByColourPlayerRatingAndResult) {
  const GameSpec games[] = {
      {"e2e4 e7e5", "1-0", "Carlsen, Magnus", "Nakamura, Hikaru", "2850", "2780"},
      {"d2d4 d7d5", "0-1", "Magnus Carlsen", "Caruana, F.", "2840", "?"},
      {"c2c4 c7c5", "1/2-1/2", "Nobody", "Carlsen,M", "", "2830"},
  };
  struct Case {
    const char* name;
    CollectionBookOptions options;
    int usedWhite, usedBlack;
    const char* skipped;  // the reason given for the first book's games left out, if any
  };
  // Every move of the three games is kept, so that each book chosen has lines.
  CollectionBookOptions every;
  every.MinGames = 1;
  CollectionBookOptions carlsen = every;
  carlsen.Players = {"carlsen"};
  CollectionBookOptions fullName = every;
  fullName.Players = {"Magnus Carlsen", "Nakamura"};
  CollectionBookOptions rated = every;
  rated.MinElo = 2800;
  CollectionBookOptions noLosses = every;
  noLosses.SkipLosses = true;
  CollectionBookOptions blackOnly = every;
  blackOnly.Build[0] = false;
  const Case cases[] = {
      {"every game", every, 3, 3, ""},
      {"a surname", carlsen, 2, 1, "White is none of the players named"},
      {"a full name in either order, and a second player", fullName, 2, 1,
       "White is none of the players named"},
      {"a rating", rated, 2, 1, "White not rated 2800 or more"},
      {"no losses", noLosses, 2, 2, "lost by White"},
      {"only Black's book", blackOnly, 0, 3, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Build({std::begin(games), std::end(games)}, test.options);
    EXPECT_EQ(books_[0].Report.GamesUsed, test.usedWhite);
    EXPECT_EQ(books_[1].Report.GamesUsed, test.usedBlack);
    if (*test.skipped != '\0') {
      ASSERT_FALSE(books_[0].Report.Skipped.empty());
      EXPECT_EQ(books_[0].Report.Skipped[0].first, test.skipped);
    }
    EXPECT_EQ(books_[0].Lines.empty(), !test.options.Build[0]);
  }
}

TEST_F(CollectionBookTest, ALineEndsBeforeAnUnderPromotionAndAtAnUnreadableMove) {
  CollectionBookOptions options;
  options.MinGames = 1;
  // 1.h4 g5 2.hxg5 h6 3.gxh6 Bg7 4.hxg7 Nf6 5.gxh8, to a knight once and to a queen twice.
  const std::string promotion = "h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8";
  Build({{promotion + "N a7a6"},
         {promotion + "Q f6g8"},
         {promotion + "Q f6g8"},
         {"e2e4 e7e5 e1e3 b8c6"}},
        options);
  ASSERT_EQ(problems_.size(), 1u) << problems_.front();
  EXPECT_NE(problems_[0].find("move 2. e1e3 is not a legal move"), std::string::npos)
      << problems_[0];
  EXPECT_EQ(books_[0].Report.Notes,
            std::vector<std::string>{"1 game used up to a move that could not be read"});
  // The queen's promotion is in White's book, the knight's is not; Black's book answers the
  // queen's.
  EXPECT_EQ(BookMovesAfter("h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6"),
            std::set<std::string>{"G7xH8D"});
  EXPECT_EQ(BookMovesAfter(promotion), std::set<std::string>{"F6-G8"});
  EXPECT_EQ(BookMovesAfter("e2e4 e7e5"), std::set<std::string>{});
}

TEST_F(CollectionBookTest, AnEmptyBookSaysWhyAndHoldsNothing) {
  CollectionBookOptions options;
  options.MinGames = 3;
  Build({{"e2e4 e7e5"}, {"e2e4 c7c5"}}, options);
  EXPECT_TRUE(books_[0].Lines.empty());
  EXPECT_EQ(books_[0].Report.Lines("").back(),
            "the book is empty: no move of White was played in 3 or more of the games used");
  // Black's replies were played once each.
  EXPECT_TRUE(books_[1].Lines.empty());
}

// Random games that often share their moves: at every ply one of the first three legal moves,
// the first of them in six games of ten, the second in three.
std::vector<std::string> RandomGames(int count, int plies, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> games;
  for (int g = 0; g < count; ++g) {
    Position position = WithKingSquares(StartPosition);
    std::string text;
    for (int ply = 0; ply < plies; ++ply) {
      const bool white = ply % 2 == 0;
      Move moves[PerftMoveListSize];
      const int all = white ? CollectWhiteCodedByMirror(position, moves)
                            : CollectOpponentMoves(position, moves);
      std::vector<Move> legal;
      for (int i = 0; i < all && legal.size() < 3; ++i) {
        Position after;
        if (PlayLegalMove(position, moves[i], white, after) && moves[i].Promo == 0) {
          legal.push_back(moves[i]);
        }
      }
      if (legal.empty()) break;
      const std::uint32_t roll = random() % 10;
      const Move move = legal[std::min<std::size_t>(roll < 6   ? 0
                                                    : roll < 9 ? 1
                                                               : 2,
                                                    legal.size() - 1)];
      Position after;
      PlayLegalMove(position, move, white, after);
      position = after;
      if (ply > 0) text.push_back(' ');
      text += CoordinateText(move);
    }
    games.push_back(text);
  }
  return games;
}

// A book of one line per game is what the counts of the lookup were made for. The builder
// writes far fewer lines; at every position of every game the engine must find the same moves
// and the same decision to play at once.
TEST_F(CollectionBookTest, LooksUpAsABookOfOneLinePerGame) {
  const std::vector<std::string> games = RandomGames(400, 10, 7);
  CollectionBookOptions options;
  options.MinGames = 1;
  options.MaxPlies = 10;
  std::vector<GameSpec> specs;
  for (const std::string& moves : games) specs.push_back({moves});
  Build(specs, options);
  ASSERT_LT(books_[0].Report.LinesWritten, 400);

  // Every prefix that ends before an engine move, with what the built books find there.
  std::map<std::string, std::pair<std::set<std::string>, bool>> built;
  for (const std::string& game : games) {
    for (std::size_t end = 0; end < game.size(); end = game.find(' ', end + 1)) {
      const std::string prefix = game.substr(0, end);
      bool pure = false;
      const std::set<std::string> moves = BookMovesAfter(prefix, &pure);
      built[prefix] = {moves, pure};
    }
  }
  // The same lookups on the books of one line per game.
  const auto folder = ScratchFolder("one-line-per-game");
  std::vector<Bytes> lines[BookSideCount];
  for (int side = 0; side < BookSideCount; ++side) {
    lines[side].push_back(Marker);
    for (const std::string& game : games) lines[side].push_back(LineOf(game, side == 1));
    lines[side].push_back(EndMark);
    LoadBookOf(side, folder, lines[side]);
  }
  int found = 0;
  for (const auto& [prefix, expected] : built) {
    bool pure = false;
    EXPECT_EQ(BookMovesAfter(prefix, &pure), expected.first) << prefix;
    EXPECT_EQ(pure, expected.second) << prefix;
    if (!expected.first.empty()) ++found;
  }
  EXPECT_GT(found, 50);
}

// More lines than a book holds: the least played go, and the book stays whole and readable.
TEST_F(CollectionBookTest, ACollectionLargerThanTheBookKeepsTheMostPlayedLines) {
  std::vector<GameSpec> specs;
  for (const std::string& moves : RandomGames(9000, 16, 11)) specs.push_back({moves});
  // Three games of a line that no random game plays.
  for (int i = 0; i < 3; ++i) specs.push_back({"f2f4 e7e5 f4e5 d7d6"});
  CollectionBookOptions options;
  options.MinGames = 1;
  options.MaxPlies = 16;
  options.Build[1] = false;
  Build(specs, options);
  const BookBuildReport& report = books_[0].Report;
  EXPECT_EQ(report.LinesWritten, 7998);
  ASSERT_EQ(report.Notes.size(), 1u);
  EXPECT_EQ(report.Notes[0].find("the games give "), 0u) << report.Notes[0];
  EXPECT_NE(report.Notes[0].find("kept 7998, those of the most played moves"), std::string::npos);
  EXPECT_EQ(books_[0].Lines.size(), 8000u);
  EXPECT_EQ(StoredBookLines(0), 8000);
  EXPECT_EQ(BookMovesAfter("f2f4 e7e5"), std::set<std::string>{"F4xE5"});
}

TEST(IsNamedPlayer, EveryWordAskedIsAWordOfTheTag) {
  struct Case {
    const char* tag;
    const char* asked;
    bool named;
  };
  const Case cases[] = {
      {"Carlsen, Magnus", "carlsen", true},
      {"Carlsen,M.", "Carlsen", true},
      {"Magnus Carlsen", "Carlsen Magnus", true},
      {"Carlsen, Magnus", "Magnus Carlsen", true},
      {"Carlsen, Magnus", "Carl", false},
      {"Carlsen, Henrik", "Magnus Carlsen", false},
      {"Carlsen, Magnus", "", false},
      {"", "Carlsen", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(IsNamedPlayer(test.tag, test.asked), test.named) << test.tag << " / " << test.asked;
  }
}

}  // namespace
}  // namespace korvel::booktest
