// The UCI session: the identification and options, then one command per line between searches.
// Unknown commands and malformed lines change nothing.
#include "platform/platform.h"
#include "uci/uci.h"

namespace korvel {

bool UciQuitRequested = false;

namespace {

ShortText FirstWord(const ShortText& line) {
  const std::vector<std::string_view> words = UciWords(line);
  return words.empty() ? ShortText() : LowerCase(words[0]);
}

void Identify() {
  SendLine(ShortText("id name ") + (SecondBuild() ? "FastKorvel " : "KorvelChess ") + VersionText);
  SendLine("id author the Korvel developers");
  SendOptions();
  SendLine("uciok");
}

}  // namespace

void HandleUciLine(const ShortText& line) {
  // Only the start of a longer line was read: acting on it would search a game cut short.
  if (InputLineDropped > 0) {
    SendLine("info string line of more than " + std::to_string(UciInputLineLength) +
             " characters ignored: " + line.substr(0, 40));
    return;
  }
  const std::size_t begin = line.find_first_not_of(" \t");
  const ShortText text = begin == ShortText::npos ? ShortText() : line.substr(begin);
  const ShortText word = FirstWord(text);
  if (word == "uci") {
    Identify();
  } else if (word == "isready") {
    SendLine("readyok");
  } else if (word == "ucinewgame") {
    NewUciGame();
  } else if (word == "setoption") {
    SetOption(text);
  } else if (word == "position") {
    PositionCommand(text);
  } else if (word == "go") {
    // "go perft N" counts moves; every other "go" searches.
    if (FirstWord(text.substr(2)) == "perft") {
      GoPerftCommand(text);
    } else {
      GoCommand(text);
    }
  } else if (word == "d") {
    ShowBoardCommand();
  } else if (word == "eval") {
    EvalCommand();
  } else if (word == "flip") {
    FlipCommand();
  } else if (word == "quit") {
    UciQuitRequested = true;
  } else if (word == "stop" || word == "ponderhit" || word == "debug" || word == "register" ||
             word.empty()) {
    // Nothing runs to stop; debugging output and registration do not exist here.
  } else {
    SendLine("info string unknown command: " + text.substr(0, 80));
  }
}

void RunUciSession() {
  // Interfaces adjudicate the game: the engine neither resigns nor ponders on its own.
  UciQuitRequested = false;
  // "position" carries the whole game on one line.
  InputLineLimit = UciInputLineLength;
  PonderEnabled = false;
  KibitzOn = false;
  FrontEnd = {TakeUciInput, WaitForUciInput, ReportUciThinking, HearTurnNews};
  PositionCommand("position startpos");
  Identify();
  while (!UciQuitRequested) {
    if (!PollInput(true)) continue;
    const ShortText line = InputLine;
    InputLine.clear();
    HandleUciLine(line);
  }
}

}  // namespace korvel
