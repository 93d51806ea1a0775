// Input while the engine thinks. At every poll of the search the waiting lines are read: a move is
// kept for the game's ponder test, a time report is applied, "?" and the stop commands end the
// search, and everything else is dropped.
#include "search/search.h"
#include "winboard/winboard.h"

namespace korvel {

namespace {

bool IsStopCommand(const ShortText& command) {
  return command == "NEW" || command == "QUIT" || command == "REMOVE" || command == "FORCE" ||
         command == "GO" || command.rfind("RESULT", 0) == 0;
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

bool StopCommandWaiting() {
  while (PollInput(false)) {
    if (IsStopCommand(NormaliseText(InputLine))) return true;
    InputLine.clear();
  }
  return false;
}

void TakeWaitingCommands() {
  // A line that arrives during the first pass waits for the first poll after it. Every line
  // already waiting is taken, not just one: an interface sends "time", "otim" and the move
  // together, and one line per poll would leave the move for two more polls, which costs blitz
  // games on a loaded machine.
  if (PollInput(false) && !StopSearch && !RecordRootMoves) {
    PeekCommand();
    while (!StopSearch && PollInput(false)) PeekCommand();
  }
}

void WaitForCommand() {
  if (PollInput(true)) PeekCommand();
}

}  // namespace korvel
