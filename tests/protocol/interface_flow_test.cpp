// What real interfaces send: the xboard 4.9 sequences for both colours, pondering with hits and
// misses, and "?" during a search. (The other stop commands during a search are odd-flow tests.)
#include <string>
#include <thread>

#include "tests/protocol/session.h"

namespace korvel {
namespace {

using Clock = std::chrono::steady_clock;

// A first move that takes many seconds on a ten-second clock loses the game on time; the bound
// is far above what the planned time allows, so that a busy machine does not fail the test.
constexpr auto QuickMove = 5s;

TEST(InterfaceFlowTest, Xboard49EngineAsWhite) {
  Session session;
  ASSERT_TRUE(session.Start(Session::DefaultSettings, KORVEL_CHESS_PROGRAM, false));
  Referee referee;
  for (const char* line : {"new", "random", "level 0 0:10 0.1", "post", "hard", "easy", "force",
                           "computer", "black", "time 1000", "otim 1000", "white"}) {
    session.Send(line);
  }
  auto start = Clock::now();
  session.Send("go");
  session.ExpectMove(referee, 20s);
  EXPECT_LT(Clock::now() - start, QuickMove);

  const std::string answer = referee.LegalMoves().front();
  ASSERT_TRUE(referee.Play(answer));
  start = Clock::now();
  for (const std::string& line :
       {std::string("time 922"), std::string("otim 1002"), "usermove " + answer}) {
    session.Send(line);
  }
  session.ExpectMove(referee, 20s);
  EXPECT_LT(Clock::now() - start, QuickMove);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

TEST(InterfaceFlowTest, Xboard49EngineAsBlack) {
  Session session;
  ASSERT_TRUE(session.Start(Session::DefaultSettings, KORVEL_CHESS_PROGRAM, false));
  Referee referee;
  for (const char* line : {"new", "random", "level 0 0:10 0.1", "post", "hard", "easy", "force",
                           "computer", "time 922", "otim 1002", "usermove d2d4", "black"}) {
    session.Send(line);
  }
  ASSERT_TRUE(referee.Play("d2d4"));
  const auto start = Clock::now();
  session.Send("go");
  session.ExpectMove(referee, 20s);
  EXPECT_LT(Clock::now() - start, QuickMove);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

class PonderSession : public ::testing::Test {
 protected:
  // The engine answers e2e4 and ponders; returns the move it expects (in protocol notation).
  std::string StartPondering() {
    if (!session.Start()) return "";
    session.Send("hard");
    session.Send("level 0 1 0");
    session.Send("usermove e2e4");
    if (!referee.Play("e2e4")) return "";
    if (session.ExpectMove(referee).empty()) return "";
    for (;;) {
      std::optional<std::string> line = session.Next(20s);
      if (!line) return "";
      const std::size_t open = line->find("[ ");
      const std::size_t close = line->find(" ]");
      if (open == std::string::npos || close == std::string::npos) continue;
      std::string predicted;
      for (char c : line->substr(open + 2, close - open - 2)) {
        if (c != '-' && c != 'x') predicted.push_back(c);
      }
      return predicted;
    }
  }

  Session session;
  Referee referee;
};

TEST_F(PonderSession, AHitIsAnsweredWithALegalMove) {
  const std::string predicted = StartPondering();
  ASSERT_TRUE(referee.IsLegal(predicted)) << predicted;
  ASSERT_TRUE(referee.Play(predicted));
  session.Send("time 5000");
  session.Send("usermove " + predicted);
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

TEST_F(PonderSession, AMissIsSearchedAfresh) {
  const std::string predicted = StartPondering();
  ASSERT_FALSE(predicted.empty());
  std::string other;
  for (const std::string& move : referee.LegalMoves()) {
    if (move != predicted) other = move;
  }
  ASSERT_TRUE(referee.Play(other));
  session.Send("usermove " + other);
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

TEST_F(PonderSession, NewDuringPonderingStartsANewGameWithoutAMove) {
  ASSERT_FALSE(StartPondering().empty());
  session.Send("new");
  session.ExpectSilence(500ms);
  referee.Reset();
  session.Send("easy");
  session.Send("usermove d2d4");
  ASSERT_TRUE(referee.Play("d2d4"));
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// A long think: one move to make in an hour.
void StartLongSearch(Session& session) {
  session.Send("level 1 60 0");
  session.Send("go");
  std::this_thread::sleep_for(1s);
}

// "?" during an hour's search: the move comes at once. (That "?" outside a search is ignored,
// and what a move-now search leaves, are checked in-process.)
TEST(InterfaceFlowTest, QuestionMarkMakesTheEngineMoveNow) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  StartLongSearch(session);
  session.Send("?");
  session.ExpectMove(referee, 10s);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

TEST(InterfaceFlowTest, AGameOfSeveralMovesStaysLegal) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  session.Send("level 0 1 0");
  for (int ply = 0; ply < 8; ++ply) {
    const std::vector<std::string> moves = referee.LegalMoves();
    ASSERT_FALSE(moves.empty());
    const std::string move = moves[moves.size() / 2];
    ASSERT_TRUE(referee.Play(move));
    session.Send("time 6000");
    session.Send("usermove " + move);
    if (session.ExpectMove(referee).empty()) break;
  }
  EXPECT_EQ(session.QuitAndWait(), 0);
}

}  // namespace
}  // namespace korvel
