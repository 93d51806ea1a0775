// Starting a new game from the start position, in the orientation EngineHasWhite gives.
#include "game/game.h"
#include "search/search.h"

namespace korvel {

void StartHistoryAt(const Position& position, int reversiblePlies) {
  HistoryCount = 0;
  SavedHistoryCount = 0;
  ReversibleCount = reversiblePlies;
  SavedReversibleCount = 0;
  PushHistory(position, 0, FullKey(position));
}

// EngineHasWhite is left alone: the callers set it before (the position readers, the
// dispatcher's colour commands), and the start position reads the same either way.
void NewGame() {
  // 1. The depth level of a new game.
  Level = 12;
  DepthLimit = 12;

  // 2. The start position and a history that holds only it.
  GamePosition = StartPosition;
  GameStartPosition = StartPosition;
  StartHistoryAt(StartPosition, 0);

  // 3. Counters, clock, statistics and the table of the previous game.
  TimeLeft = TimeBase;
  RootBest = 0;
  StallCounter = 0;
  GameRecordCount = 0;
  EngineMoveCount = 0;
  for (int& score : ScoreHistory) score = -32000;
  LastEngineScore = 0;
  ClearThinkingLines();
  ClearTransTable();
  // The line of the previous game's last search must never be followed in this one.
  PreviousPV = EmptyLine;
  StartClock();
  BuildStatusLine();
}

}  // namespace korvel
