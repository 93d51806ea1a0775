// The engine's clock and time allocation: the time control from the interface, the plan of each
// move (a target and a hard limit), and the tests by which the deepening loop and the search stop.
// Every time is a fraction of a day (1.0 = 24 hours), as the platform clock gives it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <thread>

#include "game/game.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {

long double ClockStart = 0;
bool ClockAlreadyStarted = false;
long double TimeBase = 0.5L;
long double TimeLeft = 0.5L;
long double MoveTimeLimit = 0;
std::int32_t DepthCap = 0;
long double Increment = 0;
std::int32_t MovesPerControl = 0;
long double TargetTime = 0;
long double MaxTime = 0;
long double PonderTime = 0;
long double PonderCredit = 0;
bool FixedTimeOn = true;
double FixedMoveTime = 1.0 / 720.0;
std::int32_t Level = 6;
std::int32_t DepthLimit = 6;
std::int32_t MoveOverhead = DefaultMoveOverhead;

namespace {

// The margins kept back from the remaining time at the default overhead, as fractions of a day.
constexpr long double TargetMargin = 1.2731481e-5L;       // 1.1 seconds
constexpr long double LimitMargin = 1.3888889e-5L;        // 1.2 seconds
constexpr long double NoControlBase = 0.5L;               // 12 hours: no time control
constexpr long double StrictTimeAt = 0.017361111L;        // 1500 seconds, divided by SpeedFactor
constexpr long double FallbackBase = 0.0034722222L;       // 5 minutes
constexpr long double BaseReserveMinutes = 0.033333333L;  // two seconds kept off every base
constexpr long double MinutesPerDay = 1440;
constexpr long double SecondsPerDay = 86400;
constexpr long double CentisecondsPerDay = 8640000;
constexpr long double MillisecondsPerDay = 86400000;
// Centiseconds taken off every "time" report: the report's age when the plan reads it, which the
// interface's lag decides, not the margin the engine keeps; the move overhead leaves it alone.
constexpr int TimeReportLag = 30;
constexpr long double MidnightTolerance = 0.001L;
constexpr int ScoreFloor = -1100;  // below this the engine is lost and may think on
// The longest wait of a slowed search before it looks at its input again.
constexpr long double SpeedWaitStep = 0.005L / SecondsPerDay;

// Interfaces end lines with CR LF and pad with blanks; values are read without them.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Reads the longest prefix of text of the form digits [ "." digits ] (at least one digit) and
// returns its length, or 0 when the text does not start with a digit or a point.
std::size_t ReadUnsignedDecimal(std::string_view text, long double& value) {
  std::size_t i = 0;
  int digits = 0;
  long double whole = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    whole = whole * 10 + (text[i] - '0');
    ++i;
    ++digits;
  }
  long double fraction = 0;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    long double scale = 1;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      scale /= 10;
      fraction += (text[j] - '0') * scale;
      ++j;
      ++digits;
    }
    if (digits > 0) i = j;
  }
  if (digits == 0) return 0;
  value = whole + fraction;
  return i;
}

// A whole text that is a decimal number with an optional sign, such as "0.1", "-50" or "12".
bool ReadDecimal(std::string_view text, long double& value) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long double magnitude = 0;
  const std::size_t used = ReadUnsignedDecimal(text, magnitude);
  if (used == 0 || used != text.size()) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

// A whole text that is an integer with an optional sign and at most nine digits, so that it
// always fits in 32 bits.
bool ReadInteger(std::string_view text, std::int32_t& value) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 9) return false;
  std::int32_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// The base of a time control in minutes: a decimal number ("5", "0.5"), or minutes and seconds
// ("0:10", "5:30") as interfaces send them, in which case anything after the seconds is ignored.
bool ReadBaseMinutes(std::string_view text, long double& minutes) {
  text = Trimmed(text);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return ReadDecimal(text, minutes);
  long double whole = 0;
  const std::string_view minutePart = text.substr(0, colon);
  if (ReadUnsignedDecimal(minutePart, whole) != minutePart.size() || minutePart.empty()) {
    return false;
  }
  long double seconds = 0;
  if (ReadUnsignedDecimal(text.substr(colon + 1), seconds) == 0) return false;
  minutes = whole + seconds / 60;
  return true;
}

// A score of the deepening loop by depth; out-of-range depths count as unknown (no change).
int IterationScoreAt(int depth) {
  if (depth < 0 || depth >= static_cast<int>(std::size(IterationScores))) return 0;
  return IterationScores[depth];
}

bool IsBookHint(Move move) {
  if (move == NoMove) return false;
  for (const Move& hint : BookHints) {
    if (hint == move) return true;
  }
  return false;
}

// A margin for the move overhead set: another overhead shifts the default's margin by the
// difference, so that the default keeps exactly the constant above. Never below zero.
long double OverheadMargin(long double defaultMargin) {
  const long double margin =
      defaultMargin + (MoveOverhead - DefaultMoveOverhead) / MillisecondsPerDay;
  return margin < 0 ? 0 : margin;
}

// Stops the running search on the clock; callers test first that nothing stopped it yet.
bool StopOnTime() {
  StopSearch = true;
  StopByTime = true;
  return true;
}

}  // namespace

// Start-up step 3.
void InitClock() {
  Increment = 0;
  PonderCredit = 0;
  PonderTime = 0;
  TargetTime = 0;
  MaxTime = 0;
}

// Start-up step 6: the time control and depth level before the first game. The new game then
// sets TimeLeft, Level and DepthLimit for play.
void SetClockDefaults() {
  TimeBase = NoControlBase;
  TimeLeft = TimeBase;
  MoveTimeLimit = 0;
  DepthCap = 0;
  FixedTimeOn = true;
  FixedMoveTime = 1.0 / 720.0;
  MovesPerControl = 0;
  Level = 6;
  DepthLimit = 6;
}

void StartClock() { ClockStart = TimeOfDay(); }

long double ElapsedBetween(long double start, long double now) {
  long double elapsed = now - start;
  // The time of day starts again at 0 at midnight.
  if (elapsed < -MidnightTolerance) elapsed += 1;
  return elapsed;
}

long double Elapsed() { return ElapsedBetween(ClockStart, TimeOfDay()); }

void SetLevel(std::string_view moves, std::string_view base, std::string_view increment) {
  MoveTimeLimit = 0;
  // A negative time is no time control: such a base or increment does not read.
  long double seconds = 0;
  Increment = ReadDecimal(increment, seconds) && seconds >= 0 ? seconds / SecondsPerDay : 0;

  long double minutes = 0;
  TimeBase = ReadBaseMinutes(base, minutes) && minutes >= 0
                 ? (minutes - BaseReserveMinutes) / MinutesPerDay
                 : FallbackBase;
  TimeLeft = TimeBase;

  MovesPerControl = 0;
  std::int32_t count = 0;
  if (ReadInteger(moves, count) && count > 0) {
    MovesPerControl = count;
    Increment = 0;
  }
}

void SetTimeLeft(std::string_view centiseconds) {
  long double value = 0;
  if (!ReadDecimal(centiseconds, value)) return;
  value -= TimeReportLag;
  if (value < 0) value = 0;
  TimeLeft = value / CentisecondsPerDay;
}

void SetMoveTime(std::string_view seconds) {
  long double value = 0;
  if (!ReadDecimal(seconds, value) || value <= 0) return;
  MoveTimeLimit = value / SecondsPerDay;
  // The fixed time takes the place of the time control; a later time report that says less is
  // left still counts.
  TimeBase = NoControlBase;
  TimeLeft = TimeBase;
  Increment = 0;
  MovesPerControl = 0;
}

void SetDepthCap(std::string_view depth) {
  std::int32_t value = 0;
  if (!ReadInteger(depth, value) || value < 1) return;
  DepthCap = value;
}

void PlanMoveTime() {
  const long double targetMargin = OverheadMargin(TargetMargin);
  const long double limitMargin = OverheadMargin(LimitMargin);
  if (MoveTimeLimit > 0) {
    // Every move has its own time and nothing is saved for later ones: the whole of it is the
    // target, less the margin for the process and the pipe, which on a short time is a fifth.
    const long double budget = TimeLeft < MoveTimeLimit ? TimeLeft : MoveTimeLimit;
    const long double reserve = budget / 5 < limitMargin ? budget / 5 : limitMargin;
    MaxTime = budget - reserve;
    TargetTime = MaxTime;
  } else if (MovesPerControl == 0) {
    // The rest of the game is one time control.
    const long double left = TimeLeft;
    TargetTime = left / 30 + Increment / 2;
    MaxTime = 4 * TargetTime;
    if (TargetTime > 0.8L * left) TargetTime = 0.8L * left;
    if (TargetTime > left - targetMargin) TargetTime = left - targetMargin;
    if (MaxTime > 0.9L * left) MaxTime = 0.9L * left;
    if (MaxTime > left - limitMargin) MaxTime = left - limitMargin;
  } else {
    const long double remaining = TimeLeft < 0 ? 0 : TimeLeft;
    // Engine moves up to the next control, this one included. EngineMoveCount is never
    // negative, so the remainder lies in 0 .. MovesPerControl - 1.
    const std::int32_t movesLeft = MovesPerControl - EngineMoveCount % MovesPerControl;
    TargetTime = movesLeft > 1 ? remaining / (movesLeft + 2) : remaining;
    if (InOpening()) TargetTime = 1.5L * TargetTime;
    MaxTime = 4 * TargetTime;
    if (movesLeft <= 1) {
      if (MaxTime > 0.9L * remaining) {
        MaxTime = 0.9L * remaining;
        TargetTime = 0.6L * remaining;
      }
    } else if (MaxTime > 0.6L * remaining) {
      MaxTime = 0.6L * remaining;
      TargetTime = 0.4L * remaining;
    }
    if (TargetTime > remaining - targetMargin) TargetTime = remaining - targetMargin;
    if (MaxTime > remaining - limitMargin) MaxTime = remaining - limitMargin;
  }
  if (TargetTime > MaxTime) TargetTime = MaxTime;
  DepthLimit = TargetTime <= StrictTimeAt / SpeedFactor ? Level - 1 : Level;
}

// The engine's back rank largely untouched in its first 20 moves.
bool InOpening() {
  if (EngineMoveCount > 20) return false;
  int unchanged = 0;
  for (int square = 21; square <= 28; ++square) {
    if (GamePosition.Board[square] == StartPosition.Board[square]) ++unchanged;
  }
  return unchanged >= 3;
}

bool DepthTest(Move best) {
  // 1. A book move that the search confirms at a good depth is played.
  if (RootSource == 1 && AspirationFails == 0 && BookHintsSeen > 0) {
    SeedRandomFromClock();
    const int confirmDepth = 11 + RandomBelow(2);
    const bool deepEnough =
        IterationDepth >= confirmDepth || (BookHintsSeen == 1 && IterationDepth >= 8);
    if (deepEnough && IsBookHint(best)) return false;
  }
  // 2. Stopped, or at the horizon (the interface's depth cap when that is lower) with a settled
  // window.
  if (StopSearch) return false;
  const int horizon = DepthCap > 0 && DepthCap < MaxHorizon ? DepthCap : MaxHorizon;
  if (IterationDepth > horizon) return false;
  if (IterationDepth == horizon && AspirationFails == 0) return false;
  // 3. A mate or a stored win.
  if (RootBest >= 31000 && AspirationFails == 0) return false;
  return true;
}

bool TimeTest(Move best) {
  const long double used = Elapsed() + PonderCredit;
  // 1. Pondering ends only by depth or input; test mode and an unsettled window go on.
  if (!ClockOn || TestMode || AspirationFails > 0) return true;
  // 2. A forced reply needs no deep search.
  if (IterationDepth >= 6 && RootMoveCount <= 1 && RootBest >= ScoreFloor) return false;
  // 3. A clear capture that keeps its place is played quickly.
  if (IterationDepth >= DepthLimit && RootBest >= ScoreFloor && best == ObviousMove) {
    return used < TargetTime / 6;
  }
  // 4. Below the depth limit the whole target may be used, from it on two thirds.
  bool goOn = IterationDepth < DepthLimit ? used < TargetTime : used < TargetTime / 1.5L;
  // 5. A falling score earns the whole target.
  if (IterationScoreAt(IterationDepth) < IterationScoreAt(IterationDepth - 1) - 20 &&
      used < TargetTime) {
    goOn = true;
  }
  return goOn;
}

bool RootMoveTimeTest() {
  if (StopSearch) return false;
  if (TestMode || !ClockOn) return false;
  if (IterationDepth < 6 || IterationDepth < DepthLimit) return false;
  if (RootMovesSearched <= 1 || AspirationFails != 0) return false;
  if (RootBest <= IterationScoreAt(IterationDepth - 1) - 15) return false;
  if (Elapsed() + PonderCredit < TargetTime) return false;
  return StopOnTime();
}

bool HoldSpeed() {
  const int speed = CurrentStrengthRules().NodesPerSecond;
  if (speed <= 0 || StopSearch || RecordRootMoves) return false;
  // The time the nodes so far may take at that speed.
  const long double due = static_cast<long double>(NodeCount) / speed / SecondsPerDay;
  while (!StopSearch) {
    const long double used = Elapsed();
    if (used >= due) return false;
    if (ClockOn && !TestMode && used + PonderCredit >= TargetTime) return StopOnTime();
    const long double wait = std::min(due - used, SpeedWaitStep);
    std::this_thread::sleep_for(
        std::chrono::microseconds(static_cast<long long>(wait * SecondsPerDay * 1e6L) + 1));
    if (FrontEnd.TakeInput != nullptr) FrontEnd.TakeInput();
  }
  return true;
}

bool NodeTimeTest() {
  // Never during the first pass: it must score every root move.
  if (StopSearch || RecordRootMoves) return false;
  if (TestMode) {
    if (FixedTimeOn && Elapsed() >= FixedMoveTime) return StopOnTime();
    return false;
  }
  if (ClockOn && Elapsed() + PonderCredit >= MaxTime) return StopOnTime();
  return false;
}

}  // namespace korvel
