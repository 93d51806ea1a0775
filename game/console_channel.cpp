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

namespace {

constexpr std::size_t SentLineLength = 249;

// Interfaces on Windows and hand-written files end lines with CR LF; a blank or CR left at the
// end would spoil the commands that read the raw line ("level", "setboard").
void StripLineEnd(ShortText& line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
}

}  // namespace

void SendLine(const ShortText& text) {
  if (OutputMuted || text.empty()) return;
  const ShortText line = text.substr(0, SentLineLength);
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

  ShortText line;
  for (;;) {
    const int byte = ReadInputByte();
    if (byte < 0) {
      InputEnded = true;
      break;
    }
    if (byte == '\n') break;
    if (line.size() < InputLineLimit) line.push_back(char(byte));
  }
  StripLineEnd(line);
  if (InputEnded && line.empty()) {
    InputLine = "quit";
    return true;
  }
  if (ConsoleLogOn) LogLine("in:  " + line);
  InputLine = line;
  return !InputLine.empty();
}

}  // namespace korvel
