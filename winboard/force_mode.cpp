// Force mode: the engine plays neither side while the interface sends the moves of both, and
// "go" hands the side to move to the engine. The game has no way to play a move without a
// search, so "go" rebuilds the game from its start: it replays every ply silently, each pair of
// the engine's move and the opponent's answer as a forced reply, and leaves the last opponent
// move for the main loop, so that the engine thinks on it as on any other move. A game longer
// than ForceMoves or the game record holds cannot be replayed: the engine then starts from the
// real board kept beside the list, as from a set-up position.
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
    LastSetUpActive = false;
    EngineHasWhite = engineHasWhite;
    CommandLine = "\\WBNEW";
    Dispatch();
  }
  CommandLine.clear();
}

// Plays one replayed pair (the command carries the engine's forced reply). Returns 0 when the
// game took the pair as given, 1 when it refused the opponent's move, 2 when the engine could not
// play the reply (whatever it played instead is taken back).
int ReplayPair(const ShortText& command) {
  const int pairsBefore = GameRecordCount;
  CommandLine = command;
  if (ConsoleLogOn) LogLine("fb> " + CommandLine);
  Dispatch();
  CommandLine.clear();
  if (GameRecordCount != pairsBefore + 1) return 1;
  if (!(MoveDecided && RootSource == 2)) {
    CommandLine = "/B";
    Dispatch();
    CommandLine.clear();
    return 2;
  }
  return 0;
}

// Rebuilds the game with the first count plies of ForceMoves: the engine takes the side to move
// after them, every pair but the last opponent move is replayed in silence, and CommandLine is
// left with what makes the engine move. Returns the first ply the game refused, or 0.
int ReplayPlies(int count) {
  // After all plies the engine is to move: it moved first when their number is even.
  const bool startWhite = StartWhiteToMove();
  const bool engineFirst = count % 2 == 0;
  RestartGame(engineFirst == startWhite);
  if (count == 0) {
    CommandLine = "\\R";
    return 0;
  }

  OutputMuted = true;
  int refused = 0;
  int next = 1;
  if (engineFirst) {
    // The first ply is the engine's own: there is no opponent move before it.
    if (ReplayPair("\\R;" + ForceMoves[1]) != 0) refused = 1;
    next = 2;
  }
  for (; refused == 0 && next <= count - 2; next += 2) {
    const int result = ReplayPair(ForceMoves[next] + ";" + ForceMoves[next + 1]);
    if (result != 0) refused = result == 1 ? next : next + 1;
  }
  OutputMuted = false;

  // The last move is the opponent's; the main loop dispatches it.
  if (refused == 0) CommandLine = ForceMoves[count];
  return refused;
}

// The game as it stands as a real board: its position, side to move and counters, and the
// number of its plies, those past the stored pairs included.
SetUpRecord GameAsItStands(int& plies) {
  SetUpRecord now;
  const bool startWhite = StartWhiteToMove();
  bool whiteToMove = startWhite;
  if (GameRecordCount > 0) {
    // The engine is to move after a pair without its reply (a search stopped by a command). A
    // pair past the record is not stored; the last position of the history tells then, pushed as
    // side 1 by the opponent's move and as side 0 by the engine's.
    const bool engineToMove = GameRecordCount <= GameRecordSize
                                  ? GameRecord[GameRecordCount].engineMove == NoMove
                                  : HistoryCount > 0 && History[HistoryCount].Side == 1;
    whiteToMove = engineToMove == EngineHasWhite;
    const bool engineFirst = GameRecord[1].opponentMove == NoMove;
    plies = 2 * GameRecordCount - (engineFirst ? 1 : 0) - (engineToMove ? 1 : 0);
  } else {
    plies = 0;
  }
  now.Board = EngineHasWhite ? GamePosition : MirrorPosition(GamePosition);
  now.WhiteToMove = whiteToMove;
  now.HalfMoveClock = ReversibleCount < 0 ? 0 : ReversibleCount > 100 ? 100 : ReversibleCount;
  // Full moves since the start's move number: Black's moves end them.
  const int firstMove = GameBeganFromSetUp() ? LastSetUp.MoveNumber : 1;
  now.MoveNumber = firstMove + (plies + (startWhite ? 0 : 1)) / 2;
  return now;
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
  int plies = 0;
  const SetUpRecord now = GameAsItStands(plies);
  // With every pair stored the list is the whole game, whatever the count of plies says.
  TrackGameFrom(now, GameRecordCount <= GameRecordSize ? ForceCount : plies);
}

void CollectForceMove(const ShortText& line) {
  const ShortText text = ProtocolToMoveText(line.substr(8, 5));
  // A refused move is not the game's: "go" plays from the game as it stands without it.
  if (!TrackForceMove(text)) {
    Announce(TurnNews::IllegalMove, NoMove, text);
    return;
  }
  // The list takes the ply only while it holds the whole game before it.
  if (ForceCount == ForcePlies) AddPly(text);
  ++ForcePlies;
}

void TakeBackForceMove() {
  if (ForcePlies == 0) return;
  if (ForceCount == ForcePlies) --ForceCount;
  --ForcePlies;
  UntrackForceMove();
}

bool EngineToMove() { return GameRecordCount == 0 && EngineHasWhite == StartWhiteToMove(); }

void SwitchSidesBeforeOpponentMove() {
  if (!EngineToMove()) return;
  // The clock report and the depth level belong to the game, not to its start.
  const KeptSettings kept(TimeLeft, Level, DepthLimit);
  RestartGame(!EngineHasWhite);
}

void ReplayForceMoves() {
  // Outside force mode "go" hands the engine the side to move of the game as it stands.
  if (!ForceMode) LoadGamePlies();

  // 1. Nothing of the replay may ponder or kibitz; its time is part of the engine's move. The
  // game's clock report and depth level stay (step 9), whatever the restarts set.
  const long double started = TimeOfDay();
  const KeptSettings kept(KibitzOn, PonderEnabled, TimeLeft, Level, DepthLimit);
  KibitzOn = false;
  PonderEnabled = false;

  // 2. The plies to replay.
  if (ConsoleLogOn) {
    for (int i = 1; i <= ForceCount; ++i) LogLine("fb= " + ForceMoves[i]);
  }

  // 3. - 8. The silent replay. A game the engine cannot follow (its moves were collected while
  // the real board was not known) is reported, and the engine then plays the side to move of the
  // game up to the refused move rather than leave the interface waiting; every retry is shorter,
  // and an empty game cannot be refused. A game that the list does not hold starts from its real
  // board instead; its repetition history is lost, as the set-up game knows no position before
  // it. Only a board taken back further than it keeps leaves the list's plies, a shorter game, to
  // replay.
  const bool fits = ForceCount == ForcePlies;
  if (fits || !StartFromTrackedBoard()) {
    if (!fits) SendLine("tellusererror Cannot rebuild a game this long");
    int refused = ReplayPlies(ForceCount);
    if (refused != 0) SendLine("tellusererror Illegal move: " + ForceMoves[refused]);
    while (refused != 0) refused = ReplayPlies(refused - 1);
  }

  const long double replayTime = ElapsedBetween(started, TimeOfDay());
  if (ConsoleLogOn && CommandLine != "\\R") {
    LogLine("fb> " + CommandLine);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(replayTime * 86400.0L));
    LogLine(ShortText("tfb ") + seconds + " sec");
  }

  // 9. The engine's move counts from the moment "go" was read, so that a long replay in a fast
  // game cannot flag. The settings of step 1 are back as the routine returns.
  ClockStart = started;
  ClockAlreadyStarted = true;
  ForceMode = false;
  ForceCount = 0;
  ForcePlies = 0;
}

}  // namespace korvel
