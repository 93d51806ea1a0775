// "st N" (at most N seconds a move) and "sd N" (no deeper than N), as xboard's -st and -depth,
// cutechess's st= and depth= and gnome-chess send them, through real pipes for both programs.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/session.h"

namespace korvel {
namespace {

using Clock = std::chrono::steady_clock;

// A quiet middle-game position that no book knows: the engine has to search it.
constexpr const char* MiddleGame =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";

class MoveLimitsTest : public ::testing::TestWithParam<Program> {
 protected:
  // A fresh engine for each case, with the referee at the position.
  void Restart() {
    session = std::make_unique<Session>();
    ASSERT_TRUE(session->Start(Session::DefaultSettings, GetParam().path, false));
    ASSERT_TRUE(referee.SetUp(MiddleGame));
  }

  // Sends the lines, then the position and "go"; the engine's move (checked on the referee), the
  // time it took from "go" and the depth of every thinking line before it.
  std::string Think(const std::vector<std::string>& lines, Clock::duration& took,
                    std::vector<int>& depths) {
    for (const std::string& line : lines) session->Send(line);
    session->Send(std::string("setboard ") + MiddleGame);
    const auto start = Clock::now();
    session->Send("go");
    for (;;) {
      std::optional<std::string> line = session->Next(60s);
      if (!line) {
        ADD_FAILURE() << "no move";
        return "";
      }
      if (IsThinkingLine(*line)) {
        depths.push_back(std::stoi(*line));
        continue;
      }
      took = Clock::now() - start;
      EXPECT_EQ(line->rfind("move ", 0), 0u) << *line;
      const std::string move = line->substr(5);
      EXPECT_TRUE(referee.Play(move)) << "illegal move from the engine: " << move;
      return move;
    }
  }

  std::unique_ptr<Session> session;
  Referee referee;
};

// A fixed time a move, also in place of a time control set before it. The engine keeps a margin
// for the pipe, so its move comes in time however it plans within the limit; the bounds leave
// room for a busy machine. Without "st" the engine planned on its own clock (a few seconds of
// the five minutes, or many minutes of its twelve hours when no control had been set).
TEST_P(MoveLimitsTest, StGivesAtMostThatTimeAMove) {
  struct Case {
    std::vector<std::string> lines;
    std::chrono::milliseconds limit;
  } cases[] = {
      {{"new", "easy", "st 2"}, 2500ms},
      {{"new", "easy", "level 0 5 0", "st 1"}, 1500ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    Restart();
    Clock::duration took{};
    std::vector<int> depths;
    ASSERT_FALSE(Think(c.lines, took, depths).empty());
    EXPECT_LT(took, c.limit);
    EXPECT_EQ(session->QuitAndWait(), 0);
  }
}

// The deepening stops at the depth given, on a clock that would allow far more.
TEST_P(MoveLimitsTest, SdStopsTheDeepeningAtThatDepth) {
  for (int depth : {4, 6}) {
    SCOPED_TRACE(depth);
    Restart();
    Clock::duration took{};
    std::vector<int> depths;
    ASSERT_FALSE(
        Think({"new", "easy", "level 0 5 0", "sd " + std::to_string(depth)}, took, depths).empty());
    ASSERT_FALSE(depths.empty());
    EXPECT_EQ(*std::max_element(depths.begin(), depths.end()), depth);
    EXPECT_EQ(session->QuitAndWait(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, MoveLimitsTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
