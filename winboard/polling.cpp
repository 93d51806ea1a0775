// Input while the engine thinks. The search looks at the input every 32768 nodes: a move is kept
// for the pondering logic, a time report is applied, "?" and the stop commands end the search,
// and everything else is dropped. A ponder hit turns the ponder search into the real one.
#include <cmath>

#include "search/search.h"
#include "winboard/winboard.h"

namespace korvel {

namespace {

bool IsStopCommand(const ShortText& command) {
  return command == "NEW" || command == "QUIT" || command == "REMOVE" || command == "FORCE" ||
         command == "GO" || command.rfind("RESULT", 0) == 0;
}

int IterationScoreOf(int depth) {
  return depth >= 0 && depth < IterationScoresSize ? IterationScores[depth] : 32000;
}

// The search stops and returns at once, counted as a stop by time.
bool StopNow() {
  StartClock();
  StopSearch = true;
  StopByTime = true;
  return true;
}

// The opponent played the predicted move: the ponder search goes on as the engine's own search,
// or ends at once when it has already done enough.
bool PonderHit() {
  ClockOn = true;
  Pondering = false;
  PonderMoveCommand.clear();
  PonderTime = Elapsed();
  PonderCredit = PonderTime / 2;
  SendThinking(20);
  // a. Only one move, and the search has seen enough of it.
  if (RootMoveCount <= 1 && IterationDepth > 6) return StopNow();
  // b. Between iterations, deep enough, a settled and steady score, and the pondering has paid
  // for more than half of the planned time.
  if (RootMovesSearched == 0 && IterationDepth > DepthLimit && AspirationFails == 0 &&
      IterationScoreOf(IterationDepth - 1) >= IterationScoreOf(IterationDepth - 2) - 20 &&
      PonderCredit > TargetTime / 2) {
    return StopNow();
  }
  // c. From now on the clock runs for the engine.
  StartClock();
  return false;
}

}  // namespace

void PeekCommand() {
  ShortText command = NormaliseText(InputLine);
  if (command.rfind("USERMOVE", 0) == 0 || IsBareMove(command)) {
    CommandLine = ProtocolToMoveText(command.substr(8, 5));
    InputLine.clear();
  } else if (command.rfind("TIME", 0) == 0) {
    SetTimeLeft(command.substr(4));
    InputLine.clear();
  } else if (command == "?") {
    StopSearch = true;
    StopByInput = true;
    MoveNowRequested = true;
    InputLine.clear();
  } else if (IsStopCommand(command)) {
    // The line stays for the main loop; the search's result is not sent.
    StopSearch = true;
    StopByInput = true;
    MoveNowRequested = false;
  } else {
    InputLine.clear();
  }
}

bool PollPoint() {
  // 1. A line that arrives during the first pass waits for the first poll after it. Every line
  // already waiting is taken, not just one: an interface sends "time", "otim" and the move
  // together, and one line per poll would leave the move for two more polls, which costs
  // blitz games on a loaded machine.
  if (PollInput(false) && !StopSearch && !RecordRootMoves) {
    PeekCommand();
    while (!StopSearch && PollInput(false)) PeekCommand();
  }

  // 2.-3. The first pass must score every root move: no clock and no ponder test stop it.
  if (RecordRootMoves) return false;
  if (TestMode) return NodeTimeTest();

  // 4. The clock.
  if (NodeTimeTest()) return true;

  // 5. The opponent's move has arrived during pondering.
  if (Pondering && !CommandLine.empty()) {
    if (CommandLine == PonderMoveCommand) return PonderHit();
    if (!StopSearch) {
      StopSearch = true;
      PonderMiss = true;
      return true;
    }
  }
  return false;
}

void LogSpeed() {
  if (!ConsoleLogOn) return;
  const long double seconds = (Elapsed() + PonderTime) * 86400.0L;
  if (seconds > 0) {
    LogLine("k/s: " + std::to_string(std::llround(double(NodeCount / seconds))));
  } else {
    LogLine("k/s: -");
  }
}

}  // namespace korvel
