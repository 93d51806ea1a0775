// Taking move pairs back: the game is rebuilt from its start position and the game record.
#include <algorithm>

#include "game/game.h"
#include "search/search.h"

namespace korvel {

namespace {

// Irreversible: anything but a plain move or castling, a promotion, or a pawn (the moved piece
// already stands on its to-square).
void CountReversible(Move move, const Position& position) {
  bool irreversible = (move.Kind != KindQuiet && move.Kind != KindCastle) || move.Promo != 0 ||
                      position.Board[move.To] >= 32;
  ReversibleCount = irreversible ? 0 : ReversibleCount + 1;
  if (ReversibleCount == 0) HistoryCount = 0;
}

}  // namespace

// Only the first GameRecordSize pairs are stored. A count beyond them cannot be rebuilt, so the
// game is then left exactly as it is.
void ReplayGame(int count) {
  int pairs = std::min(count, GameRecordCount);
  if (pairs > GameRecordSize) return;

  // 1. The start of the game.
  Position work = GameStartPosition;
  StallCounter = 0;
  for (int& score : ScoreHistory) score = -32000;
  LastEngineScore = 0;
  StartHistoryAt(work, 0);

  // 2. Each pair: the opponent's move, then the engine's.
  for (int i = 1; i <= pairs; ++i) {
    const GameRecordEntry& entry = GameRecord[i];
    if (i > 1 || entry.opponentMove != NoMove) MakeMove(entry.opponentMove, work);
    CountReversible(entry.opponentMove, work);
    PushHistory(work, 1, FullKey(work));

    MakeMove(entry.engineMove, work);
    RootBest = entry.engineScore;
    UpdateStallCounter(entry.depth, entry.engineMove);
    CountReversible(entry.engineMove, work);
    PushHistory(work, 0, FullKey(work));
  }

  // 3. The rebuilt position is the game's.
  GamePosition = work;
}

// Past the stored pairs a take-back is refused (the game stays as it is); from GameRecordSize + 1
// pairs it goes back to the last stored one.
void TakeBack() {
  if (GameRecordCount - 1 > GameRecordSize) return;
  GameRecordCount = std::max(GameRecordCount - 1, 0);
  ReplayGame(GameRecordCount);
}

}  // namespace korvel
