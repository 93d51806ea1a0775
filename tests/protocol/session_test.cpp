// The protocol dialogue through real pipes: the handshake, the end of the process in every state,
// odd input, set-up positions, results and the force-mode flows of real interfaces.
#include "tests/protocol/session.h"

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
// "setboard", during the engine's search and while it ponders or waits for the opponent.
TEST(SessionTest, QuitAndEndOfInputEndTheProcessInEveryState) {
  const std::vector<std::vector<std::string>> states = {
      {},
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      {"force", "usermove e2e4"},
      {"level 1 60 0", "go"},                    // a long search of its own
      {"hard", "level 0 1 0", "usermove e2e4"},  // pondering after its move
  };
  for (bool endOfInput : {false, true}) {
    for (const std::vector<std::string>& state : states) {
      Session session;
      ASSERT_TRUE(session.Start());
      for (const std::string& line : state) session.Send(line);
      std::this_thread::sleep_for(500ms);
      std::optional<int> code;
      if (endOfInput) {
        session.Engine().CloseInput();
        code = session.Engine().WaitForExit(10s);
      } else {
        code = session.QuitAndWait();
      }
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

TEST(SessionTest, IllegalMovesAreReportedAndChangeNothing) {
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  for (const char* move : {"e2e5", "e7e5", "e1g1", "k1k3"}) {
    session.Send(std::string("usermove ") + move);
    std::optional<std::string> answer = session.NextAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("Illegal move: ", 0), 0u) << *answer;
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

TEST(SessionTest, SetboardThenAMoveOrGo) {
  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  // The move of the side to move arrives without "go": the engine answers as Black.
  for (bool force : {false, true}) {
    Session session;
    ASSERT_TRUE(session.Start());
    Referee referee;
    ASSERT_TRUE(referee.SetUp(fen));
    if (force) session.Send("force");
    session.Send("setboard " + fen);
    session.Send("usermove f1b5");
    ASSERT_TRUE(referee.Play("f1b5"));
    if (force) session.Send("go");
    session.ExpectMove(referee);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
  // "go": the engine plays the side to move.
  Session session;
  ASSERT_TRUE(session.Start());
  Referee referee;
  ASSERT_TRUE(referee.SetUp(fen));
  session.Send("setboard " + fen);
  session.Send("level 0 1 0");
  session.Send("go");
  session.ExpectMove(referee);
  // A rejected position keeps the game that was (interfaces stop the engine with "force"
  // before they set a position up).
  session.Send("force");
  session.Send("setboard 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1");
  std::optional<std::string> answer = session.NextAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "tellusererror Illegal position");
  const std::string reply = referee.LegalMoves().front();
  ASSERT_TRUE(referee.Play(reply));
  session.Send("usermove " + reply);
  session.Send("go");
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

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
