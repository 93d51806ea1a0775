// A Polyglot book named in the settings file: both programs play their book moves from it in
// xboard and in UCI, a missing one is told on standard error and the own books play, and Debian's
// gnuchess-book serves when it is installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "tests/protocol/programs.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

const std::string Fixture = std::string(KORVEL_SOURCE_DIR) + "/tests/book/polyglot-fixture.bin";
const std::string GnuChessBook = "/usr/share/games/gnuchess/book.bin";
// The fixture's start position: b1c3 of weight 3, b2b3 of weight 1, g1f3 of weight 0 and a
// move that is not legal.
const std::set<std::string> FixtureFirstMoves = {"b1c3", "b2b3"};
const std::set<std::string> GnuChessFirstMoves = {"e2e4", "d2d4", "g1f3", "c2c4", "g2g3",
                                                  "b2b3", "f2f4", "b1c3", "b2b4", "e2e3",
                                                  "d2d3", "g2g4", "a2a3"};

// A folder with the settings, the BOOKFILE line and the shipped books.
void PrepareFolder(const std::filesystem::path& folder, const std::string& bookLine) {
  std::ofstream(folder / "korvelinit.txt") << "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n" << bookLine;
  for (const char* book : {"KorvelWhite.bk", "KorvelBlack.bk"}) {
    std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "data" / book,
                               folder / book);
  }
}

// The first line that starts with the prefix, without it; "" when none comes in time.
std::string NextWith(EngineProcess& engine, const std::string& prefix) {
  for (;;) {
    std::optional<std::string> line = engine.ReadLine(30s);
    if (!line) return "";
    if (line->rfind(prefix, 0) == 0) return line->substr(prefix.size());
  }
}

// The engine's first move with White in xboard, and what it wrote on standard error.
std::string FirstXboardMove(const char* program, const std::string& bookLine, std::string& errors) {
  ScratchDirectory scratch;
  if (!scratch.Valid()) return "no folder";
  PrepareFolder(scratch.Path(), bookLine);
  EngineProcess engine;
  if (!engine.Start(program, scratch.Path())) return "no start";
  for (const char* line : {"xboard", "protover 2", "new", "level 0 0:20 0", "go"}) {
    engine.WriteLine(line);
  }
  const std::string move = NextWith(engine, "move ");
  engine.WriteLine("quit");
  engine.WaitForExit(10s);
  errors = engine.ReadError(1s);
  return move;
}

// The engine's first UCI move; info strings it sent go to infoStrings when given.
std::string FirstUciMove(const char* program, const std::string& bookLine,
                         const std::string& position, const std::string& setoption = "",
                         std::string* infoStrings = nullptr) {
  ScratchDirectory scratch;
  if (!scratch.Valid()) return "no folder";
  PrepareFolder(scratch.Path(), bookLine);
  EngineProcess engine;
  if (!engine.Start(program, scratch.Path())) return "no start";
  engine.WriteLine("uci");
  if (!setoption.empty()) engine.WriteLine(setoption);
  for (const std::string& line :
       {std::string("isready"), position, std::string("go wtime 20000 btime 20000")}) {
    engine.WriteLine(line);
  }
  std::string reply;
  for (;;) {
    std::optional<std::string> line = engine.ReadLine(30s);
    if (!line) break;
    if (infoStrings != nullptr && line->rfind("info string ", 0) == 0) *infoStrings += *line + "\n";
    if (line->rfind("bestmove ", 0) == 0) {
      reply = line->substr(9);
      break;
    }
  }
  engine.WriteLine("quit");
  engine.WaitForExit(10s);
  return reply.substr(0, reply.find(' '));
}

class PolyglotBook : public ::testing::TestWithParam<Program> {};

TEST_P(PolyglotBook, TheSettingsKeyNamesTheBookForXboardAndUci) {
  const std::string bookLine = "BOOKFILE=" + Fixture + "\n";
  std::string errors;
  EXPECT_EQ(FixtureFirstMoves.count(FirstXboardMove(GetParam().path, bookLine, errors)), 1u);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(FixtureFirstMoves.count(FirstUciMove(GetParam().path, bookLine, "position startpos")),
            1u);
}

TEST_P(PolyglotBook, AMissingBookIsToldAndTheOwnBooksPlay) {
  std::string errors;
  const std::string move = FirstXboardMove(GetParam().path, "BOOKFILE=missing.bin\n", errors);
  EXPECT_EQ(std::set<std::string>({"e2e4", "d2d4", "c2c4", "g1f3"}).count(move), 1u) << move;
  EXPECT_EQ(errors, "Polyglot book not found (missing.bin): the engine plays from its own books\n");
}

TEST_P(PolyglotBook, TheUciOptionNamesTheBookAndAMissingOneIsTold) {
  std::string infos;
  const std::string move = FirstUciMove(GetParam().path, "", "position startpos",
                                        "setoption name BookFile value " + Fixture, &infos);
  EXPECT_EQ(FixtureFirstMoves.count(move), 1u) << move;
  infos.clear();
  FirstUciMove(GetParam().path, "", "position startpos",
               "setoption name BookFile value no-such-book.bin", &infos);
  EXPECT_NE(infos.find("no-such-book.bin"), std::string::npos) << infos;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PolyglotBook, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(PolyglotBookOfGnuChess, PlaysItsMovesInXboardAndUci) {
  if (!std::filesystem::exists(GnuChessBook)) GTEST_SKIP() << "no " << GnuChessBook;
  const std::string bookLine = "BOOKFILE=" + GnuChessBook + "\n";
  std::string errors;
  EXPECT_EQ(GnuChessFirstMoves.count(FirstXboardMove(KORVEL_CHESS_PROGRAM, bookLine, errors)), 1u);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(
      GnuChessFirstMoves.count(FirstUciMove(KORVEL_CHESS_PROGRAM, bookLine, "position startpos")),
      1u);
  // With Black after 1.e4 e5 2.Nf3, an answer of the book: Nc6, d6 or Nf6 in its main lines.
  const std::string reply =
      FirstUciMove(KORVEL_CHESS_PROGRAM, bookLine, "position startpos moves e2e4 e7e5 g1f3");
  EXPECT_EQ(std::set<std::string>({"b8c6", "d7d6", "g8f6"}).count(reply), 1u) << reply;
}

}  // namespace
}  // namespace korvel
