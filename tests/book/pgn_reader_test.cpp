// Standard PGN: SAN moves resolved by the move generator, and whole games turned into the book
// builder's coordinate form.
#include <algorithm>

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

class PgnReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitBoardTables(); }
};

// The coordinate text of the move, or "illegal", "ambiguous", "unreadable".
std::string Resolve(const std::string& fen, const std::string& san) {
  Position position;
  bool whiteToMove = true;
  if (!ReadPerftFen(fen, false, position, whiteToMove)) return "bad fen";
  Move move;
  switch (ResolveSan(position, whiteToMove, san, move)) {
    case SanStatus::Found:
      return CoordinateText(move);
    case SanStatus::Illegal:
      return "illegal";
    case SanStatus::Ambiguous:
      return "ambiguous";
    case SanStatus::Unreadable:
      return "unreadable";
  }
  return "?";
}

TEST_F(PgnReaderTest, ResolvesEveryFormAgainstTheLegalMoves) {
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  // Knights on b1 and f3 both reach d2; rooks on a1 and a5 both reach a3.
  const std::string twins = "4k3/8/8/R7/8/8/8/RN2KN2 w - - 0 1";
  // The knight on e2 is pinned against the king on e1 by the rook on e8, so "Nc3" is unique.
  const std::string pinned = "4r1k1/8/8/8/8/8/4N3/1N2K3 w - - 0 1";
  const std::string castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const std::string blackCastling = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
  // f1 is attacked by the bishop on c4: no short castling.
  const std::string throughCheck = "4k3/8/8/8/2b5/8/8/4K2R w K - 0 1";
  const std::string promotion = "5r1k/4P3/8/8/8/8/8/4K3 w - - 0 1";
  const std::string enPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2";
  struct Case {
    const std::string& fen;
    const char* san;
    const char* expected;
  };
  const Case cases[] = {
      {start, "e4", "e2e4"},
      {start, "Nf3", "g1f3"},
      {start, "Nc3!?", "b1c3"},
      {start, "Ng1f3", "g1f3"},
      {start, "e2e4", "e2e4"},
      {start, "e2-e4", "e2e4"},
      {start, "g1f3", "g1f3"},
      {start, "e5", "illegal"},
      {start, "Nd2", "illegal"},
      {start, "Ke2", "illegal"},
      {start, "Zz9", "unreadable"},
      {start, "", "unreadable"},
      {start, "e4=K", "unreadable"},
      {twins, "Nd2", "ambiguous"},
      {twins, "Nbd2", "b1d2"},
      {twins, "Nfd2", "f1d2"},
      {twins, "Ra3", "ambiguous"},
      {twins, "R1a3", "a1a3"},
      {twins, "R5a3+", "a5a3"},
      {twins, "Ra1a3", "a1a3"},
      {pinned, "Nc3", "b1c3"},
      {pinned, "Nec3", "illegal"},
      {castling, "O-O", "e1g1"},
      {castling, "0-0-0", "e1c1"},
      {castling, "O-O-O+", "e1c1"},
      {castling, "e1g1", "e1g1"},
      {blackCastling, "O-O", "e8g8"},
      {blackCastling, "Rxa1", "a8a1"},
      {throughCheck, "O-O", "illegal"},
      {promotion, "e8=Q+", "e7e8Q"},
      {promotion, "e8Q", "e7e8Q"},
      {promotion, "e8", "e7e8Q"},
      {promotion, "e8=N", "e7e8N"},
      {promotion, "exf8=R#", "e7f8R"},
      {promotion, "e7f8b", "e7f8B"},
      {enPassant, "exd6", "e5d6"},
      {enPassant, "exd6e.p.", "e5d6"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Resolve(test.fen, test.san), test.expected) << test.fen << "  " << test.san;
  }
}

struct Converted {
  std::vector<std::string> lines;
  std::vector<std::string> problems;
};

Converted Convert(const std::vector<std::string>& input) {
  Converted converted;
  PgnConverter converter([&](const std::string& line) { converted.lines.push_back(line); });
  for (const std::string& line : input) converter.AddLine(line);
  converter.Finish();
  converted.problems = converter.Problems();
  return converted;
}

TEST_F(PgnReaderTest, ConverterKeepsTagsAndTheMainLineOnly) {
  const Converted converted = Convert({
      "\xEF\xBB\xBF[Event \"Test\"]",
      "% a line for other programs",
      "[White \"A\"]",
      "[Black \"B\"]",
      "",
      "1.e4 {a comment (with a bracket) that",
      "goes on} 1... c5 ; to the end of the line 2. Qh5",
      "2. Nf3 $1 d6!? 3. d4 (3. Bb5+ Nd7 (3... Bd7 {)} 4. Bxd7+) 4. O-O) cxd4 ! 4. Nxd4",
      "Nf6 5. Nc3 a6 1/2-1/2",
      "[Event \"Second\"]",
      "1. d4 d5 2. c4 *",
  });
  EXPECT_TRUE(converted.problems.empty());
  const std::vector<std::string> expected = {
      "[Event \"Test\"]",   "[White \"A\"]",
      "[Black \"B\"]",      "1.e2e4 c7c5 2.g1f3 d7d6 3.d2d4 c5d4 4.f3d4 g8f6 5.b1c3 a7a6 1/2-1/2",
      "[Event \"Second\"]", "1.d2d4 d7d5 2.c2c4 *",
  };
  EXPECT_EQ(converted.lines, expected);
}

TEST_F(PgnReaderTest, ABadMoveEndsOnlyItsOwnGameAndIsNamed) {
  const Converted converted = Convert({
      "[White \"Kasparov\"]",
      "[Black \"Topalov\"]",
      "1. e4 e5 2. Ke3 Nc6 3. Bb5 1-0",
      "",
      "[White \"A\"]",
      "[Black \"B\"]",
      "1. Nf3 Nf6 2. Nc3 Nc6 3. Ng5 e5 4. Ne4 Nxe4 1-0",
      "[White \"C\"]",
      "[Black \"D\"]",
      "[SetUp \"1\"]",
      "[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]",
      "1. Kd2 *",
      "[White \"E\"]",
      "1. f4 e5 2. h3 Qh4+ 3. g3 0-1",
  });
  const std::vector<std::string> expected = {
      "[White \"Kasparov\"]", "[Black \"Topalov\"]",
      "1.e2e4 e7e5 1-0",      "[White \"A\"]",
      "[Black \"B\"]",        "1.g1f3 g8f6 2.b1c3 b8c6 3.f3g5 e7e5 1-0",
      "[White \"C\"]",        "[Black \"D\"]",
      "[SetUp \"1\"]",        "[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]",
      "[White \"E\"]",        "1.f2f4 e7e5 2.h2h3 d8h4 3.g2g3 0-1",
  };
  EXPECT_EQ(converted.lines, expected);
  const std::vector<std::string> problems = {
      "game 1 (Kasparov - Topalov): move 2. Ke3 is not a legal move; the game's moves end before "
      "it",
      "game 2 (A - B): move 4. Ne4 is ambiguous; the game's moves end before it",
      "game 3 (C - D): starts from a set-up position; only games from the start are used",
  };
  EXPECT_EQ(converted.problems, problems);
}

TEST_F(PgnReaderTest, AnUnclosedCommentEndsAtTheNextGame) {
  const Converted converted = Convert({
      "[Event \"One\"]",
      "1. e4 {never closed e5 2. Nf3",
      "[Event \"Two\"]",
      "1. d4 (1. c4 1-0",
  });
  const std::vector<std::string> expected = {"[Event \"One\"]", "1.e2e4", "[Event \"Two\"]",
                                             "1.d2d4"};
  EXPECT_EQ(converted.lines, expected);
  ASSERT_EQ(converted.problems.size(), 2u);
  EXPECT_EQ(converted.problems[0], "game 1: a comment or variation is not closed");
  EXPECT_EQ(converted.problems[1], "game 2: a comment or variation is not closed");
}

// The number of games in the converted lines and whether each has the given number of plies.
struct GameCount {
  int games = 0;
  int withPlies = 0;
};
GameCount CountGames(const std::vector<std::string>& lines, int plies) {
  GameCount count;
  for (const std::string& line : lines) {
    if (line.rfind("1.", 0) != 0) continue;
    ++count.games;
    int moves = 0;
    for (std::size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', at + 1)) {
      ++moves;
    }
    // Every move but the first is preceded by a blank, and so is the result.
    if (moves == plies) ++count.withPlies;
  }
  return count;
}

std::vector<std::string> LinesOfFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A knight named without its square while the other knight that reaches the square is pinned
// to its king: the pinned one cannot go there, so the move is not ambiguous. Games of a real
// collection, with white and black knights, quiet moves and a capture.
TEST_F(PgnReaderTest, APinnedPieceIsNoRivalForTheSquare) {
  const Converted converted =
      Convert(LinesOfFile(std::string(KORVEL_SOURCE_DIR) + "/tests/book/pinned-knights.pgn"));
  EXPECT_TRUE(converted.problems.empty()) << converted.problems.front();
  const GameCount count = CountGames(converted.lines, 16);
  EXPECT_EQ(count.games, 8);
  EXPECT_EQ(count.withPlies, 8);
  EXPECT_NE(std::find(converted.lines.begin(), converted.lines.end(),
                      "1.d2d4 g8f6 2.c2c4 e7e6 3.b1c3 f8b4 4.e2e3 c7c5 5.g1e2 c5d4 6.e3d4 d7d5 "
                      "7.c4c5 e6e5 8.d4e5 f6g4 1/2-1/2"),
            converted.lines.end());
}

// The shared collections, when they lie beside the source tree: the 34,700 games of eight
// moves a side of a real opening collection and the games for the readers, every move legal.
TEST_F(PgnReaderTest, EveryGameOfTheSharedCollectionsReadsWithoutComplaint) {
  const std::filesystem::path openings = SharedFile("openings/8moves_v3.pgn");
  if (openings.empty()) GTEST_SKIP() << "no shared 8moves_v3.pgn";
  const Converted collection = Convert(LinesOfFile(openings));
  EXPECT_TRUE(collection.problems.empty())
      << collection.problems.size() << " complaints, the first: " << collection.problems.front();
  const GameCount count = CountGames(collection.lines, 16);
  EXPECT_EQ(count.games, 34700);
  EXPECT_EQ(count.withPlies, 34700);
  for (const auto& entry :
       std::filesystem::directory_iterator(openings.parent_path() / ".." / "pgn")) {
    if (entry.path().extension() != ".pgn") continue;
    const Converted games = Convert(LinesOfFile(entry.path()));
    EXPECT_TRUE(games.problems.empty()) << entry.path() << ": " << games.problems.front();
  }
}

// Three famous games as collections write them (lines wrapped at 79 columns, a variation,
// comments, NAGs): Kasparov won with White, Fischer won with White, Kasparov lost with Black.
TEST_F(PgnReaderTest, BookFromStandardPgnOfListedPlayers) {
  const auto folder = ScratchFolder("classics");
  const std::string input = std::string(KORVEL_SOURCE_DIR) + "/tests/book/classics.pgn";
  BookBuildReport white, black;
  EXPECT_EQ(BuildBook(input, (folder / "white.txt").string(), 14, true, &white), 2);
  EXPECT_EQ(BuildBook(input, (folder / "black.txt").string(), 14, false, &black), 0);
  EXPECT_TRUE(white.Problems.empty());
  EXPECT_TRUE(black.Problems.empty());
  EXPECT_EQ(black.Lines("").back(),
            "the book is empty: every game was left out, most of them "
            "(2 games): lost by the listed player, or without a result");
  const std::vector<std::string> lines = ReadTextFile(folder / "white.txt");
  ASSERT_EQ(lines.size(), 4u);
  // Sorted: 1.c4 before 1.e4. Castling on both wings is in the lines.
  EXPECT_EQ(lines[2],
            "c2c4e7e6g1f3d7d5d2d4g8f6b1c3f8e7c1g5e8g8e2e3h7h6g5h4b7b6c4d5f6d5h4e7d8e7c3d5e6d5"
            "a1c1c8e6d1a4c7c5a4a3f8c8f1b5a7a6\\FISCHER 1-0 REYKJAVIK");
  EXPECT_EQ(lines[3],
            "e2e4d7d6d2d4g8f6b1c3g7g6c1e3f8g7d1d2c7c6f2f3b7b5g1e2b8d7e3h6g7h6d2h6c8b7a2a3e7e5"
            "e1c1d8e7c1b1a7a6e2c1e8c8c1b3e5d4\\KASPAROV 1-0 WIJKAANZEE");
}

// The engine games of the shared collection, when it lies beside the source tree: long games
// with a comment after every move and promotions, all of them legal.
TEST_F(PgnReaderTest, EveryMoveOfTheSharedEngineGamesIsRead) {
  const std::filesystem::path path = SharedFile("pgn/engine-games.pgn");
  if (path.empty()) GTEST_SKIP() << "no shared engine-games.pgn";
  std::ifstream file(path);
  std::vector<std::string> input;
  int expectedPlies = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("[PlyCount \"", 0) == 0) expectedPlies += std::stoi(line.substr(11));
    input.push_back(line);
  }
  const Converted converted = Convert(input);
  EXPECT_TRUE(converted.problems.empty()) << converted.problems.front();
  int games = 0, plies = 0, promotions = 0;
  for (const std::string& line : converted.lines) {
    if (line.rfind("1.", 0) != 0) continue;
    ++games;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      std::string token = line.substr(at, end - at);
      if (const std::size_t dot = token.find('.'); dot != std::string::npos)
        token.erase(0, dot + 1);
      if (token.size() >= 4 && token[0] >= 'a' && token[0] <= 'h') ++plies;
      if (token.size() == 5) ++promotions;
      at = end + 1;
    }
  }
  EXPECT_EQ(games, 16);
  EXPECT_EQ(plies, expectedPlies);
  EXPECT_GE(promotions, 7);
}

}  // namespace
}  // namespace korvel::booktest
