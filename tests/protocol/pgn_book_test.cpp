// Books from standard PGN, the ways a user makes them: the engine's /MW and /MZ commands turn a
// game collection into text books and the book compiler turns those into the binary books, or
// korvel-book makes the binary books in one step; the engine, started in the same folder, plays
// its opening from them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/engine_process.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The engine's next move, skipping thinking lines; "" when none comes in time.
std::string NextMove(EngineProcess& engine) {
  for (;;) {
    std::optional<std::string> line = engine.ReadLine(30s);
    if (!line) return "";
    if (line->rfind("move ", 0) == 0) return line->substr(5);
  }
}

#ifdef BOOK_COMPILER_PROGRAM

std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(PgnBook, BookBuiltFromStandardPgnIsPlayedFrom) {
  ScratchDirectory scratch;
  ASSERT_TRUE(scratch.Valid());
  const std::filesystem::path folder = scratch.Path();
  std::ofstream(folder / "korvelinit.txt") << "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n";
  std::filesystem::create_directories(folder / "pgnextract");
  std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "tests/book/classics.pgn",
                             folder / "pgnextract/xx2600u.txt");

  // 1. The text books: two games won with White by listed players, none with Black.
  {
    EngineProcess builder;
    ASSERT_TRUE(builder.Start(KORVEL_CHESS_PROGRAM, folder));
    for (const char* line : {"xboard", "protover 2", "/MW", "/MZ", "quit"}) builder.WriteLine(line);
    ASSERT_EQ(builder.WaitForExit(20s), 0);
    // Every move of the games was read: besides the books not built yet, standard error holds
    // only the builder's reports.
    std::istringstream errors(builder.ReadError(1s));
    std::vector<std::string> reports;
    for (std::string line; std::getline(errors, line);) {
      if (line.rfind("Book file not found (", 0) != 0) reports.push_back(line);
    }
    const std::vector<std::string> expected = {
        "Wxxboek.txt: read 3 games, used 2",
        "Wxxboek.txt: left out 1 game: no listed player had White",
        "Wxxboek.txt: wrote 2 lines",
        "Zxxboek.txt: read 3 games, used 0",
        "Zxxboek.txt: left out 2 games: lost by the listed player, or without a result",
        "Zxxboek.txt: left out 1 game: no listed player had Black",
        "Zxxboek.txt: the book is empty: every game was left out, most of them (2 games): lost "
        "by the listed player, or without a result",
    };
    EXPECT_EQ(reports, expected);
  }
  const std::vector<std::string> white = LinesOf(folder / "pgnextract/Wxxboek.txt");
  ASSERT_EQ(white.size(), 4u);
  EXPECT_EQ(white[1], "\\ 2  varianten");
  EXPECT_EQ(LinesOf(folder / "pgnextract/Zxxboek.txt").size(), 2u);

  // 2. The binary books, next to the settings file.
  {
    EngineProcess compiler;
    ASSERT_TRUE(compiler.Start(
        BOOK_COMPILER_PROGRAM, folder,
        {"--white", "pgnextract/Wxxboek.txt", "--black", "pgnextract/Zxxboek.txt", "--out", "."}));
    ASSERT_EQ(compiler.WaitForExit(20s), 0) << compiler.ReadError(1s);
  }
  ASSERT_EQ(std::filesystem::file_size(folder / "KorvelWhite.bk"), 2u * 61u);

  // 3. With White the engine opens as Kasparov or as Fischer did, and answers the game's reply
  // with the game's next move.
  EngineProcess engine;
  ASSERT_TRUE(engine.Start(KORVEL_CHESS_PROGRAM, folder));
  for (const char* line : {"xboard", "protover 2", "new", "level 0 0:20 0", "go"}) {
    engine.WriteLine(line);
  }
  const std::string first = NextMove(engine);
  ASSERT_TRUE(first == "e2e4" || first == "c2c4") << first;
  engine.WriteLine(first == "e2e4" ? "usermove d7d6" : "usermove e7e6");
  EXPECT_EQ(NextMove(engine), first == "e2e4" ? "d2d4" : "g1f3");
  engine.WriteLine("quit");
  EXPECT_EQ(engine.WaitForExit(10s), 0);
}

#endif

#ifdef KORVEL_BOOK_PROGRAM

// A folder with a settings file, and books built there from the PGN files by korvel-book.
bool BuildWithKorvelBook(const std::filesystem::path& folder,
                         const std::vector<std::string>& arguments, std::string& errors) {
  std::ofstream(folder / "korvelinit.txt") << "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n";
  EngineProcess builder;
  if (!builder.Start(KORVEL_BOOK_PROGRAM, folder, arguments)) return false;
  const std::optional<int> exitCode = builder.WaitForExit(60s);
  errors = builder.ReadError(1s);
  return exitCode == 0;
}

// The engine with Black answers from the books that korvel-book made of a collection: the moves
// that at least two of its games played.
TEST(PgnBook, KorvelBookMakesBooksThatTheEnginePlaysFrom) {
  ScratchDirectory scratch;
  ASSERT_TRUE(scratch.Valid());
  const std::filesystem::path folder = scratch.Path();
  std::string errors;
  ASSERT_TRUE(BuildWithKorvelBook(
      folder, {std::string(KORVEL_SOURCE_DIR) + "/tests/book/pinned-knights.pgn"}, errors))
      << errors;
  EngineProcess engine;
  ASSERT_TRUE(engine.Start(KORVEL_CHESS_PROGRAM, folder));
  for (const char* line : {"xboard", "protover 2", "new", "level 0 0:20 0"}) engine.WriteLine(line);
  // Four games open 1.d4 Nf6 2.c4; three go on 2...e6, one 2...g6; two of those 3.g3 d5.
  for (const auto& [user, reply] :
       {std::pair{"d2d4", "g8f6"}, std::pair{"c2c4", "e7e6"}, std::pair{"g2g3", "d7d5"}}) {
    engine.WriteLine(std::string("usermove ") + user);
    EXPECT_EQ(NextMove(engine), reply) << "after " << user;
  }
  engine.WriteLine("quit");
  EXPECT_EQ(engine.WaitForExit(10s), 0);
  EXPECT_EQ(engine.ReadError(1s), "");
}

// The whole of a real collection of 34,700 games, when it lies beside the source tree: more
// lines than a book holds, cut to the most played, loaded without a complaint and played from.
TEST(PgnBook, KorvelBookTurnsARealCollectionIntoBooks) {
  std::filesystem::path collection;
  for (const char* up : {"/..", "/../.."}) {
    const std::filesystem::path candidate =
        std::string(KORVEL_SOURCE_DIR) + up + "/shared/openings/8moves_v3.pgn";
    if (collection.empty() && std::filesystem::exists(candidate)) collection = candidate;
  }
  if (collection.empty()) GTEST_SKIP() << "no shared 8moves_v3.pgn";
  ScratchDirectory scratch;
  ASSERT_TRUE(scratch.Valid());
  const std::filesystem::path folder = scratch.Path();
  std::string errors;
  ASSERT_TRUE(BuildWithKorvelBook(folder, {collection.string()}, errors)) << errors;
  EXPECT_NE(errors.find("KorvelWhite.bk: read 34700 games, used 34700"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("KorvelWhite.bk: wrote 7998 lines"), std::string::npos) << errors;
  EXPECT_NE(errors.find("KorvelBlack.bk: wrote 7998 lines"), std::string::npos) << errors;

  EngineProcess engine;
  ASSERT_TRUE(engine.Start(KORVEL_CHESS_PROGRAM, folder));
  for (const char* line : {"xboard", "protover 2", "post", "new", "level 0 0:20 0", "go"}) {
    engine.WriteLine(line);
  }
  // The thinking line of a book move names the book's moves.
  bool fromBook = false;
  for (;;) {
    std::optional<std::string> line = engine.ReadLine(30s);
    ASSERT_TRUE(line.has_value());
    if (line->find("(book") != std::string::npos) fromBook = true;
    if (line->rfind("move ", 0) == 0) break;
  }
  EXPECT_TRUE(fromBook);
  engine.WriteLine("quit");
  EXPECT_EQ(engine.WaitForExit(10s), 0);
  EXPECT_EQ(engine.ReadError(1s), "");
}

#endif

}  // namespace
}  // namespace korvel
