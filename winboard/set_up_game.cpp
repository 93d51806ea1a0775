// Games that begin from a set-up position: the new game the position readers start, and the
// restart of such a game with the engine on either side.
#include "search/search.h"
#include "winboard/winboard.h"

namespace korvel {

void StartGameFromPosition(const Position& position, int halfMoveClock) {
  NewGame();
  GamePosition = position;
  GameStartPosition = position;
  HistoryCount = 0;
  SavedHistoryCount = 0;
  PushHistory(GameStartPosition, 0, FullKey(GameStartPosition));
  // Only the fifty-move rule of the search reads this; the history starts empty, so that no draw
  // is claimed before its positions have really been seen.
  ReversibleCount = halfMoveClock;
}

void RestartFromSetUp(bool engineHasWhite) {
  EngineHasWhite = engineHasWhite;
  const Position start = engineHasWhite ? LastSetUp.Board : MirrorPosition(LastSetUp.Board);
  StartGameFromPosition(start, LastSetUp.HalfMoveClock);
}

}  // namespace korvel
