// Force mode: the engine plays neither side while the interface sends the moves of both, and
// "go" hands the side to move to the engine. The game has no way to play a move without a
// search, so "go" rebuilds the game from its start: it replays every ply silently, each pair of
// the engine's move and the opponent's answer as a forced reply, and leaves the last opponent
// move for the main loop, so that the engine thinks on it as on any other move.
#include <cstdio>

#include "platform/platform.h"
#include "winboard/winboard.h"

namespace korvel {

bool ForceMode = false;
int ForceCount = 0;
ShortText ForceMoves[ForceMovesSize + 1];

namespace {

// A move of the game record as an engine move text (E2E4, E7E8D) in real coordinates.
ShortText RecordedMoveText(Move move) {
  return ProtocolToMoveText(NormaliseText(MoveToProtocolText(move)));
}

void AddPly(const ShortText& text) {
  if (ForceCount >= ForceMovesSize) return;
  ++ForceCount;
  ForceMoves[ForceCount] = text;
}

// The real side to move at the start of the game.
bool StartWhiteToMove() { return GameBeganFromSetUp() ? LastSetUp.WhiteToMove : true; }

// A new game from the start of the current one (the start position or the set-up position)
// with the engine on the given side. The clock report and the depth level of the game stay.
void RestartGame(bool engineHasWhite) {
  if (GameBeganFromSetUp()) {
    RestartFromSetUp(engineHasWhite);
  } else {
    LastSetUp.Active = false;
    EngineHasWhite = engineHasWhite;
    CommandLine = "\\WBNEW";
    Dispatch();
  }
  CommandLine.clear();
}

// Plays one replayed pair (the command carries the engine's forced reply); false when the game
// did not take it as given, after taking back whatever it played instead.
bool ReplayPair(const ShortText& command, const ShortText& reply) {
  const int pairsBefore = GameRecordCount;
  CommandLine = command;
  if (ConsoleLogOn) LogLine("fb> " + CommandLine);
  Dispatch();
  CommandLine.clear();
  if (GameRecordCount != pairsBefore + 1) return false;
  if (GameRecordCount <= GameRecordSize &&
      RecordedMoveText(GameRecord[GameRecordCount].engineMove) != reply) {
    CommandLine = "/B";
    Dispatch();
    CommandLine.clear();
    return false;
  }
  return true;
}

}  // namespace

void LoadGamePlies() {
  ForceCount = 0;
  const int pairs = GameRecordCount < GameRecordSize ? GameRecordCount : GameRecordSize;
  for (int i = 1; i <= pairs; ++i) {
    if (!(GameRecord[i].opponentMove == NoMove))
      AddPly(RecordedMoveText(GameRecord[i].opponentMove));
    if (!(GameRecord[i].engineMove == NoMove)) AddPly(RecordedMoveText(GameRecord[i].engineMove));
  }
}

void CollectForceMove(const ShortText& line) { AddPly(ProtocolToMoveText(line.substr(8, 5))); }

bool EngineToMove() { return GameRecordCount == 0 && EngineHasWhite == StartWhiteToMove(); }

void SwitchSidesBeforeOpponentMove() {
  if (!EngineToMove()) return;
  const long double timeLeft = TimeLeft;
  const std::int32_t level = Level, depthLimit = DepthLimit;
  RestartGame(!EngineHasWhite);
  TimeLeft = timeLeft;
  Level = level;
  DepthLimit = depthLimit;
}

void ReplayForceMoves() {
  // Outside force mode "go" hands the engine the side to move of the game as it stands.
  if (!ForceMode) LoadGamePlies();

  // 1. Nothing of the replay may ponder, kibitz or cost the time the interface reported.
  const long double started = TimeOfDay();
  const bool kibitz = KibitzOn, ponder = PonderEnabled;
  KibitzOn = false;
  PonderEnabled = false;
  const long double timeLeft = TimeLeft;
  const std::int32_t level = Level, depthLimit = DepthLimit;

  // 2. The plies to replay.
  if (ConsoleLogOn) {
    for (int i = 1; i <= ForceCount; ++i) LogLine("fb= " + ForceMoves[i]);
  }

  // 3. After all plies the engine is to move: it moved first when their number is even.
  const bool startWhite = StartWhiteToMove();
  const bool engineFirst = ForceCount % 2 == 0;
  RestartGame(engineFirst == startWhite);

  if (ForceCount == 0) {
    // 4. Nothing to replay: the engine moves now.
    CommandLine = "\\R";
  } else {
    // 5.-7. The silent replay, pair by pair.
    OutputMuted = true;
    int next = 1;
    int refused = 0;  // the first ply of a pair the game did not take
    if (engineFirst) {
      if (!ReplayPair("\\R;" + ForceMoves[1], ForceMoves[1])) refused = 1;
      next = 2;
    }
    while (refused == 0 && next <= ForceCount - 2) {
      if (!ReplayPair(ForceMoves[next] + ";" + ForceMoves[next + 1], ForceMoves[next + 1])) {
        refused = next;
      }
      next += 2;
    }
    OutputMuted = false;

    if (refused == 0) {
      // 8. The last move is the opponent's; the main loop dispatches it.
      CommandLine = ForceMoves[ForceCount];
      if (ConsoleLogOn) {
        LogLine("fb> " + CommandLine);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f",
                      double(ElapsedBetween(started, TimeOfDay()) * 86400.0L));
        LogLine(ShortText("tfb ") + seconds + " sec");
      }
    } else {
      // A pair the game refused: say so, and leave the engine waiting where the game stands.
      SendLine("tellusererror Illegal move: " + ForceMoves[refused]);
    }
  }

  // 9.
  TimeLeft = timeLeft;
  Level = level;
  DepthLimit = depthLimit;
  KibitzOn = kibitz;
  PonderEnabled = ponder;
  ForceMode = false;
  ForceCount = 0;
}

}  // namespace korvel
