// A chosen strength: the rules by rating and the choice among the best lines.
#include <gtest/gtest.h>

#include <set>

#include "platform/platform.h"
#include "search/search.h"

namespace korvel {
namespace {

// Lines 1..count with the scores given (entry 0 unused); each line's move is its number.
struct Lines {
  RootLine Entries[MaxMultiPv + 1];
  int Count = 0;
  explicit Lines(std::initializer_list<int> scores) {
    for (int score : scores) {
      ++Count;
      Entries[Count].Score = score;
      Entries[Count].Line.Moves[1] = Move{std::uint8_t(Count), 0, KindQuiet, 0};
    }
  }
};

// The lines chosen over many random draws.
std::set<int> ChoicesOver(const Lines& lines, const StrengthRules& rules, int draws = 2000) {
  std::set<int> chosen;
  SeedRandom(7);
  for (int i = 0; i < draws; ++i) chosen.insert(ChooseLine(lines.Entries, lines.Count, rules));
  return chosen;
}

TEST(StrengthTest, RulesWeakenSteadilyAsTheRatingFalls) {
  // Full strength, and anything above, is the plain engine.
  for (int elo : {FullStrengthElo, FullStrengthElo + 500}) {
    const StrengthRules rules = StrengthRulesAt(elo);
    EXPECT_EQ(rules.Lines, 1) << elo;
    EXPECT_EQ(rules.Margin, 0) << elo;
    EXPECT_EQ(rules.NodesPerSecond, 0) << elo;
    EXPECT_GE(rules.BookMoves, 1000) << elo;
  }
  // Below it every step down is slower, less exact and leaves the book no later.
  StrengthRules stronger = StrengthRulesAt(FullStrengthElo - 10);
  for (int elo = FullStrengthElo - 60; elo >= WeakestElo; elo -= 50) {
    const StrengthRules rules = StrengthRulesAt(elo);
    SCOPED_TRACE(elo);
    EXPECT_GT(rules.Lines, 1);
    EXPECT_GT(rules.NodesPerSecond, 0);
    EXPECT_LE(rules.NodesPerSecond, stronger.NodesPerSecond);
    EXPECT_GE(rules.Margin, stronger.Margin);
    EXPECT_GE(rules.Noise, stronger.Noise);
    EXPECT_GE(rules.BlunderPermille, stronger.BlunderPermille);
    EXPECT_LE(rules.BookMoves, stronger.BookMoves);
    stronger = rules;
  }
  // Below the weakest rating the weakest rules hold.
  EXPECT_EQ(StrengthRulesAt(WeakestElo - 300).NodesPerSecond,
            StrengthRulesAt(WeakestElo).NodesPerSecond);
}

TEST(StrengthTest, TheLimitActsOnlyWhenSwitchedOn) {
  StrengthElo = WeakestElo;
  StrengthLimited = false;
  EXPECT_EQ(CurrentStrengthRules().Lines, 1);
  EXPECT_EQ(CurrentStrengthRules().NodesPerSecond, 0);
  StrengthLimited = true;
  EXPECT_GT(CurrentStrengthRules().Lines, 1);
  StrengthLimited = false;
  StrengthElo = FullStrengthElo;
}

TEST(StrengthTest, ChoiceStaysWithinTheMarginAndVariesInsideIt) {
  struct Case {
    int elo;
    int worstAllowed;  // the lowest score a choice may have among the lines below
  };
  const Lines lines({40, 30, 0, -300});
  for (const Case& c : {Case{1900, 40 - StrengthRulesAt(1900).Margin},
                        Case{1600, 40 - StrengthRulesAt(1600).Margin},
                        Case{1400, 40 - StrengthRulesAt(1400).Margin}}) {
    SCOPED_TRACE(c.elo);
    const std::set<int> chosen = ChoicesOver(lines, StrengthRulesAt(c.elo));
    for (int line : chosen) EXPECT_GE(lines.Entries[line].Score, c.worstAllowed) << line;
    // A close second line is played now and then.
    EXPECT_TRUE(chosen.count(2)) << "line 2 never chosen";
  }
}

TEST(StrengthTest, AMateOrAWonPieceIsNeverLetGoFromClubLevelUp) {
  struct Case {
    const char* what;
    Lines lines;
  };
  // Mate in one (32000) over mate in two and quiet moves; a recapture (+310) over moves that
  // leave the piece lost; the best line is not always listed first.
  const Case cases[] = {
      {"mate in one", Lines({32000, 31998, 200, 150})},
      {"recapture", Lines({310, 15, 0, -20})},
      {"recapture found late", Lines({15, 310, 0, -20})},
  };
  for (int elo = 1400; elo < FullStrengthElo; elo += 100) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(elo) + " " + c.what);
      const int best = c.lines.Entries[1].Score > c.lines.Entries[2].Score ? 1 : 2;
      EXPECT_EQ(ChoicesOver(c.lines, StrengthRulesAt(elo)), std::set<int>{best});
    }
  }
  // The shortest mate at every level.
  EXPECT_EQ(ChoicesOver(Lines({31998, 32000, 31996}), StrengthRulesAt(WeakestElo)),
            std::set<int>{2});
}

TEST(StrengthTest, TheWeakestLevelBlundersRarely) {
  // A line two pawns worse is played only through the rare blunder; a piece never.
  EXPECT_EQ(ChoicesOver(Lines({350, 0}), StrengthRulesAt(WeakestElo)), std::set<int>{1});
  const Lines lines({200, 0});
  const StrengthRules rules = StrengthRulesAt(WeakestElo);
  SeedRandom(11);
  int worse = 0;
  const int draws = 10000;
  for (int i = 0; i < draws; ++i) worse += ChooseLine(lines.Entries, lines.Count, rules) == 2;
  EXPECT_GT(worse, 0);
  EXPECT_LT(worse, draws * rules.BlunderPermille / 1000 + draws / 100);
}

TEST(StrengthTest, FullStrengthAndSingleLinesTakeLineOne) {
  const Lines lines({10, 10, 10});
  EXPECT_EQ(ChoicesOver(lines, StrengthRulesAt(FullStrengthElo)), std::set<int>{1});
  EXPECT_EQ(ChooseLine(Lines({5}).Entries, 1, StrengthRulesAt(WeakestElo)), 1);
}

}  // namespace
}  // namespace korvel
