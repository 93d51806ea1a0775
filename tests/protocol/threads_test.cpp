// Searches with several threads through the real program, as an interface runs them: the
// settings key gives the WinBoard user his threads, and each search, however it ends (its time,
// a move now, pondering, a new game in the middle), answers with a legal move and never hangs.
#include <string>
#include <thread>

#include "tests/protocol/session.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

std::string SettingsWithThreads(int threads) {
  return "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\nTHREADS=" + std::to_string(threads) + "\n";
}

TEST(ThreadsSmokeTest, GamesWithTwoAndFourThreadsGetLegalMoves) {
  for (int threads : {2, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    Session session;
    ASSERT_TRUE(session.Start(SettingsWithThreads(threads)));
    Referee referee;
    session.Send("level 0 0:03 0.1");
    session.Send("post");
    // The engine plays both sides for a few moves ("go" takes the side to move), each search
    // on its clock.
    for (int move = 0; move < 12; ++move) {
      session.Send("go");
      ASSERT_FALSE(session.ExpectMove(referee).empty());
    }
    // "?" asks for the move at once; "new" in the middle of a search drops it.
    session.Send("level 0 5 0");
    session.Send("go");
    std::this_thread::sleep_for(200ms);
    session.Send("?");
    session.ExpectMove(referee, 5s);
    session.Send("new");
    session.Send("go");
    std::this_thread::sleep_for(100ms);
    session.Send("new");
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

TEST(ThreadsSmokeTest, PonderingWithFourThreads) {
  Session session;
  ASSERT_TRUE(session.Start(SettingsWithThreads(4)));
  Referee referee;
  session.Send("hard");
  session.Send("level 0 0:05 0");
  session.Send("usermove e2e4");
  ASSERT_TRUE(referee.Play("e2e4"));
  ASSERT_FALSE(session.ExpectMove(referee).empty());
  // Whatever the engine predicted, a reply comes: a hit or a miss of its pondering.
  for (const char* reply : {"g1f3", "b1c3"}) {
    if (!referee.IsLegal(reply)) continue;
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(referee.Play(reply));
    session.Send(std::string("usermove ") + reply);
    ASSERT_FALSE(session.ExpectMove(referee).empty());
  }
  EXPECT_EQ(session.QuitAndWait(), 0);
}

}  // namespace
}  // namespace korvel
