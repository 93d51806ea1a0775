// Odd flows of real interfaces, through real pipes, one run of each: take-backs and changes of
// sides that arrive while the engine ponders, set-up positions and the lines that may follow
// them, a refused position, odd time controls, stop commands during the engine's own search, a
// stalemate of a lost engine, carriage returns and the end of the process while it ponders. The
// exact game each flow leaves is checked by the front end's in-process tests; here the real
// process must answer, legally in the interface's game, and go on.
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/protocol/session.h"

namespace korvel {
namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The game as the interface keeps it: the plies from a start position, so that a take-back
// can be followed by replaying what is left.
class Game {
 public:
  explicit Game(std::string fen = StartFen) : fen_(std::move(fen)) { Rebuild(); }

  Referee& Board() { return referee_; }
  // Plays an interface move; false when it is illegal.
  bool Play(const std::string& move) {
    if (!referee_.Play(move)) return false;
    plies_.push_back(move);
    return true;
  }
  // The engine's next move, checked and played.
  std::string EngineMove(Session& session) {
    std::string move = session.ExpectMove(referee_);
    if (!move.empty()) plies_.push_back(move);
    return move;
  }
  void Undo(int count) {
    for (int i = 0; i < count && !plies_.empty(); ++i) plies_.pop_back();
    Rebuild();
  }
  // A legal move of the side to move that is not the first in the list, so that the games of
  // the tests do not all look alike.
  std::string SomeMove() const {
    const std::vector<std::string> moves = referee_.LegalMoves();
    return moves.empty() ? "" : moves[moves.size() / 2];
  }

 private:
  void Rebuild() {
    referee_.SetUp(fen_);
    for (const std::string& move : plies_) referee_.Play(move);
  }

  std::string fen_;
  std::vector<std::string> plies_;
  Referee referee_;
};

// The interface plays a legal move and the engine must answer it legally.
void PlayAPair(Session& session, Game& game) {
  const std::string move = game.SomeMove();
  ASSERT_FALSE(move.empty());
  ASSERT_TRUE(game.Play(move));
  session.Send("time 2000");
  session.Send("otim 2000");
  session.Send("usermove " + move);
  ASSERT_FALSE(game.EngineMove(session).empty());
}

bool IsResult(const std::string& line) {
  for (const char* prefix : {"1-0 {", "0-1 {", "1/2-1/2 {"}) {
    if (line.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The next line that is neither a thinking line nor silence; unlike NextAnswer it stops at a
// result, whose "1-0", "0-1" or "1/2-1/2" begins with a digit like a thinking line.
std::optional<std::string> NextAnswerOrResult(Session& session) {
  for (;;) {
    std::optional<std::string> line = session.Next(20s);
    if (!line || IsResult(*line) || !IsThinkingLine(*line)) return line;
  }
}

// Nothing but thinking lines, results included, for the given time.
void ExpectNoAnswerOrResult(Session& session, std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    std::optional<std::string> line = session.Next(left);
    if (!line) return;
    EXPECT_TRUE(IsThinkingLine(*line) && !IsResult(*line)) << "unexpected: " << *line;
  }
}

// "force", one or two "undo" and "go" while the engine ponders after its move: the ponder search
// is stopped and the engine plays the side to move of the game after the take-back, and the game
// goes on.
TEST(OddFlowTest, ForceUndoAndGoWhileTheEnginePonders) {
  for (int undos : {1, 2}) {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send("hard");
    Game game;
    for (int pair = 0; pair < 3; ++pair) PlayAPair(session, game);
    session.Send("force");
    for (int i = 0; i < undos; ++i) session.Send("undo");
    game.Undo(undos);
    session.Send("time 2000");
    session.Send("otim 2000");
    session.Send("go");
    ASSERT_FALSE(game.EngineMove(session).empty()) << undos << " undo";
    PlayAPair(session, game);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// "go" without "force" while the engine ponders after its move: the engine changes sides, plays
// the side to move, and keeps the new side.
TEST(OddFlowTest, GoWhileTheEnginePondersChangesSides) {
  Session session;
  ASSERT_TRUE(session.Start());
  session.Send("hard");
  Game game;
  PlayAPair(session, game);
  PlayAPair(session, game);
  ASSERT_TRUE(game.Board().WhiteToMove());
  session.Send("time 100");
  session.Send("go");
  ASSERT_FALSE(game.EngineMove(session).empty());
  // The engine now has White: the interface answers for Black.
  PlayAPair(session, game);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// A set-up position in the three ways interfaces start from it: "go" (the engine plays the side
// to move), a move without "go" (the engine answers as the other side), and the
// start-position-file idiom "force, setboard, usermove, go". Black is to move, so that the
// engine's board is the mirrored one in every flow.
TEST(OddFlowTest, SetboardThenGoAMoveOrForceMoveGo) {
  const std::string fen = "rnbqkbnr/pppp1ppp/8/4p3/3PP3/8/PPP2PPP/RNBQKBNR b KQkq d3 0 2";
  enum class Flow { Go, Move, ForceMoveGo };
  for (Flow flow : {Flow::Go, Flow::Move, Flow::ForceMoveGo}) {
    Session session;
    ASSERT_TRUE(session.Start());
    Game game(fen);
    if (flow == Flow::ForceMoveGo) session.Send("force");
    session.Send("setboard " + fen);
    if (flow != Flow::Go) {
      ASSERT_TRUE(game.Play("e5d4"));
      session.Send("usermove e5d4");
    }
    if (flow != Flow::Move) session.Send("go");
    ASSERT_FALSE(game.EngineMove(session).empty()) << "flow " << int(flow);
    PlayAPair(session, game);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// "new" and "result" right after "setboard" start a new game from the start position with the
// engine as Black.
TEST(OddFlowTest, NewOrResultRightAfterSetboard) {
  for (const char* line : {"new", "result 1/2-1/2 {Draw}"}) {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    session.Send(line);
    session.Send("level 0 0:20 0");
    Game game;
    ASSERT_TRUE(game.Play("e2e4"));
    session.Send("usermove e2e4");
    ASSERT_FALSE(game.EngineMove(session).empty()) << line;
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// A position that cannot be played is refused with one error line, and the game that was goes
// on: its next move is answered legally. (Which positions are refused, and that the game, the
// engine's side and the moves collected in force mode are kept, is tabled by the in-process
// tests.)
TEST(OddFlowTest, ARefusedPositionKeepsTheOldGame) {
  Session session;
  ASSERT_TRUE(session.Start());
  session.Send("easy");
  Game game;
  PlayAPair(session, game);
  session.Send("setboard 4k2P/8/8/8/8/8/8/4K3 w - - 0 1");  // a pawn on rank 8
  std::optional<std::string> answer = session.NextAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "tellusererror Illegal position");
  // A move of the old game, not of the refused position.
  ASSERT_TRUE(game.Board().IsLegal("g1f3"));
  ASSERT_TRUE(game.Play("g1f3"));
  session.Send("usermove g1f3");
  EXPECT_FALSE(game.EngineMove(session).empty());
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// A base that is no time still gives a clock to play on.
TEST(OddFlowTest, LevelWithABaseThatIsNoTimeStillPlays) {
  for (const char* level : {"level 0 abc 0", "level 40 x:y 0", "level 0 0:1z 0.5"}) {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send(level);
    session.Send("time 1000");
    session.Send("otim 1000");
    Game game;
    ASSERT_TRUE(game.Play("e2e4"));
    session.Send("usermove e2e4");
    EXPECT_FALSE(game.EngineMove(session).empty()) << level;
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// A clock of an hour: the engine's search is certainly still running a second later.
void StartLongThinkOnAMove(Session& session, Game& game) {
  session.Send("easy");
  session.Send("level 0 60 0");
  session.Send("time 360000");
  ASSERT_TRUE(game.Play("e2e4"));
  session.Send("usermove e2e4");
  std::this_thread::sleep_for(1s);
}

// "force", "remove", "go" and "result" stop the engine's search without a move line, and the
// main loop then acts on them. ("?" has the interface flow test; the game each stop leaves is
// checked in-process.)
TEST(OddFlowTest, StopCommandsDuringTheEnginesSearchAreActedOn) {
  // "force": the interface's move stays in the game, and "go" has the engine answer it.
  {
    Session session;
    ASSERT_TRUE(session.Start());
    Game game;
    StartLongThinkOnAMove(session, game);
    session.Send("force");
    ExpectNoAnswerOrResult(session, 1s);
    session.Send("level 0 0:20 0");
    session.Send("time 2000");
    session.Send("go");
    ASSERT_FALSE(game.EngineMove(session).empty());
    PlayAPair(session, game);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
  // "remove": the interface's move is taken back; the engine keeps Black.
  {
    Session session;
    ASSERT_TRUE(session.Start());
    Game game;
    StartLongThinkOnAMove(session, game);
    session.Send("remove");
    ExpectNoAnswerOrResult(session, 1s);
    game.Undo(1);
    session.Send("level 0 0:20 0");
    session.Send("time 2000");
    ASSERT_TRUE(game.Play("d2d4"));
    session.Send("usermove d2d4");
    ASSERT_FALSE(game.EngineMove(session).empty());
    PlayAPair(session, game);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
  // "go": the search is dropped and a new one starts on the clock reported during the first
  // one; exactly one move comes, and it is Black's.
  {
    Session session;
    ASSERT_TRUE(session.Start());
    Game game;
    StartLongThinkOnAMove(session, game);
    session.Send("time 100");
    session.Send("go");
    ASSERT_FALSE(game.EngineMove(session).empty());
    ExpectNoAnswerOrResult(session, 1s);
    PlayAPair(session, game);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
  // "result": the game is over; a new one follows with the engine as Black.
  {
    Session session;
    ASSERT_TRUE(session.Start());
    Game game;
    StartLongThinkOnAMove(session, game);
    session.Send("result 1-0");
    ExpectNoAnswerOrResult(session, 1s);
    session.Send("level 0 0:20 0");
    Game next;
    ASSERT_TRUE(next.Play("d2d4"));
    session.Send("usermove d2d4");
    ASSERT_FALSE(next.EngineMove(session).empty());
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// The engine, a queen and a rook down, sees itself mated (a hopeless score) and plays its only
// move; the interface then stalemates it. A drawn game is never resigned.
TEST(OddFlowTest, AStalematedLosingEngineClaimsTheDrawAndDoesNotResign) {
  const std::string fen = "k7/2K5/7R/8/8/6Q1/8/8 b - - 0 1";
  for (const char* ponder : {"easy", "hard"}) {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send(ponder);
    Game game(fen);
    session.Send("setboard " + fen);
    session.Send("go");
    ASSERT_EQ(game.EngineMove(session), "a8a7") << ponder;
    ASSERT_TRUE(game.Play("g3g8"));
    ASSERT_TRUE(game.Board().LegalMoves().empty());
    session.Send("usermove g3g8");
    std::optional<std::string> answer = NextAnswerOrResult(session);
    ASSERT_TRUE(answer) << ponder;
    EXPECT_EQ(*answer, "1/2-1/2 {Stalemate}") << ponder;
    ExpectNoAnswerOrResult(session, 1s);
    EXPECT_EQ(session.QuitAndWait(), 0);
  }
}

// Every line of a set-up, force and take-back flow ends in a carriage return.
TEST(OddFlowTest, CarriageReturnsOnEveryLine) {
  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  Session session;
  ASSERT_TRUE(session.Start());
  Game game(fen);
  for (const std::string& line :
       {std::string("new"), std::string("level 0 5 3"), std::string("force"), "setboard " + fen,
        std::string("time 300"), std::string("otim 300"), std::string("usermove f1b5")}) {
    session.Send(line + "\r");
  }
  ASSERT_TRUE(game.Play("f1b5"));
  session.Send("go\r");
  ASSERT_FALSE(game.EngineMove(session).empty());
  // The engine's reply taken back: it plays Black again.
  session.Send("force\r");
  session.Send("undo\r");
  game.Undo(1);
  session.Send("time 300\r");
  session.Send("go\r");
  ASSERT_FALSE(game.EngineMove(session).empty());
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// "quit" and the end of input while the engine ponders on its predicted reply end it with code
// 0. (The session tests end the process in the other states.)
TEST(OddFlowTest, QuitOrEndOfInputWhilePondering) {
  for (bool endOfInput : {false, true}) {
    Session session;
    ASSERT_TRUE(session.Start());
    session.Send("hard");
    session.Send("level 0 1 0");
    Game game;
    ASSERT_TRUE(game.Play("e2e4"));
    session.Send("usermove e2e4");
    ASSERT_FALSE(game.EngineMove(session).empty());
    // The ponder search shows its predicted move in brackets.
    bool pondering = false;
    while (!pondering) {
      std::optional<std::string> line = session.Next(20s);
      ASSERT_TRUE(line) << "no ponder search";
      pondering = line->find("[ ") != std::string::npos;
    }
    const std::optional<int> code = session.EndAndWait(endOfInput);
    EXPECT_EQ(code, 0) << (endOfInput ? "end of input" : "quit");
  }
}

}  // namespace
}  // namespace korvel
