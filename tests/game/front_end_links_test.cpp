// The game reaches its front end only through FrontEnd: another front end installed in place of
// the WinBoard one hears the turn as data (the news, the engine's move, the thinking), and the
// game itself writes nothing to standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

struct Heard {
  std::vector<TurnNews> News;
  Move EngineMove = NoMove;
  ShortText Text;
  int ThinkingReports = 0;
  ThinkingReport LastThinking;
};
Heard Log;

void HearThinking(const ThinkingReport& report) {
  ++Log.ThinkingReports;
  Log.LastThinking = report;
}
void HearNews(TurnNews news, Move move, const ShortText& text) {
  Log.News.push_back(news);
  if (news == TurnNews::EngineMove || news == TurnNews::EngineResigns) Log.EngineMove = move;
  if (news == TurnNews::IllegalMove) Log.Text = text;
}

class FrontEndLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_test::InitEngineOnce();
    saved_ = FrontEnd;
    FrontEnd = {nullptr, nullptr, HearThinking, HearNews};
    Log = {};
  }
  void TearDown() override { FrontEnd = saved_; }

 private:
  FrontEndLinks saved_;
};

TEST_F(FrontEndLinksTest, AnotherFrontEndHearsTheEngineMoveAsData) {
  game_test::StartGame(true);
  EXPECT_TRUE(game_test::Issue("/R").empty());
  ASSERT_EQ(Log.News, std::vector<TurnNews>{TurnNews::EngineMove});
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(Log.EngineMove, GameRecord[1].engineMove);
  EXPECT_EQ(Log.EngineMove, RootPV.Moves[1]);
  EXPECT_GT(Log.ThinkingReports, 0);
  // The last report is the line the move came from, with its depth, score and nodes.
  const ThinkingReport& last = Log.LastThinking;
  EXPECT_EQ(last.Line.Moves[1], Log.EngineMove);
  EXPECT_EQ(last.Depth, GameRecord[1].depth);
  EXPECT_EQ(last.Score, GameRecord[1].engineScore);
  EXPECT_EQ(last.MoveCount, 20);
  EXPECT_GT(last.Nodes, 0u);
  EXPECT_LE(last.Nodes, NodeCount);
  EXPECT_FALSE(last.FromBook);
}

// A resignation carries the move the engine has played on its game, so that a front end which
// leaves the end of the game to the interface still answers with it.
TEST_F(FrontEndLinksTest, AResignationCarriesTheMovePlayed) {
  game_test::StartGameFromFen("8/8/8/6k1/8/8/8/QQ5K w - - 0 1", false);
  LastEngineScore = -5000;
  EXPECT_TRUE(game_test::Issue("a1a2").empty());
  ASSERT_EQ(Log.News, std::vector<TurnNews>{TurnNews::EngineResigns});
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_NE(Log.EngineMove, NoMove);
  EXPECT_EQ(Log.EngineMove, GameRecord[1].engineMove);
}

TEST_F(FrontEndLinksTest, AnotherFrontEndHearsARefusedMove) {
  game_test::StartGame(false);
  EXPECT_TRUE(game_test::Issue("E2E5").empty());
  EXPECT_EQ(Log.News, std::vector<TurnNews>{TurnNews::IllegalMove});
  EXPECT_EQ(Log.Text, "E2E5");
  EXPECT_EQ(GameRecordCount, 0);
}

}  // namespace
}  // namespace korvel
