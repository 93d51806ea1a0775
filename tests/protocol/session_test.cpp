// The protocol dialogue through real pipes: the handshake, the end of the process in every state,
// odd input, an illegal move, results, take-backs and promotions, each once end to end.
#include "tests/protocol/session.h"

#include <cctype>
#include <thread>

namespace korvel {
namespace {

TEST(SessionTest, HandshakeSendsExactlyTheTenFeatureLines) {
  struct Case {
    const char* program;
    const char* settings;
    const char* name;
    const char* reuse;
  } cases[] = {
      {KORVEL_CHESS_PROGRAM, Session::DefaultSettings, "KorvelChess 070603", "reuse=1"},
      {FAST_KORVEL_PROGRAM, Session::DefaultSettings, "KorvelChess 070525", "reuse=1"},
      {KORVEL_CHESS_PROGRAM, "HASH=1\nQUIT=1\n", "KorvelChess 070603", "reuse=0"},
  };
  for (const Case& c : cases) {
    Session session;
    ASSERT_TRUE(session.Start(c.settings, c.program));
    const std::vector<std::string> expected = {
        "feature done=0",
        std::string("feature myname=\"") + c.name + "\"",
        "feature san=0",
        "feature usermove=1",
        "feature analyze=0",
        "feature setboard=1",
        std::string("feature ") + c.reuse,
        "feature sigterm=0",
        "feature sigint=0",
        "feature done=1",
    };
    EXPECT_EQ(session.Features(), expected);
    // The interface's answers to the features are taken in silently.
    session.Send("accepted done");
    session.Send("rejected analyze");
    session.ExpectSilence(200ms);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// "quit" and the end of input end the process in every state: right after the handshake, after
// "setboard", while it waits for the opponent and during the engine's search. (While it
// ponders, which takes waiting for the ponder search, has its own test.)
TEST(SessionTest, QuitAndEndOfInputEndTheProcessInEveryState) {
  const std::vector<std::vector<std::string>> states = {
      {},
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      {"force", "usermove e2e4"},
      {"level 1 60 0", "go"},  // a long search of its own
  };
  for (bool endOfInput : {false, true}) {
    for (const std::vector<std::string>& state : states) {
      Session session;
      ASSERT_TRUE(session.Start());
      for (const std::string& line : state) session.Send(line);
      std::this_thread::sleep_for(500ms);
      const std::optional<int> code = session.EndAndWait(endOfInput);
      EXPECT_EQ(code, 0) << (endOfInput ? "end of input" : "quit") << " after "
                         << (state.empty() ? "handshake" : state.back());
    }
  }
}

TEST(SessionTest, EndOfInputDuringTheHandshakeEndsTheProcess) {
  ScratchDirectory scratch;
  std::ofstream(scratch.Path() / "korvelinit.txt") << Session::DefaultSettings;
  EngineProcess engine;
  ASSERT_TRUE(engine.Start(KORVEL_CHESS_PROGRAM, scratch.Path()));
  engine.WriteLine("xboard");
  engine.CloseInput();
  EXPECT_EQ(engine.WaitForExit(10s), 0);
  EXPECT_EQ(engine.ReadRemainingOutput(1s), "");
}

TEST(SessionTest, GarbageLongLinesAndCrLfLineEnds) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  session.Send("new");
  session.Send("garbage \x01\x02 line");
  session.Send(std::string(10000, 'x'));
  session.Send("usermove " + std::string(3000, 'e'));  // a move text no game knows
  std::optional<std::string> answer = session.NextAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "Illegal move: EEEE");
  session.Send("level 0 0:20 1\r");
  session.Send("time 2000\r");
  session.Send("usermove e2e4\r");
  ASSERT_TRUE(referee.Play("e2e4"));
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// An illegal move and one off the board are reported, each on one line, and the engine then
// answers a legal move. (Every kind of move text the game refuses, and that nothing changes, is
// tabled by the game loop's test.)
TEST(SessionTest, IllegalMovesAreReportedAndChangeNothing) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  for (const char* move : {"e2e5", "k1k3"}) {
    session.Send(std::string("usermove ") + move);
    std::optional<std::string> answer = session.NextAnswer();
    ASSERT_TRUE(answer);
    std::string named = move;
    for (char& c : named) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(*answer, "Illegal move: " + named);
  }
  session.Send("usermove g1f3");
  ASSERT_TRUE(referee.Play("g1f3"));
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

TEST(SessionTest, ResultEndsTheProcessWithQuitAfterGameAndStartsAGameWithout) {
  {
    Session session;
    ASSERT_TRUE(session.Start("HASH=1\nQUIT=1\n"));
    session.Send("usermove e2e4");
    Referee referee;
    ASSERT_TRUE(referee.Play("e2e4"));
    session.ExpectMove(referee);
    session.Send("result 1-0 {White mates}");
    EXPECT_EQ(session.Engine().WaitForExit(10s), 0);
  }
  {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send("usermove d2d4");
    Referee referee;
    ASSERT_TRUE(referee.Play("d2d4"));
    session.ExpectMove(referee);
    session.Send("result 0-1");
    // A new game with the engine as Black.
    referee.Reset();
    session.Send("usermove e2e4");
    ASSERT_TRUE(referee.Play("e2e4"));
    session.ExpectMove(referee);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// Take-backs in a game the engine waits in: "remove", and "force, undo, go" with one and with
// two plies. (The same while it ponders is an odd-flow test; the game each leaves is checked
// in-process.)
TEST(SessionTest, RemoveUndoAndTimeInAGame) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  session.Send("level 40 0:30 0");
  session.Send("time 3000");
  session.Send("usermove e2e4");
  ASSERT_TRUE(referee.Play("e2e4"));
  session.ExpectMove(referee);
  // "remove" takes the pair back; the engine keeps Black.
  session.Send("remove");
  referee.Reset();
  session.Send("usermove d2d4");
  ASSERT_TRUE(referee.Play("d2d4"));
  session.ExpectMove(referee);
  // Force, the engine's reply taken back, and "go": the engine answers d4 again.
  session.Send("force");
  session.Send("undo");
  session.Send("time 2000");
  session.Send("go");
  referee.Reset();
  ASSERT_TRUE(referee.Play("d2d4"));
  session.ExpectMove(referee);
  // Both plies back: White is to move in the start position, and the engine takes White.
  session.Send("force");
  session.Send("undo");
  session.Send("undo");
  session.Send("go");
  referee.Reset();
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// A promotion in with the protocol's small letter and out with a capital, end to end. (The
// letters of every piece have the in-process tests.)
TEST(SessionTest, PromotionsBothWays) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  const std::string fen = "8/7P/8/8/8/1k6/3p4/K7 w - - 0 1";
  ASSERT_TRUE(referee.SetUp(fen));
  session.Send("setboard " + fen);
  session.Send("usermove h7h8q");
  ASSERT_TRUE(referee.Play("h7h8Q"));
  // Black mates by promoting; the engine has Black and its move is announced as d2d1Q.
  EXPECT_EQ(session.ExpectMove(referee), "d2d1Q");
  EXPECT_EQ(session.QuitAndWait(), 0);
}

}  // namespace
}  // namespace korvel
