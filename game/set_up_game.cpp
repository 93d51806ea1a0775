// Games that begin from a set-up position: the new game the position readers start, and the
// restart of such a game with the engine on either side.
#include <algorithm>

#include "game/game.h"
#include "search/search.h"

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
  // The moves to the next time control count from the game's real move number: at FEN move N
  // each side has made N - 1 moves, and White one more when Black is to move.
  const bool whiteMovedMore = EngineHasWhite && !LastSetUp.WhiteToMove;
  EngineMoveCount = std::max(LastSetUp.MoveNumber - 1, 0) + (whiteMovedMore ? 1 : 0);
}

void RestartFromSetUp(bool engineHasWhite) {
  EngineHasWhite = engineHasWhite;
  const Position start = engineHasWhite ? LastSetUp.Board : MirrorPosition(LastSetUp.Board);
  StartGameFromPosition(start, LastSetUp.HalfMoveClock);
}

}  // namespace korvel
