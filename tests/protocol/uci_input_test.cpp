// What interfaces send that the engine must read as they mean it, both programs: clocks without
// the engine's own, games longer than the engine's record, blanks and tabs between words, lines
// longer than any game needs, and FENs without their last fields.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/random_game.h"
#include "tests/protocol/session.h"
#include "tests/protocol/uci_engine.h"

namespace korvel {
namespace {

class UciInputTest : public ::testing::TestWithParam<Program> {};

// The referee's text of a UCI move (its promotion letter in upper case).
std::string RefereeText(std::string move) {
  if (move.size() == 5) move[4] = char(std::toupper(static_cast<unsigned char>(move[4])));
  return move;
}

// A referee that has played the moves (UCI texts separated by blanks) from the FEN.
Referee RefereeAfter(const std::string& fen, const std::string& moves) {
  Referee referee;
  EXPECT_TRUE(referee.SetUp(fen)) << fen;
  std::size_t at = 0;
  while (at < moves.size()) {
    const std::size_t end = std::min(moves.find(' ', at), moves.size());
    if (end > at) {
      EXPECT_TRUE(referee.Play(RefereeText(moves.substr(at, end - at))));
    }
    at = end + 1;
  }
  return referee;
}

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "go" with the other side's clock only, as interfaces that send one clock do: the engine
// answers at once, as with no time left, instead of searching until "stop".
TEST_P(UciInputTest, OnlyTheOpponentsClockIsNoTimeToThink) {
  struct Case {
    const char* moves;
    const char* go;
  } cases[] = {
      {"e2e4", "go wtime 5000 winc 0"},
      {"", "go btime 5000 binc 100"},
      {"e2e4 e7e5", "go btime 300000 movestogo 40"},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    engine.Send(std::string("position startpos") + (*c.moves ? " moves " : "") + c.moves);
    engine.Send(c.go);
    const std::string move = engine.BestMove(10s);
    EXPECT_TRUE(RefereeAfter(StartFen, c.moves).IsLegal(RefereeText(move))) << move;
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// Games of more plies than the engine's record holds start from their true last position: the
// answer is legal there, a repetition made after the last pawn move still counts, and the game
// goes on move by move from there.
TEST_P(UciInputTest, GamesLongerThanTheRecordArePlayedWhereTheyStand) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));

  // 2,100 plies of knights' moves, then 1. e4: Black to move.
  std::string moves;
  for (int i = 0; i < 525; ++i) moves += "g1f3 g8f6 f3g1 f6g8 ";
  moves += "e2e4";
  engine.Send("position startpos moves " + moves);
  engine.Send("go depth 4");
  const std::string answer = engine.BestMove();
  Referee referee = RefereeAfter(StartFen, moves);
  ASSERT_TRUE(referee.Play(RefereeText(answer))) << answer;
  const std::string reply = referee.LegalMoves().front();
  moves += " " + answer + " " + reply;
  engine.Send("position startpos moves " + moves);
  engine.Send("go depth 4");
  const std::string next = engine.BestMove();
  EXPECT_TRUE(RefereeAfter(StartFen, moves).IsLegal(RefereeText(next))) << next;
  for (const std::string& text : engine.InfoStrings()) {
    EXPECT_EQ(text.find("too long"), std::string::npos) << text;
  }

  // A queen down, the engine repeats the position a third time, which from a fresh start it does
  // not: the repetition began after the last pawn moves, 2,090 plies into the game.
  const std::string fen = "6nk/p7/8/8/8/8/Q6P/K7 b - - 0 1";
  const std::string cycle = " g8f6 a1b1 f6g8 b1a1";
  std::string game;
  for (int i = 0; i < 522; ++i) game += cycle;
  game += " a7a6 h2h3" + cycle + cycle;
  engine.Send("ucinewgame");
  engine.Send("position fen " + fen + " moves" + game);
  engine.Send("go depth 6");
  EXPECT_EQ(engine.BestMove(), "g8f6");
  engine.Send("ucinewgame");
  engine.Send("position fen 6nk/8/p7/8/8/7P/Q7/K7 b - - 0 1");
  engine.Send("go depth 6");
  EXPECT_NE(engine.BestMove(), "g8f6");
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// Any run of blanks and tabs separates words: the commands, their parameters, FENs and moves,
// and an option's name.
TEST_P(UciInputTest, BlanksAndTabsSeparateWords) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  struct Case {
    const char* position;
    const char* go;
    const char* moves;  // of the game the answer must be legal in
  } cases[] = {
      {"position\tstartpos\tmoves\te2e4", "go\tmovetime\t200", "e2e4"},
      {"  position   startpos  moves   e2e4 \t e7e5  ", "go  depth \t 4 ", "e2e4 e7e5"},
      {"position fen\trnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\tb\tKQkq\t-\t0\t1",
       "\tgo depth 3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    engine.Send(c.position);
    engine.Send(c.go);
    const std::string move = engine.BestMove(10s);
    Referee referee = RefereeAfter(StartFen, c.moves);
    if (std::string(c.position).find("\tb\t") != std::string::npos) {
      ASSERT_TRUE(referee.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
    }
    EXPECT_TRUE(referee.IsLegal(RefereeText(move))) << move;
  }
  for (const char* line : {"setoption name  Hash value 128", "setoption\tname\tClear Hash",
                           "setoption name Hash  value  16"}) {
    engine.Send(line);
  }
  engine.ExpectReady();
  EXPECT_TRUE(engine.InfoStrings().empty()) << engine.InfoStrings().front();
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// The same in the WinBoard dialogue: a position set up with tabs between its fields.
TEST_P(UciInputTest, TabsSeparateWordsInTheWinBoardDialogueToo) {
  Session session;
  ASSERT_TRUE(session.Start(Session::DefaultSettings, GetParam().path));
  session.Send("force");
  session.Send("setboard\t4k3/8/8/8/8/8/4P3/R3K3\tw\tQ\t-\t0\t1");
  session.Send("go");
  Referee referee;
  ASSERT_TRUE(referee.SetUp("4k3/8/8/8/8/8/4P3/R3K3 w Q - 0 1"));
  session.ExpectMove(referee);
  EXPECT_EQ(session.QuitAndWait(), 0);
}

// A line longer than the limit because of its blanks is read whole; one longer in its words is
// refused with an info string, and the game stays as it was.
TEST_P(UciInputTest, LongLinesAreReadWholeOrRefusedWhole) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));

  // 601 plies of a random game, each after a run of blanks: far beyond 12,244 characters.
  RandomMover mover(20261219);
  RandomGameFigures figures;
  Referee referee;
  std::string line = "position startpos moves";
  for (int ply = 0; ply < 601; ++ply) {
    const std::optional<RandomPly> picked = mover.Pick(referee, figures);
    ASSERT_TRUE(picked.has_value());
    ASSERT_TRUE(referee.Play(picked->played));
    // UCI always names the promotion, in lower case.
    std::string sent = picked->played;
    for (char& c : sent) c = char(std::tolower(static_cast<unsigned char>(c)));
    line += std::string(20, ' ') + sent;
  }
  ASSERT_GT(line.size(), 12244u);
  engine.Send(line);
  engine.Send("go depth 3");
  const std::string move = engine.BestMove();
  EXPECT_TRUE(referee.IsLegal(RefereeText(move))) << move;
  EXPECT_TRUE(engine.InfoStrings().empty()) << engine.InfoStrings().front();

  // More words than any game has: refused, and the game before it is searched.
  engine.Send("position startpos moves e2e4");
  std::string huge = "position startpos moves";
  for (int i = 0; i < 7000; ++i) huge += " g1f3 g8f6 f3g1 f6g8";
  engine.Send(huge);
  engine.Send("go depth 3");
  const std::string answer = engine.BestMove();
  EXPECT_TRUE(RefereeAfter(StartFen, "e2e4").IsLegal(RefereeText(answer))) << answer;
  ASSERT_EQ(engine.InfoStrings().size(), 1u);
  EXPECT_EQ(engine.InfoStrings()[0].rfind("info string line of more than ", 0), 0u);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// FENs of two, four or six fields are read (no castling, no en passant, counters 0 1 where left
// out); any other count is refused with an info string, and the game before it is searched. The
// castling and en-passant fields of a short FEN count: the move that needs them is played when it
// is the only one allowed.
TEST_P(UciInputTest, FensOfTwoFourOrSixFields) {
  struct Case {
    const char* fen;
    const char* full;  // the position meant; empty when the FEN must be refused
    const char* only;  // the one move "searchmoves" allows, or empty
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/R3K3 w", "4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 b", "4k3/8/8/8/8/8/4P3/R3K3 b - - 0 1", ""},
      {"r3k3/8/8/8/8/8/4P3/4K3 b q -", "r3k3/8/8/8/8/8/4P3/4K3 b q - 0 1", "e8c8"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3"},
      {"4k3/8/8/8/8/8/4P3/R3K3 w Q - 0 1", "4k3/8/8/8/8/8/4P3/R3K3 w Q - 0 1", "e1c1"},
      {"4k3/8/8/8/8/8/4P3/R3K3", "", ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 w Q", "", ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 w Q - 0", "", ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 w Q - 0 1 1", "", ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 x", "", ""},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const bool refused = *c.full == '\0';
    engine.Send("position startpos moves e2e4");
    const std::size_t before = engine.InfoStrings().size();
    engine.Send(std::string("position fen ") + c.fen);
    engine.Send(std::string("go depth 3") + (*c.only ? " searchmoves " : "") + c.only);
    const std::string move = engine.BestMove();
    const Referee referee = refused ? RefereeAfter(StartFen, "e2e4") : RefereeAfter(c.full, "");
    EXPECT_TRUE(referee.IsLegal(RefereeText(move))) << move;
    if (*c.only) {
      EXPECT_EQ(move, c.only);
    }
    EXPECT_EQ(engine.InfoStrings().size() > before, refused);
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciInputTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
