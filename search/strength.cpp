// A chosen strength: what a rating means for the search (its speed, the lines it weighs, the
// error of its choice and how long it stays in the book), and the choice among the best lines.
#include <algorithm>
#include <iterator>

#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

bool StrengthLimited = false;
int StrengthElo = FullStrengthElo;

namespace {

// The rules at measured ratings; a rating between two rows takes the values in between. A weaker
// player sees less (a slower search), weighs close moves as equal (the margin and the noise) and
// now and then lets a clearly better move go (the blunders, never as much as a piece). From club
// level up neither a recapture nor a mate is let go: the margin there stays below a minor piece
// and there are no blunders, and a mate is always played the shortest way.
struct StrengthRow {
  int Elo;
  int Margin;
  int Noise;
  int BlunderPermille;
  int BlunderMargin;
  int NodesPerSecond;
  int BookMoves;
};
// Columns: rating, margin, noise, blunders per thousand moves, blunder margin, nodes a second,
// book moves.
constexpr StrengthRow StrengthTable[] = {
    {1000, 220, 180, 60, 260, 6000, 2},  // a beginner who plays on
    {1200, 185, 150, 40, 220, 8500, 3},
    {1400, 110, 90, 0, 0, 25000, 6},  // club level: no blunders from here up
    {1600, 60, 52, 0, 0, 90000, 9},
    {1800, 28, 25, 0, 0, 400000, 12},
    {1900, 20, 18, 0, 0, 600000, 16},
    {FullStrengthElo, 0, 0, 0, 0, 0, 1000},  // the plain engine
};

constexpr int MateScoreFloor = 31000;  // scores from here up win by force

// Lines weighed below full strength: enough for the choice, few enough to leave the depth.
constexpr int ChoiceLines = 4;

int Between(int low, int high, int part, int whole) { return low + (high - low) * part / whole; }

}  // namespace

StrengthRules StrengthRulesAt(int elo) {
  elo = std::clamp(elo, WeakestElo, FullStrengthElo);
  StrengthRules rules;
  if (elo >= FullStrengthElo) return rules;
  const StrengthRow* high = std::begin(StrengthTable) + 1;
  while (high->Elo < elo) ++high;
  const StrengthRow& low = *(high - 1);
  const int part = elo - low.Elo;
  const int whole = high->Elo - low.Elo;
  rules.Lines = ChoiceLines;
  rules.Margin = Between(low.Margin, high->Margin, part, whole);
  rules.Noise = Between(low.Noise, high->Noise, part, whole);
  rules.BlunderPermille = Between(low.BlunderPermille, high->BlunderPermille, part, whole);
  rules.BlunderMargin = Between(low.BlunderMargin, high->BlunderMargin, part, whole);
  // Full speed has no number to reach towards: the last limited row's speed holds up to it.
  rules.NodesPerSecond = high->NodesPerSecond == 0
                             ? low.NodesPerSecond
                             : Between(low.NodesPerSecond, high->NodesPerSecond, part, whole);
  rules.BookMoves = high->BookMoves >= 1000 ? low.BookMoves
                                            : Between(low.BookMoves, high->BookMoves, part, whole);
  return rules;
}

StrengthRules CurrentStrengthRules() {
  return StrengthLimited ? StrengthRulesAt(StrengthElo) : StrengthRules{};
}

int ChooseLine(const RootLine* lines, int count, const StrengthRules& rules) {
  if (count <= 1 || rules.Margin <= 0) return 1;
  int bestLine = 1;
  for (int i = 2; i <= count; ++i) {
    if (lines[i].Score > lines[bestLine].Score) bestLine = i;
  }
  const int best = lines[bestLine].Score;
  // A mate is played the shortest way at every level.
  if (best >= MateScoreFloor) return bestLine;
  // A blunder: any line within the wider margin, as if the player saw no difference.
  if (rules.BlunderPermille > 0 && RandomBelow(1000) < rules.BlunderPermille) {
    int candidates[MaxMultiPv + 1];
    int found = 0;
    for (int i = 1; i <= count; ++i) {
      if (lines[i].Score >= best - std::max(rules.Margin, rules.BlunderMargin))
        candidates[found++] = i;
    }
    return candidates[RandomBelow(found)];
  }
  const int margin = rules.Margin;
  int chosen = 1;
  int top = 0;
  bool any = false;
  for (int i = 1; i <= count; ++i) {
    if (lines[i].Score < best - margin) continue;
    const int value = lines[i].Score + RandomBelow(rules.Noise + 1);
    if (!any || value > top) {
      chosen = i;
      top = value;
      any = true;
    }
  }
  return chosen;
}

}  // namespace korvel
