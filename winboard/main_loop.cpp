// The program's main loop after start-up: protocol lines in, internal commands out. Each line is
// translated by the first row of the command table that matches and the command it gives is
// carried out by the dispatcher; while the engine thinks, the search reads the input instead.
#include "book/book.h"
#include "platform/platform.h"
#include "search/search.h"
#include "winboard/winboard.h"

namespace korvel {

bool QuitRequested = false;
bool IgnoreFirstNew = false;

namespace {

bool BeginsWith(const ShortText& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "level MOVES BASE INC": the last three words of the raw line, read from the end, so that the
// base keeps its "minutes:seconds" form.
void LevelCommand(const ShortText& line) {
  ShortText words[3];
  int found = 0;
  std::size_t end = line.size();
  while (found < 3 && end > 0) {
    while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
    std::size_t start = end;
    while (start > 0 && static_cast<unsigned char>(line[start - 1]) > 32) --start;
    if (start == end) break;
    words[found++] = line.substr(start, end - start);
    end = start;
  }
  SetLevel(words[2], words[1], words[0]);
}

// "setboard FEN": the game is set up from the FEN and the loop goes on; the engine takes a side
// only with "go" (the side to move) or with the next move (the other side).
void SetBoardCommand(const ShortText& line) {
  bool error = true;
  ReadEpd(line.size() > 8 ? line.substr(8) : ShortText(), error);
  if (error) {
    SendLine("tellusererror Illegal position");
    return;
  }
  // The collected moves belonged to the old game; the new one has none yet.
  if (ForceMode) LoadGamePlies();
}

void UserMoveCommand(const ShortText& command) {
  if (ForceMode) {
    CollectForceMove(command);
    return;
  }
  ShortText move = command.substr(8, 5);
  if (IsBareMove(move)) SwitchSidesBeforeOpponentMove();
  CommandLine = ProtocolToMoveText(command.substr(8, 5));
}

void ForceCommand() {
  // A second "force" keeps what was collected: those moves are the game's.
  if (ForceMode) return;
  ForceMode = true;
  LoadGamePlies();
}

void RemoveCommand() {
  if (ForceMode) {
    TakeBackForceMove();
    TakeBackForceMove();
  } else {
    CommandLine = "/B";
  }
}

void NewCommand(const ShortText& command) {
  ForceMode = false;
  ForceCount = 0;
  // A depth cap belongs to the game it was set for; the time control stays.
  DepthCap = 0;
  if (IgnoreFirstNew) {
    IgnoreFirstNew = false;
    return;
  }
  EngineHasWhite = false;
  LastSetUpActive = false;
  CommandLine = "/WB" + command;
}

void ResultCommand() {
  ForceMode = false;
  ForceCount = 0;
  EngineHasWhite = false;
  LastSetUpActive = false;
  if (QuitAfterGame) {
    QuitRequested = true;
  } else {
    CommandLine = "/WBNEW";
  }
}

}  // namespace

void InitFrontEnd() {
  OutputMuted = false;
  ForceMode = false;
  ForceCount = 0;
  InputLine.clear();
  FrontEnd = {TakeWaitingCommands, WaitForCommand, SendThinking, Announce, StopCommandWaiting};
}

void HandleProtocolLine(const ShortText& line) {
  ShortText command = NormaliseText(line);
  CommandLine.clear();
  MoveNowRequested = false;
  ClockAlreadyStarted = false;

  if (!command.empty() && (command[0] == '/' || command[0] == '\\')) {
    // A person at the console reaches the whole command language this way.
    CommandLine = line;
  } else if (BeginsWith(command, "LEVEL")) {
    LevelCommand(line);
  } else if (BeginsWith(command, "SETBOARD")) {
    SetBoardCommand(line);
  } else if (command == "QUIT") {
    QuitRequested = true;
  } else if (BeginsWith(command, "USERMOVE") || IsBareMove(command)) {
    UserMoveCommand(command);
  } else if (command == "FORCE") {
    ForceCommand();
  } else if (command == "GO") {
    ReplayForceMoves();
  } else if (command == "REMOVE") {
    RemoveCommand();
  } else if (command == "UNDO") {
    if (ForceMode) TakeBackForceMove();
  } else if (IsProtocolVersion(command)) {
    SendFeatures();
  } else if (BeginsWith(command, "TIME")) {
    SetTimeLeft(command.substr(4));
  } else if (BeginsWith(command, "ST")) {
    SetMoveTime(command.substr(2));
  } else if (BeginsWith(command, "SD")) {
    SetDepthCap(command.substr(2));
  } else if (command == "NEW") {
    NewCommand(command);
  } else if (BeginsWith(command, "RESULT")) {
    ResultCommand();
  } else if (BeginsWith(command, "EASY")) {
    PonderEnabled = false;
  } else if (BeginsWith(command, "HARD")) {
    PonderEnabled = true;
  }

  if (!CommandLine.empty()) Dispatch();
  CommandLine.clear();
}

void RunMainLoop() {
  // Interfaces may interrupt the engine before each move although it asks them not to.
  IgnoreInterrupts();
  QuitRequested = false;
  IgnoreFirstNew = true;
  if (!Handshake()) return;
  bool firstLine = true;
  while (!QuitRequested) {
    // A stop command that ended a search is still waiting here and is read without blocking.
    if (!PollInput(true)) continue;
    const ShortText line = InputLine;
    InputLine.clear();
    if (firstLine) {
      firstLine = false;
      // A protocol-1 interface (gnome-chess) may never send a clock; without one the engine
      // would plan for hours a move. It plays at xboard's own default control until the
      // interface sends one.
      if (!IsProtocolVersion(NormaliseText(line))) SetLevel("40", "5", "0");
    }
    HandleProtocolLine(line);
  }
}

}  // namespace korvel
