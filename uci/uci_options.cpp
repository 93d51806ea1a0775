// The UCI options: one row each in EngineOptions, from which both the "option" lines and
// "setoption" are served. A new option is a new row; the reading of values by type, the range
// and the refusals are common to all of them.
#include <algorithm>

#include "book/book.h"
#include "uci/uci.h"

namespace korvel {

bool AnalyseModeOn = false;

namespace {

// The interface's Ponder: it only says that the interface may send "go ponder", which it does
// itself; the engine keeps it so that the option line shows it back.
bool PonderOption = false;

UciOptionValue NumberValue(long long number) { return {.Number = number}; }
UciOptionValue CheckValue(bool on) { return {.On = on}; }

bool SetHash(const UciOptionValue& value) {
  if (!ResizeTransTable(value.Number)) {
    SendLine("info string Hash: only " + std::to_string(TableMegabytes(TableSizeFactor)) +
             " MB available");
  }
  return true;
}

constexpr UciOption EngineOptions[] = {
    // Any size is taken as the largest table that fits in it, within the table's range.
    {.Name = "Hash",
     .Type = UciOptionType::Spin,
     .Min = TableMegabytes(SmallestTableFactor),
     .Max = TableMegabytes(LargestTableFactor),
     .ClampToRange = true,
     .Current = [] { return NumberValue(TableMegabytes(TableSizeFactor)); },
     .Set = SetHash},
    // One thread searches as the engine always has; more share the tables.
    {.Name = "Threads",
     .Type = UciOptionType::Spin,
     .Min = 1,
     .MaxNow = [] { return static_cast<long long>(ThreadsAvailable()); },
     .Current = [] { return NumberValue(SearchThreads); },
     .Set =
         [](const UciOptionValue& value) {
           SetSearchThreads(static_cast<int>(value.Number));
           return true;
         }},
    // The margin the time plan keeps below the clock; the default is the engine's own plan.
    {.Name = "Move Overhead",
     .Type = UciOptionType::Spin,
     .Min = 0,
     .Max = MaxMoveOverhead,
     .Current = [] { return NumberValue(MoveOverhead); },
     .Set =
         [](const UciOptionValue& value) {
           MoveOverhead = static_cast<std::int32_t>(value.Number);
           return true;
         }},
    {.Name = "Ponder",
     .Type = UciOptionType::Check,
     .Current = [] { return CheckValue(PonderOption); },
     .Set =
         [](const UciOptionValue& value) {
           PonderOption = value.On;
           return true;
         }},
    {.Name = "OwnBook",
     .Type = UciOptionType::Check,
     .Current = [] { return CheckValue(BookOn); },
     .Set =
         [](const UciOptionValue& value) {
           BookOn = value.On;
           return true;
         }},
    // A Polyglot book in place of the engine's own; empty for the own books.
    {.Name = "BookFile",
     .Type = UciOptionType::String,
     .Current = [] { return UciOptionValue{.Text = PolyglotBookPath}; },
     .Set =
         [](const UciOptionValue& value) {
           ShortText message;
           if (!SetPolyglotBook(value.Text, message)) SendLine("info string " + message);
           return true;
         }},
    // Set by interfaces while they analyse: every search is then an analysis (uci_go.cpp).
    {.Name = "UCI_AnalyseMode",
     .Type = UciOptionType::Check,
     .Current = [] { return CheckValue(AnalyseModeOn); },
     .Set =
         [](const UciOptionValue& value) {
           AnalyseModeOn = value.On;
           return true;
         }},
    {.Name = "Clear Hash",
     .Type = UciOptionType::Button,
     .Set =
         [](const UciOptionValue&) {
           ClearTransTable();
           return true;
         }},
    // The best lines of each iteration, each its own "info ... multipv k" line.
    {.Name = "MultiPV",
     .Type = UciOptionType::Spin,
     .Min = 1,
     .Max = MaxMultiPv,
     .Current = [] { return NumberValue(MultiPvCount); },
     .Set =
         [](const UciOptionValue& value) {
           MultiPvCount = int(value.Number);
           return true;
         }},
    {.Name = "UCI_LimitStrength",
     .Type = UciOptionType::Check,
     .Current = [] { return CheckValue(StrengthLimited); },
     .Set =
         [](const UciOptionValue& value) {
           StrengthLimited = value.On;
           return true;
         }},
    // The rating the limited strength plays at; its maximum is the engine's full strength.
    {.Name = "UCI_Elo",
     .Type = UciOptionType::Spin,
     .Min = WeakestElo,
     .Max = FullStrengthElo,
     .ClampToRange = true,
     .Current = [] { return NumberValue(StrengthElo); },
     .Set =
         [](const UciOptionValue& value) {
           StrengthElo = int(value.Number);
           return true;
         }},
    // KorvelChess's search switch (GSEL); FastKorvel's search has none.
    {.Name = "Selective Search",
     .Type = UciOptionType::Check,
     .Current = [] { return CheckValue(GSEL != 0); },
     .Set =
         [](const UciOptionValue& value) {
           GSEL = value.On ? -1 : 0;
           return true;
         },
     .Offered = [] { return !SecondBuild(); }},
};

// The text UCI writes for a string option without one.
constexpr const char* EmptyString = "<empty>";

bool IsOffered(const UciOption& option) { return option.Offered == nullptr || option.Offered(); }

long long MaxOf(const UciOption& option) {
  return option.MaxNow != nullptr ? option.MaxNow() : option.Max;
}

// "true" or "false", in any case, as interfaces send a check option's value.
bool ReadCheck(const ShortText& value, bool& on) {
  const ShortText word = LowerCase(value);
  if (word != "true" && word != "false") return false;
  on = word == "true";
  return true;
}

void Refuse(const ShortText& what) { SendLine("info string " + what); }

// The value text read for the option's type; false when it does not read.
bool ReadValue(const UciOption& option, const ShortText& text, UciOptionValue& value) {
  switch (option.Type) {
    case UciOptionType::Spin:
      return ReadWholeNumber(text, value.Number);
    case UciOptionType::Check:
      return ReadCheck(text, value.On);
    case UciOptionType::String:
      value.Text = text == EmptyString ? ShortText() : text;
      return true;
    case UciOptionType::Button:
      return true;
  }
  return false;
}

ShortText OptionLine(const UciOption& option) {
  ShortText line = ShortText("option name ") + option.Name + " type ";
  const UciOptionValue current = option.Current != nullptr ? option.Current() : UciOptionValue{};
  switch (option.Type) {
    case UciOptionType::Spin:
      line += "spin default " + std::to_string(current.Number) + " min " +
              std::to_string(option.Min) + " max " + std::to_string(MaxOf(option));
      break;
    case UciOptionType::Check:
      line += current.On ? "check default true" : "check default false";
      break;
    case UciOptionType::String:
      line += "string default " + (current.Text.empty() ? ShortText(EmptyString) : current.Text);
      break;
    case UciOptionType::Button:
      line += "button";
      break;
  }
  return line;
}

}  // namespace

void SendOptionLines(std::span<const UciOption> options) {
  for (const UciOption& option : options) {
    if (IsOffered(option)) SendLine(OptionLine(option));
  }
}

bool SetOptionIn(std::span<const UciOption> options, const ShortText& line) {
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
  ShortText text = valuePosition == ShortText::npos ? ShortText() : line.substr(valuePosition + 7);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();

  for (const UciOption& option : options) {
    if (LowerCase(option.Name) != name || !IsOffered(option)) continue;
    UciOptionValue value;
    if (!ReadValue(option, text, value)) break;
    const long long max = MaxOf(option);
    if (option.Type == UciOptionType::Spin && (value.Number < option.Min || value.Number > max)) {
      if (!option.ClampToRange) {
        Refuse(ShortText(option.Name) + ": " + text + " is outside " + std::to_string(option.Min) +
               ".." + std::to_string(max));
        return false;
      }
      value.Number = std::clamp(value.Number, option.Min, max);
    }
    return option.Set == nullptr || option.Set(value);
  }
  Refuse("unknown option or value: " + line.substr(nameStart));
  return false;
}

void SendOptions() { SendOptionLines(EngineOptions); }

bool SetOption(const ShortText& line) { return SetOptionIn(EngineOptions, line); }

}  // namespace korvel
