// The protocol handshake: an interface of protocol version 2 announces it and the engine answers
// with its features; one of protocol 1 never does and starts the game straight after "xboard".
#include "winboard/winboard.h"

namespace korvel {

namespace {

constexpr std::size_t NameLineLength = 48;

}  // namespace

bool IsProtocolVersion(const ShortText& command) { return command.compare(0, 8, "PROTOVER") == 0; }

void SendFeatures() {
  SendLine("feature done=0");
  const ShortText name = ShortText("feature myname=\"") + "KorvelChess " + VersionText;
  SendLine(name.substr(0, NameLineLength) + "\"");
  SendLine("feature san=0");
  SendLine("feature usermove=1");
  SendLine("feature analyze=0");
  SendLine("feature setboard=1");
  SendLine(QuitAfterGame ? "feature reuse=0" : "feature reuse=1");
  SendLine("feature sigterm=0");
  SendLine("feature sigint=0");
  SendLine("feature done=1");
}

// Lines before "xboard" or "protover" (anything a person types) are dropped, except "quit" and
// the end of input, which end the program at once. What follows "xboard" belongs to the dialogue:
// "protover" there gets the features from the main loop, and any other line is the first of a
// protocol-1 game (gnome-chess sends moves, "st" and "go" and never "protover").
bool Handshake() {
  for (;;) {
    if (!PollInput(true)) continue;
    const ShortText line = NormaliseText(InputLine);
    InputLine.clear();
    if (line == "QUIT") {
      QuitRequested = true;
      return false;
    }
    if (line == "XBOARD") return true;
    if (IsProtocolVersion(line)) {
      SendFeatures();
      return true;
    }
  }
}

}  // namespace korvel
