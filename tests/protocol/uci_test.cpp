// The UCI dialogue through real pipes, as a UCI interface or a match runner drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/protocol/session.h"
#include "tests/protocol/uci_engine.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The Threads option's upper end: the machine's hardware threads, at most 256.
int MachineThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 256); }

TEST(UciTest, IdentificationAndOptionsOfBothPrograms) {
  struct Case {
    const char* program;
    const char* name;
    bool searchSwitch;
  } cases[] = {{KORVEL_CHESS_PROGRAM, "id name KorvelChess 070603", true},
               {FAST_KORVEL_PROGRAM, "id name FastKorvel 070525", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UciEngine engine;
    ASSERT_TRUE(engine.Start(c.program));
    std::vector<std::string> expected = {
        c.name,
        "id author the Korvel developers",
        "option name Hash type spin default 4 min 4 max 256",
        "option name Threads type spin default 1 min 1 max " + std::to_string(MachineThreads()),
        "option name Move Overhead type spin default 1100 min 0 max 10000",
        "option name Ponder type check default false",
        "option name OwnBook type check default true",
        "option name BookFile type string default <empty>",
        "option name UCI_AnalyseMode type check default false",
        "option name Clear Hash type button",
        "option name MultiPV type spin default 1 min 1 max 64",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 2000 min 1000 max 2000",
    };
    if (c.searchSwitch) expected.push_back("option name Selective Search type check default true");
    EXPECT_EQ(engine.Identification(), expected);
    engine.ExpectReady();
    EXPECT_EQ(engine.QuitAndWait(), 0);
  }
}

// Every option is taken between searches; a wrong name or value is refused with an info string
// and changes nothing, and the engine still answers.
TEST(UciTest, SetOptionTakesTheOptionsAndRefusesTheRest) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  const char* accepted[] = {
      "setoption name Hash value 64",
      "setoption name hash value 1",
      "setoption name Threads value 1",
      "setoption name Ponder value true",
      "setoption name OwnBook value false",
      "setoption name Clear Hash",
      "setoption name Selective Search value false",
  };
  for (const char* line : accepted) engine.Send(line);
  engine.ExpectReady();
  EXPECT_TRUE(engine.InfoStrings().empty());
  const char* refused[] = {
      "setoption",
      "setoption name",
      "setoption name Hash value lots",
      "setoption name Threads value 0",
      "setoption name Threads value 257",
      "setoption name Ponder value maybe",
      "setoption name Contempt value 10",
  };
  for (const char* line : refused) engine.Send(line);
  engine.ExpectReady();
  EXPECT_EQ(engine.InfoStrings().size(), std::size(refused));
  engine.Send("position startpos");
  engine.Send("go depth 3");
  EXPECT_FALSE(engine.BestMove().empty());
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// Searches with 2 and 4 threads end as interfaces end them (a depth, a time, a node count, a
// "stop" of an infinite search) with a legal move, and the engine still answers afterwards.
TEST(UciThreadsTest, EverySearchEndsWithALegalMove) {
  for (int threads : {2, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    UciEngine engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("setoption name Threads value " + std::to_string(threads));
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8";
    for (const char* go : {"go depth 9", "go movetime 300", "go nodes 200000", "go infinite"}) {
      SCOPED_TRACE(go);
      engine.Send(std::string("position fen ") + fen);
      engine.Send(go);
      if (std::string(go) == "go infinite") {
        std::this_thread::sleep_for(300ms);
        engine.Send("stop");
      }
      Referee referee;
      ASSERT_TRUE(referee.SetUp(fen));
      const std::string move = engine.BestMove();
      EXPECT_TRUE(referee.IsLegal(move)) << move;
    }
    engine.ExpectReady();
    EXPECT_EQ(engine.QuitAndWait(), 0);
  }
}

// Unknown and malformed lines are ignored; debug and register too; the engine still plays.
TEST(UciTest, BadInputIsIgnoredAndNeverLosesTheAnswer) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  const std::string lines[] = {
      "",
      "   ",
      "xyzzy",
      "debug on",
      "register later",
      "stop",
      "ponderhit",
      "position",
      "position sideways",
      "position fen",
      "position fen not/a/fen w - - 0 1",
      "go wtime -5 btime x winc movestogo",
      "go depth",
      std::string(400, 'x'),
  };
  for (const std::string& line : lines) engine.Send(line);
  Referee referee;
  const std::string move = engine.BestMove();
  EXPECT_TRUE(referee.IsLegal(move)) << move;
  engine.ExpectReady();
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// The position command: a legal game is searched; an illegal move ends the game before it and a
// bad FEN leaves the game as it was, each with an info string.
TEST(UciTest, PositionKeepsTheLegalGame) {
  struct Case {
    const char* position;
    const char* legalIn;  // moves from the start position of the game the engine must play in
    bool refused;
  } cases[] = {
      {"position startpos moves e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3", false},
      {"position startpos moves e2e4 e7e5 e1e3 b8c6", "e2e4 e7e5", true},
      {"position startpos moves e2e4 e2e4", "e2e4", true},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
       "e2e4 e7e5 g1f3 b8c6 f1c4 "
       "g8f6 e1g1",
       false},
      {"position startpos moves e7e5", "", true},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "", true},
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "", true},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::size_t infoBefore = engine.InfoStrings().size();
    engine.Send(c.position);
    engine.Send("go depth 4");
    Referee referee;
    const std::string game = c.legalIn;
    for (std::size_t at = 0; at < game.size();) {
      const std::size_t end = std::min(game.find(' ', at), game.size());
      ASSERT_TRUE(referee.Play(game.substr(at, end - at)));
      at = end + 1;
    }
    const std::string move = engine.BestMove();
    EXPECT_TRUE(referee.IsLegal(move)) << move;
    EXPECT_EQ(engine.InfoStrings().size() > infoBefore, c.refused);
  }
  // A second "go" without a new position searches the same game again, not the one after the
  // engine's own answer.
  engine.Send("position startpos moves e2e4");
  for (int i = 0; i < 2; ++i) {
    engine.Send("go depth 3");
    Referee referee;
    ASSERT_TRUE(referee.Play("e2e4"));
    const std::string move = engine.BestMove();
    EXPECT_TRUE(referee.IsLegal(move)) << move;
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// Repetitions count with the game's history, whether the game arrives whole or move by move
// (the engine's own moves forced through searchmoves): a queen down, the engine takes the move
// that repeats the position a third time, which from a fresh start it does not.
TEST(UciTest, RepetitionsCountWithTheGameHistory) {
  const std::string start = "position fen 6nk/8/8/8/8/8/Q7/K7 b - - 0 1";
  const char* plies[] = {"g8f6", "a1b1", "f6g8", "b1a1", "g8f6", "a1b1", "f6g8", "b1a1"};
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  engine.Send(start);
  engine.Send("go depth 6");
  EXPECT_NE(engine.BestMove(), "g8f6");
  EXPECT_EQ(engine.LastInfo().find("score cp 0 "), std::string::npos) << engine.LastInfo();

  for (bool moveByMove : {false, true}) {
    SCOPED_TRACE(moveByMove ? "move by move" : "whole");
    engine.Send("ucinewgame");
    std::string moves;
    for (int i = 0; i < 8; ++i) {
      if (moveByMove && i % 2 == 0) {
        engine.Send(start + (moves.empty() ? "" : " moves" + moves));
        engine.Send(std::string("go depth 3 searchmoves ") + plies[i]);
        EXPECT_EQ(engine.BestMove(), plies[i]);
      }
      moves += std::string(" ") + plies[i];
    }
    engine.Send(start + " moves" + moves);
    engine.Send("go depth 6");
    EXPECT_EQ(engine.BestMove(), "g8f6");
    EXPECT_NE(engine.LastInfo().find("score cp 0 "), std::string::npos) << engine.LastInfo();
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// A long game fills a line far beyond the WinBoard dialogue's 250 characters; all of it counts.
TEST(UciTest, LongGameLinesAreReadWhole) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  Referee referee;
  std::string line = "position startpos moves";
  for (int i = 0; i < 30; ++i) {
    for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
      line += std::string(" ") + move;
      ASSERT_TRUE(referee.Play(move));
    }
  }
  line += " e2e4";
  ASSERT_TRUE(referee.Play("e2e4"));
  ASSERT_GT(line.size(), 600u);
  engine.Send(line);
  engine.Send("go depth 4");
  const std::string move = engine.BestMove();
  EXPECT_TRUE(referee.IsLegal(move)) << move;
  EXPECT_TRUE(engine.InfoStrings().empty());
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// A game played move by move (the interface resends it whole each time, with the engine's own
// answers) and a set-up position with Black to move: every answer is legal where it stands.
TEST(UciTest, GameResentWholeBeforeEveryMove) {
  for (const char* start : {"startpos", "fen 4k3/pppp4/8/8/8/8/4PPPP/4K3 b - - 0 1"}) {
    SCOPED_TRACE(start);
    UciEngine engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("ucinewgame");
    Referee referee;
    std::string fen = std::string(start).substr(4);
    if (std::string(start) != "startpos") {
      ASSERT_TRUE(referee.SetUp(fen));
    }
    std::string moves;
    for (int ply = 0; ply < 12; ++ply) {
      engine.Send(std::string("position ") + start + (moves.empty() ? "" : " moves" + moves));
      engine.Send("go wtime 1000 btime 1000 winc 10 binc 10 movestogo 5");
      const std::string move = engine.BestMove();
      ASSERT_TRUE(referee.Play(move)) << "ply " << ply << ": " << move;
      moves += " " + move;
    }
    EXPECT_EQ(engine.QuitAndWait(), 0);
  }
}

// Each limit of "go" ends the search with one bestmove; "infinite" and "ponder" answer only
// after "stop" or "ponderhit", and "isready" is answered during the search.
TEST(UciTest, GoLimitsAndExactlyOneBestMove) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("position startpos moves d2d4");
  for (const char* go : {"go depth 5", "go nodes 40000", "go movetime 300",
                         "go wtime 3000 btime 3000", "go btime 3000 wtime 100 movestogo 1"}) {
    SCOPED_TRACE(go);
    engine.Send(go);
    EXPECT_FALSE(engine.BestMove().empty());
    // Nothing more for this go: the next answer is the one to "isready".
    engine.ExpectReady();
  }
  for (const char* go : {"go infinite", "go ponder wtime 3000 btime 3000"}) {
    SCOPED_TRACE(go);
    engine.Send(go);
    std::this_thread::sleep_for(300ms);
    engine.ExpectReady();
    engine.Send(std::string(go) == "go infinite" ? "stop" : "ponderhit");
    EXPECT_FALSE(engine.BestMove().empty());
    engine.ExpectReady();
  }
  // A search that ends by itself in analysis still waits for "stop".
  engine.Send("position fen k7/8/2K5/8/8/8/8/1Q6 b - - 0 1");
  engine.Send("go infinite");
  std::this_thread::sleep_for(500ms);
  engine.ExpectReady();
  engine.Send("stop");
  EXPECT_EQ(engine.BestMove(), "a8a7");
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// "searchmoves" limits the root to the moves given (illegal ones dropped); "quit" during a
// search ends the process.
TEST(UciTest, SearchMovesAndQuitWhileSearching) {
  struct Case {
    const char* go;
    const char* allowed;  // a regular expression for the answer
  } cases[] = {
      {"go depth 6 searchmoves a2a3", "a2a3"},
      {"go depth 6 searchmoves h2h3 a2a3", "h2h3|a2a3"},
      {"go depth 6 searchmoves e2e5 b1a3", "b1a3"},
      {"go depth 6 searchmoves g1f3 nonsense", "g1f3"},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("position startpos");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    engine.Send(c.go);
    const std::string move = engine.BestMove();
    EXPECT_TRUE(std::regex_match(move, std::regex(c.allowed))) << move;
    EXPECT_NE(engine.LastInfo().find(" pv " + move), std::string::npos) << engine.LastInfo();
  }
  // The next search is free again.
  engine.Send("go depth 6");
  const std::string free = engine.BestMove();
  EXPECT_TRUE(free != "a2a3" && free != "h2h3" && free != "b1a3") << free;
  engine.Send("go infinite");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// Scores from the side to move's point of view in moves to mate, promotions in lower case, and
// "bestmove 0000" without a legal move, with either colour to move.
TEST(UciTest, ScoresMovesAndNoMove) {
  struct Case {
    const char* fen;
    const char* bestMove;  // a regular expression
    const char* score;     // the score of the last info line
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", "score mate 1 "},
      {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "d8d1", "score mate 1 "},
      {"k7/8/2K5/8/8/8/8/1Q6 b - - 0 1", "a8a7", "score mate -1 "},
      {"6k1/4P3/6K1/8/8/8/8/8 w - - 0 1", "e7e8[qr]", "score mate 1 "},
      {"8/8/8/8/8/6k1/4p3/6K1 b - - 0 1", "e2e1[qr]", "score mate 1 "},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", "score mate 1 "},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    engine.Send(std::string("position fen ") + c.fen);
    engine.Send("go depth 5");
    EXPECT_TRUE(std::regex_match(engine.BestMove(), std::regex(c.bestMove)));
    EXPECT_NE(engine.LastInfo().find(c.score), std::string::npos) << engine.LastInfo();
  }
  for (const char* noMove : {"position fen 6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1",
                             "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
                             "position fen 3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1 moves d8d1"}) {
    SCOPED_TRACE(noMove);
    engine.Send(noMove);
    engine.Send("go depth 5");
    EXPECT_EQ(engine.BestMove(), "0000");
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// A hopeless game, where a WinBoard game would resign: the interface adjudicates, so every "go"
// is answered with the move the search found and the reply of its line, as any other.
TEST(UciTest, HopelessGameIsAnsweredWithTheSearchedMove) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start());
  std::string moves = " a1a2";
  for (const char* next : {"a2a1", "a1a2", "a2a1"}) {
    engine.Send("position fen 8/8/8/6k1/8/8/8/QQ5K w - - 0 1 moves" + moves);
    engine.Send("go depth 4");
    const std::string answer = engine.NextAnswer();
    std::smatch pv;
    const std::string& info = engine.LastInfo();
    ASSERT_TRUE(std::regex_search(info, pv, std::regex(" pv ([a-h1-8]{4}) ([a-h1-8]{4})"))) << info;
    const std::string best = pv[1].str(), reply = pv[2].str();
    EXPECT_EQ(answer, "bestmove " + best + " ponder " + reply);
    moves += std::string(" ") + best + " " + next;
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// The engine's own book: its move is announced with an info string, and with OwnBook off it is
// not consulted.
TEST(UciTest, BookMoveIsAnnounced) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start(KORVEL_CHESS_PROGRAM, true));
  engine.Send("position startpos moves e2e4");
  engine.Send("go wtime 60000 btime 60000");
  const std::string move = engine.BestMove();
  ASSERT_FALSE(engine.InfoStrings().empty());
  EXPECT_EQ(engine.InfoStrings().back(), "info string book move " + move);
  engine.Send("setoption name OwnBook value false");
  engine.Send("position startpos moves e2e4");
  engine.Send("go depth 4");
  engine.BestMove();
  EXPECT_EQ(engine.InfoStrings().size(), 1u);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

}  // namespace
}  // namespace korvel
