// The engine's only channel, shared by every front end: whole lines in from standard input,
// whole lines out to standard output. Input is read only on demand, byte by byte, so that a
// waiting line can be noticed without a reader thread.
#include "game/game.h"
#include "platform/platform.h"

namespace korvel {

ShortText InputLine;
bool OutputMuted = false;
bool InputEnded = false;
std::size_t InputLineLimit = InputLineLength;
std::size_t InputLineDropped = 0;

namespace {

// Tabs, CRs (Windows line ends) and the other control blanks separate words as a blank does.
bool IsBlank(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\v' || byte == '\f';
}

}  // namespace

void SendLine(const ShortText& text) {
  if (OutputMuted || text.empty()) return;
  const ShortText line = text.substr(0, SentLineLimit);
  WriteOutputLine(line);
  LogLine("uit: " + line);
}

bool PollInput(bool blocking) {
  if (!InputLine.empty()) return true;
  // Once the interface is gone every read answers "quit", so that no waiting loop can spin.
  if (InputEnded) {
    InputLine = "quit";
    return true;
  }
  if (!blocking && !InputWaiting()) return false;

  // Every run of blanks becomes one blank, with none at either end, so that each reader of a
  // line may split it at single blanks; only the words count towards the limit.
  ShortText line;
  InputLineDropped = 0;
  bool blankPending = false;
  for (;;) {
    const int byte = ReadInputByte();
    if (byte < 0) {
      InputEnded = true;
      break;
    }
    if (byte == '\n') break;
    if (IsBlank(byte)) {
      blankPending = !line.empty();
      continue;
    }
    const std::size_t room = blankPending ? 2 : 1;
    if (InputLineDropped > 0 || line.size() + room > InputLineLimit) {
      InputLineDropped += room;
      blankPending = false;
      continue;
    }
    if (blankPending) line.push_back(' ');
    blankPending = false;
    line.push_back(char(byte));
  }
  if (InputEnded && line.empty()) {
    InputLine = "quit";
    return true;
  }
  if (ConsoleLogOn) LogLine("in:  " + line);
  InputLine = line;
  return !InputLine.empty();
}

}  // namespace korvel
