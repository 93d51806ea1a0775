// Several lines (MultiPV) and a chosen strength (UCI_LimitStrength, UCI_Elo) through real pipes,
// as an analysis interface or a casual player's interface sets them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/protocol/session.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// One "info depth" line read back: its depth, line number (0 without one) and first move.
struct InfoLine {
  int depth = 0;
  int line = 0;
  std::string firstMove;
};

std::optional<InfoLine> ReadInfo(const std::string& text) {
  static const std::regex form(
      "info depth ([0-9]+)( seldepth [0-9]+)?( multipv ([0-9]+))? score (cp|mate) -?[0-9]+ .* pv "
      "([a-h1-8qrbn]+).*");
  std::smatch match;
  if (!std::regex_match(text, match, form)) return std::nullopt;
  return InfoLine{std::stoi(match[1]), match[4].matched ? std::stoi(match[4]) : 0, match[6]};
}

class UciLinesEngine {
 public:
  bool Start() {
    if (!scratch_.Valid()) return false;
    std::ofstream(scratch_.Path() / "korvelinit.txt") << "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n";
    if (!engine_.Start(KORVEL_CHESS_PROGRAM, scratch_.Path())) return false;
    Send("uci");
    for (;;) {
      std::optional<std::string> line = engine_.ReadLine(10s);
      if (!line) return false;
      if (*line == "uciok") break;
    }
    Send("setoption name OwnBook value false");
    return true;
  }
  void Send(const std::string& line) { engine_.WriteLine(line); }

  // Reads up to "bestmove"; the info lines of the search are kept. Returns the move.
  std::string BestMove(std::chrono::milliseconds timeout = 30s) {
    infos_.clear();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      std::optional<std::string> line = engine_.ReadLine(1s);
      if (!line) continue;
      if (line->rfind("info depth", 0) == 0 && line->find(" currmove ") == std::string::npos) {
        const std::optional<InfoLine> info = ReadInfo(*line);
        EXPECT_TRUE(info.has_value()) << *line;
        if (info) infos_.push_back(*info);
      }
      if (line->rfind("bestmove ", 0) == 0) return line->substr(9, line->find(' ', 9) - 9);
    }
    ADD_FAILURE() << "no bestmove";
    return "";
  }

  // The first moves of lines 1..k of every depth, by depth.
  std::map<int, std::map<int, std::string>> LinesByDepth() const {
    std::map<int, std::map<int, std::string>> lines;
    for (const InfoLine& info : infos_) lines[info.depth][info.line] = info.firstMove;
    return lines;
  }
  const std::vector<InfoLine>& Infos() const { return infos_; }

  std::optional<int> QuitAndWait() {
    Send("quit");
    return engine_.WaitForExit(10s);
  }

 private:
  ScratchDirectory scratch_;
  EngineProcess engine_;
  std::vector<InfoLine> infos_;
};

TEST(UciLinesTest, EachDepthShowsItsBestLinesAndBestmoveIsLineOne) {
  struct Case {
    const char* go;
    int lines;                 // MultiPV
    std::set<std::string> of;  // the moves the lines may start with; empty for any
  } cases[] = {
      {"go depth 7", 3, {}},
      {"go depth 7", 5, {}},
      // The interface's moves: no more lines than moves.
      {"go depth 7 searchmoves g1f3 b1c3", 3, {"g1f3", "b1c3"}},
  };
  UciLinesEngine engine;
  ASSERT_TRUE(engine.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.go) + " with " + std::to_string(c.lines) + " lines");
    engine.Send("setoption name MultiPV value " + std::to_string(c.lines));
    engine.Send("position startpos moves e2e4 e7e5");
    engine.Send(c.go);
    const std::string best = engine.BestMove();
    const auto byDepth = engine.LinesByDepth();
    const int expected = c.of.empty() ? c.lines : int(c.of.size());
    ASSERT_TRUE(byDepth.count(7)) << "no line at depth 7";
    for (const auto& [depth, lines] : byDepth) {
      if (depth < 4) continue;
      SCOPED_TRACE("depth " + std::to_string(depth));
      EXPECT_EQ(int(lines.size()), expected);
      std::set<std::string> moves;
      for (const auto& [number, move] : lines) {
        EXPECT_GE(number, 1);
        EXPECT_LE(number, expected);
        if (!c.of.empty()) {
          EXPECT_TRUE(c.of.count(move)) << move;
        }
        moves.insert(move);
      }
      EXPECT_EQ(int(moves.size()), expected) << "lines share a first move";
    }
    // The move played is the main line's: the last line 1 shown.
    std::string lastLineOne;
    for (const InfoLine& info : engine.Infos()) {
      if (info.line == 1) lastLineOne = info.firstMove;
    }
    EXPECT_EQ(best, lastLineOne);
  }
  // Back at one line the dialogue is as before: no line numbers.
  engine.Send("setoption name MultiPV value 1");
  engine.Send("go depth 6");
  EXPECT_FALSE(engine.BestMove().empty());
  ASSERT_FALSE(engine.Infos().empty());
  for (const InfoLine& info : engine.Infos()) EXPECT_EQ(info.line, 0);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

TEST(UciLinesTest, AnalysisShowsTheLinesUntilStop) {
  UciLinesEngine engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("setoption name MultiPV value 2");
  engine.Send("position startpos moves d2d4 d7d5 c2c4");
  engine.Send("go infinite");
  std::this_thread::sleep_for(500ms);
  engine.Send("stop");
  EXPECT_FALSE(engine.BestMove().empty());
  int second = 0;
  for (const InfoLine& info : engine.Infos()) second += info.line == 2;
  EXPECT_GT(second, 0);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

TEST(UciLinesTest, ALimitedStrengthStillTakesMatesAndRecaptures) {
  struct Case {
    const char* position;
    const char* move;
  } cases[] = {
      // Back-rank mate in one.
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},
      // The opponent has just taken a knight that a pawn takes back.
      {"position fen 6k1/8/5n2/3N4/4P3/8/5PPP/6K1 b - - 0 1 moves f6d5", "e4d5"},
  };
  UciLinesEngine engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("setoption name UCI_LimitStrength value true");
  engine.Send("setoption name UCI_Elo value 1400");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // The choice is random: it must hold every time.
    for (int run = 0; run < 4; ++run) {
      engine.Send(c.position);
      engine.Send("go wtime 5000 btime 5000 winc 50 binc 50");
      EXPECT_EQ(engine.BestMove(), c.move) << "run " << run;
    }
  }
  // The weakest level answers within its clock too.
  engine.Send("setoption name UCI_Elo value 1000");
  engine.Send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");
  engine.Send("go wtime 3000 btime 3000");
  EXPECT_FALSE(engine.BestMove(5s).empty());
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

}  // namespace
}  // namespace korvel
