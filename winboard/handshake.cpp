// The protocol handshake: the interface announces protocol version 2 and the engine answers with
// its features.
#include "winboard/winboard.h"

namespace korvel {

namespace {

constexpr std::size_t NameLineLength = 48;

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

}  // namespace

// Lines before "protover" ("xboard", anything a person types) are dropped, except "quit" and the
// end of input, which end the program at once.
bool Handshake() {
  for (;;) {
    if (!PollInput(true)) continue;
    const ShortText line = NormaliseText(InputLine);
    InputLine.clear();
    if (line == "QUIT") {
      QuitRequested = true;
      return false;
    }
    if (line.compare(0, 8, "PROTOVER") == 0) break;
  }
  SendFeatures();
  return true;
}

}  // namespace korvel
