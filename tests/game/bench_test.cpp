// The bench signature of both builds at a small depth. It changes only when the search or the
// evaluation decides differently: a change that is meant updates these numbers, and its commit
// message ends with the bench tool's "Bench: N" at the default depth.
#include <algorithm>

#include "game/game.h"
#include "tests/game/game_test_setup.h"

namespace korvel {
namespace {

constexpr int SignatureDepth = 6;

class BenchSignatureTest : public ::testing::Test {
 protected:
  // The bench runs with its own table size; the other game tests get theirs back afterwards.
  static void SetUpTestSuite() {
    game_test::InitEngineOnce();
    savedFactor_ = TableSizeFactor;
    InitTransTable(BenchTableFactor);
  }
  static void TearDownTestSuite() { InitTransTable(savedFactor_); }
  void TearDown() override { SelectBuild(BuildVariant::KorvelChess); }

  static inline int savedFactor_ = 1;
};

TEST_F(BenchSignatureTest, SignaturesOfBothBuilds) {
  const struct {
    BuildVariant variant;
    std::uint64_t signature;
  } builds[] = {
      {BuildVariant::KorvelChess, 419207},
      {BuildVariant::FastKorvel, 284021},
  };
  for (const auto& build : builds) {
    SelectBuild(build.variant);
    const BenchReport report = RunBench(SignatureDepth);
    ASSERT_TRUE(report.Ok);
    EXPECT_EQ(report.TotalNodes, build.signature) << VersionText;
  }
}

// Each position starts from a new game, so its count depends neither on what was searched
// before it nor on how often the bench has run in this process.
TEST_F(BenchSignatureTest, CountsIndependentOfOrderAndRepetition) {
  for (BuildVariant variant : {BuildVariant::KorvelChess, BuildVariant::FastKorvel}) {
    SelectBuild(variant);
    const BenchReport first = RunBench(SignatureDepth);
    const BenchReport again = RunBench(SignatureDepth);
    std::vector<int> reversed;
    for (int i = BenchPositionCount - 1; i >= 0; --i) reversed.push_back(i);
    BenchReport backwards = RunBench(SignatureDepth, reversed);
    std::reverse(backwards.Nodes.begin(), backwards.Nodes.end());
    EXPECT_EQ(again.Nodes, first.Nodes) << VersionText;
    EXPECT_EQ(backwards.Nodes, first.Nodes) << VersionText;
    for (std::uint64_t nodes : first.Nodes) EXPECT_GT(nodes, 0u);
  }
}

// The bench leaves the settings it fixes as it found them, so that a game or test goes on.
TEST_F(BenchSignatureTest, RestoresTheSettingsItFixes) {
  BookOn = true;
  InstallGameLinks();
  ClockOn = true;
  MaxHorizon = 50;
  OutputMuted = false;
  SetSearchThreads(4);
  const BenchReport fourThreads = RunBench(SignatureDepth);
  EXPECT_EQ(SearchThreads, ThreadsAvailable() < 4 ? ThreadsAvailable() : 4);
  SetSearchThreads(1);
  // The bench always searches with one thread: its signature whatever the setting says.
  EXPECT_EQ(fourThreads.TotalNodes, 419207u);
  RunBench(3, {0});
  EXPECT_TRUE(BookOn);
  EXPECT_EQ(SearchHooks.Poll, &PollPoint);
  EXPECT_TRUE(ClockOn);
  EXPECT_EQ(MaxHorizon, 50);
  EXPECT_FALSE(OutputMuted);
}

}  // namespace
}  // namespace korvel
