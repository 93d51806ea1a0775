// Games that begin from a set-up position: the two position readers' new game, the record of the
// position the game began from, and the restart of such a game with the engine on either side.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "search/search.h"

namespace korvel {

SetUpRecord LastSetUp;
bool LastSetUpActive = false;

void StartGameFromPosition(const Position& position, int halfMoveClock) {
  NewGame();
  GamePosition = position;
  GameStartPosition = position;
  // Only the fifty-move rule of the search reads the half-move clock; the history holds the
  // start alone, so that no draw is claimed before its positions have really been seen.
  StartHistoryAt(GameStartPosition, halfMoveClock);
  // The moves to the next time control count from the game's real move number: at FEN move N
  // each side has made N - 1 moves, and White one more when Black is to move.
  const bool whiteMovedMore = EngineHasWhite && !LastSetUp.WhiteToMove;
  EngineMoveCount = std::max(LastSetUp.MoveNumber - 1, 0) + (whiteMovedMore ? 1 : 0);
}

bool StartGameFromSetUp(Position position, bool engineHasWhite, int halfMoveClock, int moveNumber) {
  if (!CheckSetUpPosition(position)) return false;
  EngineHasWhite = engineHasWhite;
  LastSetUp.Board = engineHasWhite ? position : MirrorPosition(position);
  LastSetUp.WhiteToMove = engineHasWhite;
  LastSetUp.HalfMoveClock = halfMoveClock;
  LastSetUp.MoveNumber = moveNumber;
  LastSetUpActive = true;
  StartGameFromPosition(position, halfMoveClock);
  return true;
}

bool StartGameFromSetUp(const SetUpRecord& record) {
  return StartGameFromSetUp(StoredBoard(record), record.WhiteToMove, record.HalfMoveClock,
                            record.MoveNumber);
}

void ReadEpd(const ShortText& line, bool& error) {
  SetUpRecord record;
  error = !ParseEpd(line, record) || !StartGameFromSetUp(record);
}

void ReadPositionFile(const ShortText& fileName, bool& error) {
  SetUpRecord record;
  error = !ParsePositionFile(fileName, record) || !StartGameFromSetUp(record);
}

bool GameBeganFromSetUp() {
  if (!LastSetUpActive) return false;
  const Position start = EngineHasWhite ? LastSetUp.Board : MirrorPosition(LastSetUp.Board);
  return std::memcmp(&start, &GameStartPosition, sizeof(Position)) == 0;
}

void RestartFromSetUp(bool engineHasWhite) {
  EngineHasWhite = engineHasWhite;
  const Position start = engineHasWhite ? LastSetUp.Board : MirrorPosition(LastSetUp.Board);
  StartGameFromPosition(start, LastSetUp.HalfMoveClock);
}

}  // namespace korvel
