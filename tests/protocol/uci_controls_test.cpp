// The controls testers and interface authors use, through real pipes with both programs: the move
// overhead (UCI option and settings key), the limits of "go depth" and "go nodes", and the debug
// commands "go perft", "d", "eval" and "flip".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/session.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// Out of the books, with a first pass of a few thousand nodes.
constexpr const char* Middlegame =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";

// A UCI session that collects whole answers: everything a command sends up to a closing line.
class UciDialogue {
 public:
  bool Start(const char* program, const std::string& settings = "HASH=1\n") {
    if (!scratch_.Valid()) return false;
    std::ofstream(scratch_.Path() / "korvelinit.txt") << settings;
    if (!engine_.Start(program, scratch_.Path())) return false;
    Send("uci");
    if (Until("uciok").empty()) return false;
    Send("setoption name OwnBook value false");
    return true;
  }

  void Send(const std::string& line) { engine_.WriteLine(line); }

  // The lines up to the first that starts with the prefix, that one included; empty when it did
  // not come in time.
  std::vector<std::string> Until(const std::string& prefix,
                                 std::chrono::milliseconds timeout = 60s) {
    std::vector<std::string> lines;
    for (;;) {
      std::optional<std::string> line = engine_.ReadLine(timeout);
      if (!line) return {};
      lines.push_back(*line);
      if (line->rfind(prefix, 0) == 0) return lines;
    }
  }

  // What a command between searches sends: the lines before the "readyok" that follows it.
  std::vector<std::string> Answer(const std::string& command) {
    Send(command);
    Send("isready");
    std::vector<std::string> lines = Until("readyok");
    EXPECT_FALSE(lines.empty()) << command << ": no readyok";
    if (!lines.empty()) lines.pop_back();
    return lines;
  }

  // The lines of a search up to its bestmove, that one included.
  std::vector<std::string> Search(const std::string& go) {
    Send(go);
    std::vector<std::string> lines = Until("bestmove");
    EXPECT_FALSE(lines.empty()) << go << ": no bestmove";
    return lines;
  }

  std::optional<int> QuitAndWait() {
    Send("quit");
    return engine_.WaitForExit(10s);
  }

 private:
  ScratchDirectory scratch_;
  EngineProcess engine_;
};

// The value after a word of an info line ("depth", "nodes"), or -1.
long long InfoValue(const std::string& line, const std::string& word) {
  const std::regex pattern(" " + word + " ([0-9]+)");
  std::smatch match;
  if (!std::regex_search(line, match, pattern)) return -1;
  return std::stoll(match[1]);
}

long long Deepest(const std::vector<std::string>& lines) {
  long long depth = -1;
  for (const std::string& line : lines) depth = std::max(depth, InfoValue(line, "depth"));
  return depth;
}

// A search's lines without what the clock decides (speed and time), which differ run by run.
// The lines of a search without what the clock decides: the times, the speed and the
// once-a-second "currmove" lines.
std::vector<std::string> WithoutTimes(const std::vector<std::string>& lines) {
  const std::regex timed(" (nps|time) [0-9]+");
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.find(" currmove ") != std::string::npos) continue;
    kept.push_back(std::regex_replace(line, timed, ""));
  }
  return kept;
}

std::string Find(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

class UciControlsTest : public ::testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciControlsTest, ::testing::ValuesIn(Programs),
                         [](const auto& test) { return std::string(test.param.name); });

// With 10 s on the clock an overhead of 9.9 s leaves the plan nothing past the first pass; none
// leaves it a third of a second. The option line shows the value set; a value outside 0..10000 is
// refused and changes nothing.
TEST_P(UciControlsTest, MoveOverheadIsTheMarginBelowTheClock) {
  UciDialogue uci;
  ASSERT_TRUE(uci.Start(GetParam().path));
  uci.Send("position fen " + std::string(Middlegame));
  uci.Send("setoption name Move Overhead value 9900");
  EXPECT_EQ(Deepest(uci.Search("go wtime 10000 btime 10000")), 3);
  uci.Send("setoption name Move Overhead value 0");
  EXPECT_GT(Deepest(uci.Search("go wtime 10000 btime 10000")), 4);

  const std::vector<std::string> refused = uci.Answer("setoption name Move Overhead value 10001");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("info string", 0), 0u) << refused[0];
  uci.Send("setoption name Move Overhead value 75");
  EXPECT_EQ(Find(uci.Answer("uci"), "option name Move Overhead"),
            "option name Move Overhead type spin default 75 min 0 max 10000");
  EXPECT_EQ(uci.QuitAndWait(), 0);
}

// The settings key sets the same margin for an xboard game: 10 s reported, less the 0.3 s the
// engine takes off every report, leave nothing past the first pass with MOVEOVERHEAD=9700.
TEST_P(UciControlsTest, MoveOverheadSettingKeyServesXboardGames) {
  struct Case {
    const char* settings;
    bool deeperThanFirstPass;
  } cases[] = {{"HASH=1\nMOVEOVERHEAD=9700\n", false}, {"HASH=1\nMOVE OVERHEAD = 0\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Session session;
    ASSERT_TRUE(session.Start(c.settings, GetParam().path));
    session.Send("post");
    session.Send("setboard " + std::string(Middlegame));
    session.Send("time 1000");
    session.Send("otim 1000");
    session.Send("go");
    int deepest = 0;
    for (;;) {
      std::optional<std::string> line = session.Next(30s);
      ASSERT_TRUE(line) << "no move";
      if (line->rfind("move ", 0) == 0) break;
      if (IsThinkingLine(*line)) deepest = std::max(deepest, std::stoi(*line));
    }
    EXPECT_EQ(deepest > 3, c.deeperThanFirstPass) << "deepest " << deepest;
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// "go nodes N" stops within a few hundred nodes of N: no info line shows more, and the same limit
// gives the same search again. The first pass scores every root move whatever the limit, so a
// limit inside it answers from the first pass, as "go depth" below its depth 3 does.
TEST_P(UciControlsTest, NodeAndDepthLimitsStopWhereTheySay) {
  UciDialogue uci;
  ASSERT_TRUE(uci.Start(GetParam().path));
  uci.Send("position fen " + std::string(Middlegame));
  for (long long limit : {20000, 50000, 120000, 300000}) {
    SCOPED_TRACE(limit);
    uci.Send("ucinewgame");
    uci.Send("position fen " + std::string(Middlegame));
    const std::vector<std::string> lines = uci.Search("go nodes " + std::to_string(limit));
    long long most = 0;
    for (const std::string& line : lines) most = std::max(most, InfoValue(line, "nodes"));
    EXPECT_GT(most, 0);
    EXPECT_LE(most, limit + 200);
    uci.Send("ucinewgame");
    uci.Send("position fen " + std::string(Middlegame));
    EXPECT_EQ(WithoutTimes(uci.Search("go nodes " + std::to_string(limit))), WithoutTimes(lines));
  }
  // Below depth 3, and with a limit inside the first pass, the first pass's move and line.
  auto search = [&uci](const std::string& go) {
    uci.Send("ucinewgame");
    uci.Send("position fen " + std::string(Middlegame));
    return uci.Search(go);
  };
  const std::vector<std::string> firstPass = search("go depth 3");
  ASSERT_EQ(firstPass.size(), 2u);
  EXPECT_EQ(InfoValue(firstPass[0], "depth"), 3);
  for (const char* go : {"go depth 1", "go depth 2"}) {
    SCOPED_TRACE(go);
    EXPECT_EQ(WithoutTimes(search(go)), WithoutTimes(firstPass));
  }
  const std::vector<std::string> tiny = search("go nodes 10");
  EXPECT_EQ(tiny.back(), firstPass.back());
  EXPECT_LE(InfoValue(tiny.front(), "nodes"), InfoValue(firstPass[0], "nodes") + 200);
  for (int depth : {5, 6}) EXPECT_EQ(Deepest(search("go depth " + std::to_string(depth))), depth);
  EXPECT_EQ(uci.QuitAndWait(), 0);
}

// "go perft N": one "move: count" line per legal move, then the total; no search, no bestmove.
TEST_P(UciControlsTest, GoPerftCountsEachRootMove) {
  struct Case {
    std::string position;
    int depth;
    std::size_t moves;
    const char* total;
    const char* someLine;
  } cases[] = {
      {"startpos", 3, 20, "8902", "e2e4: 600"},
      {"startpos moves e2e4", 1, 20, "20", "b8c6: 1"},
      {std::string("fen ") + Kiwipete, 2, 48, "2039", "e1g1: 43"},
      // The en-passant capture and both promotions of the side to move, Black here.
      {"fen 8/8/8/8/k2Pp3/8/6p1/4K2R b K d3 0 1", 1, 15, "15", "e4d3: 1"},
      {"fen 8/8/8/8/k2Pp3/8/6p1/4K2R b K d3 0 1", 3, 15, "1683", "g2h1q: 66"},
  };
  UciDialogue uci;
  ASSERT_TRUE(uci.Start(GetParam().path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    uci.Send("position " + c.position);
    const std::vector<std::string> lines = uci.Answer("go perft " + std::to_string(c.depth));
    ASSERT_EQ(lines.size(), c.moves + 1);
    EXPECT_EQ(lines.back(), std::string("Nodes searched: ") + c.total);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.someLine), lines.end()) << c.someLine;
  }
  for (const char* bad : {"go perft", "go perft 0", "go perft -1", "go perft 99", "go perft x"}) {
    SCOPED_TRACE(bad);
    const std::vector<std::string> lines = uci.Answer(bad);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info string", 0), 0u) << lines[0];
  }
  EXPECT_EQ(uci.QuitAndWait(), 0);
}

// "d": the board, the FEN of the position the moves reached (en passant only where it can be
// taken, the counters carried along) and the keys; a position reached by moves has the keys of
// its FEN.
TEST_P(UciControlsTest, BoardShowsTheFenAndKeys) {
  struct Case {
    std::string position;
    const char* fen;
  } cases[] = {
      {"startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"startpos moves e2e4 d7d5 e4e5 f7f5 g1f3 g8f6",
       "rnbqkb1r/ppp1p1pp/5n2/3pPp2/8/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 4"},
      {"startpos moves e2e4 d7d5 e4e5 f7f5",
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
      {"fen r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30 moves e8c8 a1b1",
       "2kr3r/8/8/8/8/8/8/1R2K2R b K - 9 31"},
      {std::string("fen ") + Kiwipete, Kiwipete},
  };
  UciDialogue uci;
  ASSERT_TRUE(uci.Start(GetParam().path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::vector<std::string> byMoves = uci.Answer("position " + c.position + "\nd");
    EXPECT_EQ(Find(byMoves, "Fen: "), std::string("Fen: ") + c.fen);
    ASSERT_TRUE(std::regex_match(Find(byMoves, "Key: "), std::regex("Key: [0-9A-F]{16}")));
    const std::vector<std::string> byFen = uci.Answer(std::string("position fen ") + c.fen + "\nd");
    EXPECT_EQ(byFen, byMoves);
  }
  const std::vector<std::string> start = uci.Answer("position startpos\nd");
  EXPECT_EQ(Find(start, "Polyglot key: "), "Polyglot key: 463B96181691FC9C");
  EXPECT_EQ(Find(start, " | r | n | b | q | k | b | n | r |"),
            " | r | n | b | q | k | b | n | r | 8");
  EXPECT_EQ(start.size(), 17u + 4u);  // the board's 17 lines and the labels, the FEN, two keys
  EXPECT_EQ(uci.QuitAndWait(), 0);
}

// "eval" prints the evaluation tool's fields; the position and its colour-flipped twin (the
// same board from the side to move) evaluate alike, and "flip" twice is the position again.
TEST_P(UciControlsTest, EvalAndFlip) {
  UciDialogue uci;
  ASSERT_TRUE(uci.Start(GetParam().path));
  // A lone passer that the king stops, worked out by hand in the evaluation tool's test.
  uci.Send("position fen 8/4k3/8/4P3/3K4/8/8/8 w - - 0 1");
  const std::vector<std::string> fields = uci.Answer("eval");
  const std::vector<std::string> expected = {
      "PieceSquareScore 0", "PositionalScore 32", "PawnThreatScore 0", "PawnStructureScore -4",
      "DoubledPawnScore 0", "PassedPawnScore 51", "EscortedPassers 0", "KingPlaceWhite 28",
      "KingPlaceBlack 12",  "KingDangerWhite 0",  "KingDangerBlack 0", "WeightedSum 99",
      "MaterialWhite 95",   "MaterialBlack 0",    "Score 541"};
  EXPECT_EQ(fields, expected);

  const std::vector<std::string> flipped = uci.Answer("flip\nd");
  EXPECT_EQ(Find(flipped, "Fen: "), "Fen: 8/8/8/3k4/4p3/8/4K3/8 b - - 0 1");
  EXPECT_EQ(uci.Answer("eval"), expected);

  uci.Send(
      "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq - 3 12 "
      "moves a2a4");
  const std::string before = Find(uci.Answer("d"), "Fen: ");
  EXPECT_EQ(before, "Fen: r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b Kq a3 0 12");
  const std::vector<std::string> once = uci.Answer("flip\nd");
  EXPECT_EQ(Find(once, "Fen: "),
            "Fen: r3k2r/1ppbbppp/2n2q1P/pP2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R w Qk a6 0 12");
  const std::vector<std::string> evalFlipped = uci.Answer("eval");
  EXPECT_EQ(Find(uci.Answer("flip\nd"), "Fen: "), before);
  EXPECT_EQ(uci.Answer("eval"), evalFlipped);
  EXPECT_EQ(uci.QuitAndWait(), 0);
}

// The debug commands leave the game and the next search as they were: the same search after
// them as without them.
TEST_P(UciControlsTest, DebugCommandsChangeNoSearch) {
  UciDialogue uci;
  ASSERT_TRUE(uci.Start(GetParam().path));
  const std::string position = std::string("position fen ") + Kiwipete + " moves e1g1 a8b8";
  uci.Send("ucinewgame");
  uci.Send(position);
  const std::vector<std::string> plain = WithoutTimes(uci.Search("go depth 6"));
  uci.Send("ucinewgame");
  uci.Answer("position startpos\neval\n" + position + "\neval\nd\ngo perft 2");
  EXPECT_EQ(WithoutTimes(uci.Search("go depth 6")), plain);
  EXPECT_EQ(uci.QuitAndWait(), 0);
}

}  // namespace
}  // namespace korvel
