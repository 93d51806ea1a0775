// The UCI options: the transposition tables' size, the single search thread, pondering, the
// engine's own books, clearing the tables, and KorvelChess's search switch.
#include "book/book.h"
#include "uci/uci.h"

namespace korvel {

namespace {

constexpr const char* SelectiveSearchName = "Selective Search";

bool PonderOption = false;

// "true" or "false", as interfaces send a check option's value.
bool ReadCheck(const ShortText& value, bool& on) {
  const ShortText word = LowerCase(value);
  if (word != "true" && word != "false") return false;
  on = word == "true";
  return true;
}

void Refuse(const ShortText& what) { SendLine("info string " + what); }

}  // namespace

void SendOptions() {
  SendLine("option name Hash type spin default " + std::to_string(TableMegabytes(TableSizeFactor)) +
           " min " + std::to_string(TableMegabytes(SmallestTableFactor)) + " max " +
           std::to_string(TableMegabytes(LargestTableFactor)));
  SendLine("option name Threads type spin default 1 min 1 max 1");
  SendLine(ShortText("option name Ponder type check default ") + (PonderOption ? "true" : "false"));
  SendLine(ShortText("option name OwnBook type check default ") + (BookOn ? "true" : "false"));
  SendLine("option name Clear Hash type button");
  if (!SecondBuild()) {
    SendLine(ShortText("option name ") + SelectiveSearchName + " type check default " +
             (GSEL != 0 ? "true" : "false"));
  }
}

bool SetOption(const ShortText& line) {
  // "setoption name <id> [value <x>]": the id may hold blanks, the value too.
  const ShortText lower = LowerCase(line);
  const std::size_t namePosition = lower.find(" name ");
  if (namePosition == ShortText::npos) {
    Refuse("setoption without a name");
    return false;
  }
  const std::size_t nameStart = namePosition + 6;
  const std::size_t valuePosition = lower.find(" value ", nameStart);
  ShortText name = lower.substr(
      nameStart, valuePosition == ShortText::npos ? ShortText::npos : valuePosition - nameStart);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  ShortText value = valuePosition == ShortText::npos ? ShortText() : line.substr(valuePosition + 7);
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();

  long long number = 0;
  bool on = false;
  if (name == "hash" && ReadWholeNumber(value, number)) {
    if (!ResizeTransTable(number)) {
      Refuse("Hash: only " + std::to_string(TableMegabytes(TableSizeFactor)) + " MB available");
    }
    return true;
  }
  if (name == "threads" && ReadWholeNumber(value, number)) {
    if (number != 1) Refuse("Threads: the search uses one thread");
    return number == 1;
  }
  if (name == "ponder" && ReadCheck(value, on)) {
    PonderOption = on;
    return true;
  }
  if (name == "ownbook" && ReadCheck(value, on)) {
    BookOn = on;
    return true;
  }
  if (name == "clear hash") {
    ClearTransTable();
    return true;
  }
  if (!SecondBuild() && name == LowerCase(SelectiveSearchName) && ReadCheck(value, on)) {
    GSEL = on ? -1 : 0;
    return true;
  }
  Refuse("unknown option or value: " + line.substr(nameStart));
  return false;
}

}  // namespace korvel
