// The game record and the game's own counters, and the stall statistics that let the search
// steer towards progress when the engine is winning but its score stands still.
#include <algorithm>

#include "game/game.h"
#include "search/search.h"

namespace korvel {

GameRecordEntry GameRecord[GameRecordSize + 1];
int GameRecordCount = 0;
int EngineMoveCount = 0;
int LastEngineScore = 0;

int ScoreHistory[4] = {-32000, -32000, -32000, -32000};

bool Pondering = false;
bool ClockOn = true;
bool PonderMiss = false;
ShortText PonderMoveCommand;
ShortText PredictedMoveText;

void UpdateStallCounter(int depth, Move move) {
  if (depth < 5) return;
  for (int i = 0; i < 3; ++i) ScoreHistory[i] = ScoreHistory[i + 1];
  ScoreHistory[3] = RootBest;
  // Truncates towards zero, as the average must for negative sums.
  int average = (ScoreHistory[0] + ScoreHistory[1] + ScoreHistory[2] + ScoreHistory[3]) / 4;
  if (move.Kind < KindEnPassant && move.Promo == 0 && RootBest >= 40 && average + 30 >= RootBest) {
    StallCounter = std::min(150, StallCounter + std::max(2, StallCounter / 4));
  } else {
    StallCounter = 0;
  }
}

}  // namespace korvel
