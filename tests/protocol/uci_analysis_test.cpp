// Analysis through UCI as real interfaces drive it, both programs: the recorded dialogues of
// scid, xboard with polyglot and pychess's hint mode in the positions the books know, the
// interfaces' UCI_AnalyseMode, and "go mate".
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/uci_engine.h"

namespace korvel {
namespace {

class UciAnalysisTest : public ::testing::TestWithParam<Program> {};

// Every "go" of a recorded analysis session gets its bestmove, never while the interface lets it
// think; given that time in a book position, the analysis deepens instead of standing on the book
// move.
TEST_P(UciAnalysisTest, RecordedAnalysisSessionsSearchTheBookPositions) {
  for (const char* dialogue : {"scid-analysis.uci", "polyglot-analysis.uci", "pychess-hint.uci"}) {
    SCOPED_TRACE(dialogue);
    UciEngine engine;
    ASSERT_TRUE(engine.Start(GetParam().path, true));
    const std::vector<GoAnswer> answers = ReplayDialogue(engine, dialogue);
    ASSERT_FALSE(answers.empty());
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const GoAnswer& answer = answers[i];
      SCOPED_TRACE(std::to_string(i) + ": " + answer.go);
      EXPECT_EQ(CountStartingWith(answer.lines, "bestmove "), 1);
      if (answer.thinkMilliseconds == 0) continue;
      EXPECT_LE(answer.bestMovesAfterThinking, int(i));
      // Past the first pass: a book position once stood at depth 3 however long it was given.
      EXPECT_GE(DeepestInfo(answer.lines), 5);
      EXPECT_EQ(CountStartingWith(answer.lines, "info string book move"), 0);
    }
    EXPECT_EQ(engine.Process().WaitForExit(10s), 0);
  }
}

// With UCI_AnalyseMode set every "go" is an analysis, a timed one too (pychess's default is
// "go movetime 3000"): no book move, a real search. Cleared, the book is back.
TEST_P(UciAnalysisTest, AnalyseModeTurnsEveryGoIntoAnAnalysis) {
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path, true));
  engine.Send("setoption name UCI_AnalyseMode value true");
  engine.Send("position startpos moves e2e4");
  engine.Send("go movetime 700");
  const std::vector<std::string> analysis = engine.UntilBestMove();
  EXPECT_GE(DeepestInfo(analysis), 5);
  EXPECT_TRUE(engine.InfoStrings().empty()) << engine.InfoStrings().front();
  Referee referee;
  ASSERT_TRUE(referee.Play("e2e4"));
  const std::string& answer = analysis.back();
  EXPECT_TRUE(referee.IsLegal(answer.substr(9, 4))) << answer;

  engine.Send("setoption name UCI_AnalyseMode value false");
  engine.Send("position startpos moves e2e4");
  engine.Send("go movetime 700");
  engine.BestMove();
  ASSERT_FALSE(engine.InfoStrings().empty());
  EXPECT_EQ(engine.InfoStrings().back().rfind("info string book move ", 0), 0u);
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

// "go mate N" answers by itself once a mate in at most N moves is found; without one (here a
// mate in two is all there is, or no mate at all) it searches on until "stop". The book plays no
// part in it.
TEST_P(UciAnalysisTest, GoMateAnswersOnceTheMateIsFound) {
  struct Case {
    const char* position;
    const char* go;
    bool answersAlone;
    const char* score;  // of the last info line when it answers alone
  } cases[] = {
      {"position fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "go mate 2", true, "score mate 2 "},
      {"position fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "go mate 5", true, "score mate 2 "},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 1", true, "score mate 1 "},
      {"position fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "go mate 1", false, ""},
      {"position startpos moves e2e4", "go mate 3", false, ""},
  };
  UciEngine engine;
  ASSERT_TRUE(engine.Start(GetParam().path, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + " / " + c.go);
    engine.Send("ucinewgame");
    engine.Send(c.position);
    engine.Send(c.go);
    if (c.answersAlone) {
      EXPECT_FALSE(engine.BestMove(20s).empty());
      EXPECT_NE(engine.LastInfo().find(c.score), std::string::npos) << engine.LastInfo();
    } else {
      const std::vector<std::string> searching = engine.Collect(1500ms);
      EXPECT_EQ(CountStartingWith(searching, "bestmove "), 0);
      engine.Send("stop");
      EXPECT_FALSE(engine.BestMove().empty());
    }
    EXPECT_TRUE(engine.InfoStrings().empty()) << engine.InfoStrings().back();
  }
  EXPECT_EQ(engine.QuitAndWait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciAnalysisTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
