// The internal command language: every request to play or to change a setting arrives as one
// command text in CommandLine, and Dispatch carries it out. A command that cannot be parsed is
// ignored without a message.
#include <algorithm>

#include "book/book.h"
#include "game/game.h"
#include "search/search.h"

namespace korvel {

ShortText CommandLine;
int MaxHorizon = 50;
bool TestMode = false;
bool PonderEnabled = true;

namespace {

constexpr std::size_t ForcedReplyLength = 5;
constexpr std::size_t SelectionTextLength = 200;
constexpr std::size_t TestNameLimit = 250;
constexpr long double HorizonTimeBase = 0.99305556L;  // 1430 minutes

// The numeric argument of "/C=n", "/H=n", "/L=n" and "/T=n": "=" in the third place and one to
// seven digits after it.
bool ReadNumberArgument(const ShortText& command, int& value) {
  if (command.size() < 3 || command[2] != '=') return false;
  bool error = false;
  value = TextToNumber(command.substr(3), error);
  return !error;
}

void TakeBackCommand() {
  if (GameRecordCount >= 998) return;
  TakeBack();
  if (EngineMoveCount > 0) --EngineMoveCount;
  ClearTransTable();
}

void HorizonCommand(int value) {
  MaxHorizon = std::clamp(value, 1, 50);
  TimeBase = HorizonTimeBase;
  TimeLeft = TimeBase;
  TestMode = MaxHorizon < 50;
  PonderEnabled = !TestMode;
  StartClock();
}

void FixedTimeCommand(int seconds) {
  FixedTimeOn = seconds > 0;
  FixedMoveTime = seconds > 0 ? seconds / 86400.0 : 0.0;
}

void BookBuilderCommand(const ShortText& command) {
  ShortText colour = command.substr(2);
  if (colour != "W" && colour != "Z") return;
  RunBuildBookCommand(SettingsDir, colour == "W");
}

void TestSuiteCommand(const ShortText& command) {
  ShortText name = command.substr(2);
  if (command.size() < TestNameLimit && command.find('.') == ShortText::npos) name += ".txt";
  bool error = false;
  RunTestSuite(name, error);
}

void SelectionCommand(const ShortText& command) {
  if (command.size() < 3) return;
  RunExtractGamesCommand(SettingsDir, command.substr(2, SelectionTextLength));
}

void WinBoardCommand(const ShortText& command) {
  if (command.compare(0, 3, "/WB") != 0) return;
  ShortText rest = command.substr(3);
  if (rest == "NEW") {
    NewGame();
  } else if (rest == "WHITE") {
    if (!EngineHasWhite) {
      EngineHasWhite = true;
      NewGame();
    }
    CommandLine = "/R";
    PlayTurn();
  }
}

// The text after the first ";" becomes the forced reply; the command keeps what stands before.
void SplitForcedReply() {
  std::size_t separator = CommandLine.find(';');
  if (separator == ShortText::npos) return;
  ForcedReply = CommandLine.substr(separator + 1, ForcedReplyLength);
  CommandLine.erase(separator);
}

}  // namespace

void Dispatch() {
  CommandLine = NormaliseText(CommandLine);
  ForcedReply.clear();
  if (CommandLine.size() < 2) return;
  if (CommandLine[0] == '\\') CommandLine[0] = '/';

  if (CommandLine[0] != '/') {
    SplitForcedReply();
    PlayTurn();
    return;
  }

  const ShortText command = CommandLine;
  const char letter = CommandLine[1];  // the line has at least two characters
  int value = 0;
  switch (letter) {
    case 'B':
      TakeBackCommand();
      break;
    case 'C':
      if (ReadNumberArgument(command, value)) MovesPerControl = value;
      break;
    case 'E':
      OptionE = !OptionE;
      break;
    case 'H':
      if (ReadNumberArgument(command, value)) HorizonCommand(value);
      break;
    case 'L':
      if (ReadNumberArgument(command, value)) {
        Level = std::clamp(value, 1, 99);
        DepthLimit = Level;
      }
      break;
    case 'M':
      BookBuilderCommand(command);
      break;
    case 'N':
      if (command == "/NIEUWSPEL") {
        EngineHasWhite = !EngineHasWhite;
        NewGame();
      }
      break;
    case 'P':
      PonderEnabled = TestMode ? false : !PonderEnabled;
      break;
    case 'R':
      SplitForcedReply();
      CommandLine = "/R";
      PlayTurn();
      break;
    case 'T':
      if (ReadNumberArgument(command, value)) FixedTimeCommand(value);
      break;
    case 'V':
      TestSuiteCommand(command);
      break;
    case 'W':
      WinBoardCommand(command);
      break;
    case 'Z':
      SelectionCommand(command);
      break;
    default:
      break;
  }
}

}  // namespace korvel
