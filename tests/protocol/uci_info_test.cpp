// The info lines through real pipes, both programs, as strict readers (match runners, interfaces
// that draw graphs) take them: the figures of every line, the bounds of failed windows, the last
// line before every bestmove, lines that end with the game, and mates the engine already knew.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/uci_engine.h"

namespace korvel {
namespace {

class UciInfoTest : public ::testing::TestWithParam<Program> {};

bool IsScoreLine(const std::string& line) {
  return line.rfind("info depth ", 0) == 0 && line.find(" score ") != std::string::npos &&
         InfoNumber(line, "depth") > 0;
}

std::string BoundOf(const std::string& line) {
  if (line.find(" lowerbound ") != std::string::npos) return "lower";
  if (line.find(" upperbound ") != std::string::npos) return "upper";
  return "";
}

std::string FirstMove(const std::string& pv) { return pv.substr(0, pv.find(' ')); }

// A long search: every score line has its seldepth (never below the depth) and the table's use;
// the root move being searched comes about once a second, a legal move with its number; the
// last line before bestmove has the final figures and the move played.
TEST_P(UciInfoTest, LinesOfALongSearchCarryTheirFigures) {
  const std::string fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  engine.Send("position fen " + fen);
  engine.Send("go movetime 2600");
  const std::vector<std::string> lines = engine.UntilBestMove();
  ASSERT_GE(lines.size(), 2u);
  Referee referee;
  ASSERT_TRUE(referee.SetUp(fen));
  const int legalCount = int(referee.LegalMoves().size());

  int currentMoveLines = 0;
  int lastHashFull = 0;
  long long maxNodes = 0, maxTime = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    if (line.find(" currmove ") != std::string::npos) {
      ++currentMoveLines;
      EXPECT_TRUE(referee.IsLegal(InfoField(line, "currmove")));
      const int number = InfoNumber(line, "currmovenumber");
      EXPECT_TRUE(number >= 1 && number <= legalCount);
      continue;
    }
    if (!IsScoreLine(line)) continue;
    EXPECT_GE(InfoNumber(line, "seldepth"), InfoNumber(line, "depth"));
    lastHashFull = InfoNumber(line, "hashfull");
    EXPECT_TRUE(lastHashFull >= 0 && lastHashFull <= 1000);
    maxNodes = std::max(maxNodes, std::stoll(InfoField(line, "nodes")));
    maxTime = std::max(maxTime, std::stoll(InfoField(line, "time")));
  }
  // At 1 s and 2 s into the search, give or take a poll.
  EXPECT_TRUE(currentMoveLines >= 1 && currentMoveLines <= 3) << currentMoveLines;
  EXPECT_GT(lastHashFull, 0);

  const std::string& last = lines[lines.size() - 2];
  const std::string best = lines.back().substr(9, 4);
  ASSERT_TRUE(IsScoreLine(last)) << last;
  EXPECT_EQ(FirstMove(InfoField(last, "pv")), best);
  EXPECT_EQ(std::stoll(InfoField(last, "nodes")), maxNodes);
  EXPECT_EQ(std::stoll(InfoField(last, "time")), maxTime);
  EXPECT_GE(maxTime, 2000);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// The score of an iteration whose window fails is a bound, on the side where it failed, and the
// depth is then searched again to an exact score; the answer rests on an exact one.
TEST_P(UciInfoTest, ScoresOfFailedWindowsAreBounds) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  engine.Send("position fen 5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1");
  engine.Send("go depth 9");
  std::vector<std::string> lines = engine.UntilBestMove();
  ASSERT_GE(lines.size(), 2u);
  lines.pop_back();
  std::erase_if(lines, [](const std::string& line) { return !IsScoreLine(line); });

  int bounds = 0;
  std::string lastExact;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string bound = BoundOf(line);
    if (bound.empty()) {
      lastExact = line;
      continue;
    }
    SCOPED_TRACE(line);
    ++bounds;
    const int depth = InfoNumber(line, "depth");
    EXPECT_TRUE(std::any_of(lines.begin() + long(i), lines.end(), [&](const std::string& later) {
      return BoundOf(later).empty() && InfoNumber(later, "depth") == depth;
    }));
    // The first failure after an exact score lies beyond it on its side.
    if (!lastExact.empty() && (i == 0 || BoundOf(lines[i - 1]).empty())) {
      const int score = InfoNumber(line, "cp"), before = InfoNumber(lastExact, "cp");
      if (bound == "lower") {
        EXPECT_GT(score, before);
      } else {
        EXPECT_LT(score, before);
      }
    }
  }
  EXPECT_GT(bounds, 0);
  EXPECT_TRUE(BoundOf(lines.back()).empty()) << lines.back();
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// Whatever decides the move, the line right before "bestmove" is an info line with the depth,
// the score and the move played (without a legal move: depth 0 and the game's result).
TEST_P(UciInfoTest, AnInfoLineComesRightBeforeEveryBestMove) {
  struct Case {
    const char* position;
    const char* go;
    const char* last;  // how the last line starts, when not with the move played
  } cases[] = {
      {"position startpos moves e2e4", "go depth 5", ""},
      {"position startpos moves e2e4", "go wtime 60000 btime 60000", ""},  // a book move
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 8", ""},
      {"position startpos moves d2d4", "go movetime 300", ""},
      {"position startpos moves g1f3", "go infinite", ""},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", "go depth 5",
       "info depth 0 score mate 0"},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 5", "info depth 0 score cp 0"},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + " / " + c.go);
    engine.Send(c.position);
    engine.Send(c.go);
    if (std::string(c.go) == "go infinite") {
      engine.Collect(300ms);
      engine.Send("stop");
    }
    const std::vector<std::string> lines = engine.UntilBestMove();
    ASSERT_GE(lines.size(), 2u);
    const std::string& last = lines[lines.size() - 2];
    const std::string best = lines.back().substr(9, lines.back().find(' ', 9) - 9);
    if (*c.last != '\0') {
      EXPECT_EQ(last, c.last);
      EXPECT_EQ(best, "0000");
    } else {
      ASSERT_TRUE(IsScoreLine(last)) << last;
      EXPECT_EQ(FirstMove(InfoField(last, "pv")), best);
    }
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// A line stops at the move after which the game ends by rule: the third repetition (of a game
// whose earlier positions were sent with it) or the hundredth ply without a pawn move or capture
// (counted from the FEN's half-move clock).
TEST_P(UciInfoTest, LinesEndWhereTheGameEndsByRule) {
  struct Case {
    const char* position;
    const char* ending;  // the move that ends the game: every line starting with it ends there
  } cases[] = {
      {"position fen 6nk/8/8/8/8/8/Q7/K7 b - - 0 1 moves g8f6 a1b1 f6g8 b1a1 g8f6 a1b1 f6g8 b1a1",
       "g8f6"},
      {"position fen 8/8/8/4k3/8/8/3QK3/8 w - - 98 80 moves e2e3", "*"},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    engine.Send(c.position);
    engine.Send("go depth 7");
    const std::vector<std::string> lines = engine.UntilBestMove();
    int ending = 0;
    for (const std::string& line : lines) {
      if (!IsScoreLine(line)) continue;
      const std::string pv = InfoField(line, "pv");
      if (std::string(c.ending) != "*" && FirstMove(pv) != c.ending) continue;
      ++ending;
      EXPECT_EQ(pv.find(' '), std::string::npos) << line;
    }
    EXPECT_GT(ending, 0);
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// A mate found in one search and played on, move by move, as a match runner sends the game: the
// next searches take their moves from the table and show the mate one move shorter each time,
// with the rest of the line.
TEST_P(UciInfoTest, AWinTakenFromTheTableShowsTheMateAnnounced) {
  const std::string start =
      "position fen 3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1";
  struct Step {
    const char* moves;
    const char* score;
  } steps[] = {
      {"", "score mate 5 "},
      {" moves d6h2 g1h1", "score mate 4 "},
      {" moves d6h2 g1h1 h2g3 h1g1", "score mate 3 "},
      {" moves d6h2 g1h1 h2g3 h1g1 h4h1 g1h1", "score mate 2 "},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  engine.Send("ucinewgame");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.moves);
    engine.Send(start + step.moves);
    engine.Send("go depth 8");
    const std::vector<std::string> lines = engine.UntilBestMove();
    ASSERT_GE(lines.size(), 2u);
    const std::string& last = lines[lines.size() - 2];
    EXPECT_NE(last.find(step.score), std::string::npos) << last;
    EXPECT_EQ(BoundOf(last), "") << last;
    EXPECT_EQ(FirstMove(InfoField(last, "pv")), lines.back().substr(9, 4));
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciInfoTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
