// "go" after a game collected in force mode, through real pipes, for both programs: whatever the
// game holds (mates it missed, promotions typed without a letter, a long replay on a short clock,
// a mate on the hundredth reversible ply, illegal moves among them) and whatever the time control,
// the engine answers, and its answer is legal in the interface's game.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/random_game.h"
#include "tests/protocol/session.h"

namespace korvel {
namespace {

// The referee's move for a typed one: the promotion letter in capitals, a queen without one.
bool PlayTyped(Referee& referee, std::string move) {
  if (move.size() == 5) move[4] = char(std::toupper(static_cast<unsigned char>(move[4])));
  return referee.Play(move) || (move.size() == 4 && referee.Play(move + "Q"));
}

bool HasMateInOne(const Referee& referee) {
  for (const std::string& move : referee.LegalMoves()) {
    Referee after = referee;
    after.Play(move);
    if (after.LegalMoves().empty() && after.InCheck()) return true;
  }
  return false;
}

class ReplayTest : public ::testing::TestWithParam<Program> {
 protected:
  // The engine without the session's opening lines: every test sends its own.
  void SetUp() override { Restart(); }
  // A fresh engine; the one before must end cleanly.
  void Restart(const std::string& settings = Session::DefaultSettings) {
    if (session) {
      EXPECT_EQ(session->QuitAndWait(), 0);
    }
    session = std::make_unique<Session>();
    referee.Reset();
    ASSERT_TRUE(session->Start(settings, GetParam().path, false));
  }

  // Sends the line; the referee follows the game lines among them and counts the mates in one
  // that the game passes over.
  void Send(const std::string& line) {
    if (line == "new") referee.Reset();
    if (line.rfind("setboard ", 0) == 0) {
      ASSERT_TRUE(referee.SetUp(line.substr(9))) << line;
    }
    if (line.rfind("usermove ", 0) == 0) {
      const bool mateThere = HasMateInOne(referee);
      ASSERT_TRUE(PlayTyped(referee, line.substr(9))) << line;
      if (mateThere && !(referee.LegalMoves().empty() && referee.InCheck())) ++missedMates;
    }
    session->Send(line);
  }
  void SendAll(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Send(line);
  }

  // The engine's answer to "go" or a move: its move, checked and played, after any thinking
  // lines (counted). Any other line fails the test.
  std::string ExpectMove() {
    for (;;) {
      std::optional<std::string> line = session->Next(30s);
      if (!line) {
        ADD_FAILURE() << "no answer";
        return "";
      }
      if (IsThinkingLine(*line)) {
        ++thinkingLines;
        continue;
      }
      if (line->rfind("move ", 0) != 0) {
        ADD_FAILURE() << "expected a move, got: " << *line;
        return "";
      }
      const std::string move = line->substr(5);
      EXPECT_TRUE(referee.Play(move)) << "illegal move from the engine: " << move;
      return move;
    }
  }

  // One more pair: the interface plays a legal move and the engine answers it legally.
  void PlayOnePair() {
    const std::vector<std::string> moves = referee.LegalMoves();
    ASSERT_FALSE(moves.empty());
    Send("usermove " + moves[moves.size() / 2]);
    EXPECT_FALSE(ExpectMove().empty());
  }

  std::unique_ptr<Session> session;
  Referee referee;
  int missedMates = 0;
  int thinkingLines = 0;
};

std::vector<std::string> UserMoves(const std::vector<std::string>& moves) {
  std::vector<std::string> lines;
  for (const std::string& move : moves) lines.push_back("usermove " + move);
  return lines;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The game's own move is replayed for the engine even where the engine's side had a mate in
// one, searched before it in the same pass.
TEST_P(ReplayTest, AForcedReplyIsReplayedWhereTheGameMissedAMate) {
  const std::vector<std::vector<std::string>> transcripts = {
      // White passes over Qxf7#.
      Concat({"new", "level 0 1 0", "easy", "force"},
             Concat(UserMoves({"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "b1c3", "a7a6"}),
                    {"time 6000", "otim 6000", "go"})),
      // From a set-up position with Black to move: White passes over a mate after Kf8.
      Concat({"force", "setboard 6n1/4Rk2/1N1P4/7p/pB6/2P2rP1/2K1P3/7B b - - 3 55"},
             Concat(UserMoves({"f7f8", "b4a3", "f3d3"}), {"level 0 1 0", "time 6000", "go"})),
  };
  for (const std::vector<std::string>& lines : transcripts) {
    SCOPED_TRACE(lines[1]);
    Restart();
    SendAll(lines);
    ASSERT_GT(missedMates, 0) << "the game must pass over a mate in one";
    ASSERT_TRUE(referee.WhiteToMove());
    ASSERT_FALSE(ExpectMove().empty());
    missedMates = 0;
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// A long random game with missed mates, handed over three times, the engine taking White, then
// Black, then White: each time it answers legally, and the game goes on in force mode from its
// move.
TEST_P(ReplayTest, ALongGameHandedOverAtSeveralPoints) {
  SendAll({"new", "level 0 1 0", "easy", "force"});
  RandomMover mover(1414);
  RandomGameFigures figures;
  int plies = 0;
  for (int handOverAt : {70, 151, 230}) {
    while (plies < handOverAt) {
      std::optional<RandomPly> ply = mover.Pick(referee, figures);
      ASSERT_TRUE(ply) << "the random game ended at ply " << plies;
      Send("usermove " + ply->sent);
      ++plies;
    }
    SendAll({"time 1000", "otim 1000", "go"});
    ASSERT_FALSE(ExpectMove().empty()) << "at ply " << plies;
    ++plies;
    Send("force");
  }
  EXPECT_GT(figures.missedMates, 0);
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// A promotion collected without its letter is a queen, for the engine's own replayed move as
// for the opponent's; under-promotions keep their piece.
TEST_P(ReplayTest, PromotionsCollectedInForceMode) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
  } cases[] = {
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", {"e7e8", "a2a3"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", {"e7e8q", "a2a3"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", {"e7e8r", "a2a3"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", {"e7e8n", "a2a3"}},
      {"4k3/8/8/8/8/8/K3p3/8 b - - 0 1", {"e2e1", "a2a3"}},
      {"4k3/8/8/8/8/8/K3p3/8 b - - 0 1", {"e2e1b", "a2a3"}},
      // The opponent's bare promotion, then the engine's: both replayed, then one more move.
      {"8/4P3/8/8/8/8/k3p3/7K w - - 0 1", {"e7e8", "e2e1", "h1h2", "a2b2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen + (" " + c.moves[0]));
    Restart();
    SendAll(Concat({"new", "level 0 0:20 0", "force", std::string("setboard ") + c.fen},
                   UserMoves(c.moves)));
    SendAll({"time 2000", "go"});
    ASSERT_FALSE(ExpectMove().empty());
    PlayOnePair();
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// The engine's clock for its move runs from "go", the replay of the game included: the console
// log gives the replay's time, and every thinking line after it shows at least as much. The
// search goes to depth 5 ("/H=5"), so that it sends thinking lines however slow the build.
TEST_P(ReplayTest, TheMoveCountsFromGo) {
  Restart("HASH=1\nQUIT=0\nKIBS=0\nCLOG=1\n");
  SendAll({"new", "/H=5", "force"});
  RandomMover mover(2424);
  RandomGameFigures figures;
  for (int ply = 0; ply < 240; ++ply) {
    std::optional<RandomPly> next = mover.Pick(referee, figures);
    ASSERT_TRUE(next) << "the random game ended at ply " << ply;
    Send("usermove " + next->sent);
  }
  SendAll({"time 6000", "otim 6000", "go"});
  ASSERT_FALSE(ExpectMove().empty());
  ASSERT_GT(thinkingLines, 0);
  ASSERT_EQ(session->QuitAndWait(), 0);

  std::ifstream log(session->Folder() / "conlogbestand.txt");
  std::string line;
  double replaySeconds = -1;
  int thinkingAfterReplay = 0;
  while (std::getline(log, line)) {
    if (line.rfind("tfb ", 0) == 0) replaySeconds = std::stod(line.substr(4));
    if (replaySeconds < 0 || line.rfind("uit: ", 0) != 0 || !IsThinkingLine(line.substr(5))) {
      continue;
    }
    std::istringstream fields(line.substr(5));
    int depth = 0, score = 0, centiseconds = 0;
    fields >> depth >> score >> centiseconds;
    EXPECT_GE(centiseconds, std::lround(replaySeconds * 100)) << line;
    ++thinkingAfterReplay;
  }
  EXPECT_GE(replaySeconds, 0) << "no replay time in the log";
  EXPECT_GT(thinkingAfterReplay, 0);
}

// Colours and ranks swapped: the same game seen from the other side.
std::string MirrorFen(const std::string& fen) {
  const std::string board = fen.substr(0, fen.find(' '));
  std::vector<std::string> ranks;
  for (std::size_t start = 0, end; start <= board.size(); start = end + 1) {
    end = board.find('/', start);
    if (end == std::string::npos) end = board.size();
    ranks.push_back(board.substr(start, end - start));
  }
  std::string mirrored;
  for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
    for (char c : *rank) {
      mirrored += std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c))
                                                              : char(std::toupper(c));
    }
    mirrored += '/';
  }
  mirrored.pop_back();
  const bool white = fen.find(" w ") != std::string::npos;
  return mirrored + (white ? " b - - 0 1" : " w - - 0 1");
}

std::string MirrorMove(std::string move) {
  move[1] = char('1' + '8' - move[1]);
  move[3] = char('1' + '8' - move[3]);
  return move;
}

// A walk of 99 reversible plies from the position below, no position three times, after which
// White mates with Re8: White moves king and knight off the e-file and the eighth rank without
// check or capture, Black moves only its knight on the a to c files, away from c7.
constexpr const char* BackRankFen = "1n5k/6pp/8/8/8/8/1K6/4R1N1 b - - 0 1";

std::vector<std::string> BackRankWalk() {
  Referee board;
  EXPECT_TRUE(board.SetUp(BackRankFen));
  std::map<std::string, int> seen;
  std::mt19937 random(99);
  std::vector<std::string> plies;
  auto key = [](const Referee& r) {
    return std::string(reinterpret_cast<const char*>(r.Board().Board), 120) +
           (r.WhiteToMove() ? "w" : "b");
  };
  while (plies.size() < 99) {
    std::vector<std::string> best;
    int fewest = 3;
    for (const std::string& move : board.LegalMoves()) {
      const int from = (move[0] - 'a' + 1) + 10 * (move[1] - '0' + 1);
      const int to = (move[2] - 'a' + 1) + 10 * (move[3] - '0' + 1);
      const PieceCode piece = board.Board().Board[from];
      if (board.Board().Board[to] != Empty || piece == WhiteRook) continue;
      if (board.WhiteToMove() ? (move[2] == 'e' || move[3] == '8')
                              : (piece != BlackKnight || move[2] > 'c' || move.substr(2) == "c7")) {
        continue;
      }
      Referee after = board;
      after.Play(move);
      if (after.InCheck() || after.LegalMoves().empty()) continue;
      const int count = seen[key(after)];
      if (count < fewest) {
        fewest = count;
        best.clear();
      }
      if (count == fewest) best.push_back(move);
    }
    if (best.empty()) break;
    const std::string move =
        best[std::uniform_int_distribution<std::size_t>(0, best.size() - 1)(random)];
    board.Play(move);
    ++seen[key(board)];
    plies.push_back(move);
  }
  Referee mated = board;
  EXPECT_TRUE(mated.Play("e1e8") && mated.LegalMoves().empty() && mated.InCheck());
  return plies;
}

// The engine's hundredth reversible ply mates: it announces the mate, not the fifty-move draw.
TEST_P(ReplayTest, AMateOnTheHundredthReversiblePlyIsAMate) {
  const std::vector<std::string> walk = BackRankWalk();
  ASSERT_EQ(walk.size(), 99u);
  for (bool engineWhite : {true, false}) {
    SCOPED_TRACE(engineWhite ? "engine White" : "engine Black");
    std::vector<std::string> plies = walk;
    std::string fen = BackRankFen;
    if (!engineWhite) {
      fen = MirrorFen(fen);
      for (std::string& ply : plies) ply = MirrorMove(ply);
    }
    SendAll(Concat({"new", "level 0 1 0", "easy", "force", "setboard " + fen}, UserMoves(plies)));
    SendAll({"time 3000", "otim 3000", "go"});
    ASSERT_FALSE(ExpectMove().empty());
    ASSERT_TRUE(referee.LegalMoves().empty() && referee.InCheck()) << "not a mate";
    std::optional<std::string> claim = session->NextAnswer();
    ASSERT_TRUE(claim);
    EXPECT_EQ(*claim, engineWhite ? "1-0 {White mates}" : "0-1 {Black mates}");
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// A time control of negative numbers is no time control: the clock reported afterwards is
// planned as usual, and the engine thinks deeper than its first pass.
TEST_P(ReplayTest, ANegativeTimeControlFallsBack) {
  for (const char* level : {"level -5 -5 -5", "level 0 5 -3", "level 0 -1 -10"}) {
    SCOPED_TRACE(level);
    thinkingLines = 0;
    SendAll({"new", level, "easy", "time 3000", "otim 3000", "usermove e2e4"});
    ASSERT_FALSE(ExpectMove().empty());
    EXPECT_GT(thinkingLines, 0);
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// In force mode a move that is illegal in the game, or out of turn, is answered "Illegal move"
// as it comes and is left out: "go" then plays the game as it stood without it (the engine used
// to collect it, refuse it at "go" and never move), and the game goes on from there.
TEST_P(ReplayTest, AnIllegalMoveInForceModeIsRefusedAndGoStillMoves) {
  struct Case {
    std::vector<std::string> moves;
    std::vector<std::string> refused;  // the moves the referee does not play
  } cases[] = {
      {{"e2e4", "e7e5", "e2e5"}, {"E2E5"}},
      {{"e2e5"}, {"E2E5"}},                                  // the first move
      {{"e2e4", "d2d4"}, {"D2D4"}},                          // White again: out of turn
      {{"e2e4", "e7e5", "e4e5", "d7d6"}, {"E4E5", "D7D6"}},  // and the move after it
      {{"e2e4", "e7e4", "g1f3", "d7d6"}, {"E7E4", "G1F3"}},  // d7d6 is Black's answer then
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves.back());
    SendAll({"new", "level 0 0:20 0", "easy", "force"});
    for (const std::string& move : c.moves) {
      if (referee.IsLegal(move)) {
        Send("usermove " + move);
      } else {
        session->Send("usermove " + move);
      }
    }
    Send("go");
    for (const std::string& refused : c.refused) {
      const std::optional<std::string> answer = session->NextAnswer();
      ASSERT_TRUE(answer);
      EXPECT_EQ(*answer, "Illegal move: " + refused);
    }
    ASSERT_FALSE(ExpectMove().empty());
    PlayOnePair();
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ReplayTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
