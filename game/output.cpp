// What the engine tells about its thinking: the thinking line for the interface, the kibitz
// summary, the thinking-line buffer of the thinking log, the message line of the test runner and
// the status line of the console log. Texts are built in fixed buffers and copied into strings
// whose room is reserved at start-up, so that the search never allocates for them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/game.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {

ShortText KibitzText;
ShortText MessageLine;
ShortText StatusLine;
ShortText ThinkingLines[ThinkingLineCapacity];
int ThinkingLineCount = 0;

namespace {

constexpr int StatusONumber = 11;          // shown as "O11" in the status line; never changes
constexpr std::size_t MoveTextRoom = 180;  // the move part grows while shorter than this
constexpr std::size_t HeadWidth = 40;
constexpr int PonderMoveLimit = 14;
constexpr int MessageMoveLimit = 16;
constexpr int MateScores = 31001;  // scores from here up are mates in (32002 - s) div 2
constexpr long double CentisecondsPerDay = 8640000;
constexpr long double MillisecondsPerDay = 86400000;

// A text of at most Capacity characters; whatever would pass the end is dropped.
class FixedText {
 public:
  static constexpr std::size_t Capacity = 255;

  FixedText& operator<<(std::string_view text) {
    for (char c : text) {
      if (length_ < Capacity) chars_[length_++] = c;
    }
    return *this;
  }
  FixedText& operator<<(char c) { return *this << std::string_view(&c, 1); }
  FixedText& operator<<(long long number) {
    char digits[24];
    const int written = std::snprintf(digits, sizeof digits, "%lld", number);
    return *this << std::string_view(digits, written > 0 ? written : 0);
  }
  FixedText& operator<<(int number) { return *this << static_cast<long long>(number); }

  std::size_t size() const { return length_; }
  char& operator[](std::size_t i) { return chars_[i]; }
  std::string_view view() const { return std::string_view(chars_, length_); }
  void Cut(std::size_t length) {
    if (length < length_) length_ = length;
  }
  void RemovePrefix(std::size_t count) {
    if (count > length_) count = length_;
    for (std::size_t i = count; i < length_; ++i) chars_[i - count] = chars_[i];
    length_ -= count;
  }

 private:
  char chars_[Capacity];
  std::size_t length_ = 0;
};

// Move k (1..45) of the root's principal line.
Move PvMove(int k) { return RootPV.Moves[k]; }

// A score in pawns of 100 with two decimals, such as "0.35" or "-1.50".
void AppendHundredths(FixedText& text, long long value) {
  char digits[32];
  const int written =
      std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(value) / 100.0);
  text << std::string_view(digits, written > 0 ? written : 0);
}

// |value| / 100 with two decimals, at least two characters wide.
void AppendMagnitude(FixedText& text, long long value) {
  char digits[32];
  const int written =
      std::snprintf(digits, sizeof digits, "%2.2f", static_cast<double>(std::llabs(value)) / 100.0);
  text << std::string_view(digits, written > 0 ? written : 0);
}

// Engine move texts to protocol notation: Dutch promotion letters become English ones, squares
// lower case (E7-E8D becomes e7-e8Q, E5xD6 becomes e5xd6).
void ToProtocolNotation(FixedText& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (c == 'D') {
      // A "D" before a blank ends a move: the queen; anywhere else it is the d-file.
      c = i + 1 < text.size() && text[i + 1] == ' ' ? 'Q' : 'd';
    } else if (c == 'L') {
      c = 'B';
    } else if (c == 'P') {
      c = 'N';
    } else if (c == 'T') {
      c = 'R';
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
}

void Store(ShortText& target, const FixedText& text) { target.assign(text.view()); }

// The last line sent, kept so that its room is reused.
ShortText ThinkingLineText;

}  // namespace

void InitOutputTexts() {
  KibitzText.clear();
  KibitzText.reserve(ShortTextMax);
  MessageLine.clear();
  MessageLine.reserve(ShortTextMax);
  StatusLine.clear();
  StatusLine.reserve(ShortTextMax);
  ThinkingLineText.reserve(ShortTextMax);
  for (ShortText& line : ThinkingLines) line.reserve(ThinkingLineWidth);
  ThinkingLineCount = 0;
}

void ClearThinkingLines() { ThinkingLineCount = 0; }

ThinkingReport CurrentThinking(int moveCount) {
  ThinkingReport report;
  report.Depth = IterationDepth;
  report.FromBook = RootSource == 1;
  report.IterationScore = RootBest;
  report.Score = report.FromBook ? 0 : RootBest < -31999 ? PrevRootBest : RootBest;
  report.StoredWin = RootSource == 3;
  // The root's window: a score above it is what the best move reached at least, one at or below
  // it what the moves searched so far reached at most.
  if (!report.FromBook && !report.StoredWin && RootBest >= -31999) {
    if (RootBest > RootBeta) report.Bound = ScoreBound::Lower;
    if (RootBest <= RootAlpha) report.Bound = ScoreBound::Upper;
  }
  report.SelectiveDepth = DeepestPly > 1 ? DeepestPly - 1 : 0;
  report.Days = Elapsed() + PonderTime;
  report.Nodes = SearchedNodes();
  report.Line = RootPV;
  report.MoveCount = moveCount < PvLength ? moveCount : PvLength;
  report.LineNumber = MultiPvCount > 1 ? 1 : 0;
  return report;
}

ThinkingReport FinalThinking() {
  ThinkingReport report = CurrentThinking(PvLength);
  if (report.FromBook || report.StoredWin || RootMovesSearched > 0 || IterationDepth <= 3) {
    return report;
  }
  if (AspirationFails > 0) {
    report.Bound = FailedLow ? ScoreBound::Upper : ScoreBound::Lower;
  } else {
    report.Depth = IterationDepth - 1;
    report.Bound = ScoreBound::Exact;
  }
  return report;
}

void BuildThinkingLine(const ThinkingReport& report, ShortText& line) {
  const bool bookHints = report.FromBook;

  // 1-2. Depth, score, time in centiseconds and nodes.
  FixedText head;
  head << report.Depth << ' ';
  if (report.IterationScore >= 0) head << '+';
  head << report.Score << ' ';
  const long long centiseconds = std::llroundl(report.Days * CentisecondsPerDay);
  if (centiseconds < 10 && centiseconds >= 0) head << ' ';
  head << centiseconds << ' ' << static_cast<long long>(report.Nodes);
  head.Cut(HeadWidth);

  // 3. The ponder prefix; a book move shows only the book's line.
  FixedText text;
  int shown = report.MoveCount;
  if (Pondering) {
    text << "[ " << PredictedMoveText << " ] ";
    if (shown > PonderMoveLimit) shown = PonderMoveLimit;
  }
  if (bookHints) shown = PureBook ? 1 : 2;

  // 4-5. The main line in protocol notation.
  if (shown > PvLength) shown = PvLength;
  for (int k = 1; k <= shown; ++k) {
    const Move move = report.Line.Moves[k];
    if (move == NoMove || text.size() >= MoveTextRoom) continue;
    text << MoveToText(move) << ' ';
  }
  ToProtocolNotation(text);

  // 6. The book moves the search chose among.
  if (bookHints) {
    text << (PureBook ? " (book" : " (book check");
    for (const Move& hint : BookHints) {
      if (hint == NoMove || text.size() >= MoveTextRoom) continue;
      text << ' ';
      text << LowerCase(MoveToText(hint));
    }
    text << ')';
  }

  FixedText full;
  full << head.view() << ' ' << text.view();
  Store(line, full);

  // 8. The kibitz summary, without the ponder prefix.
  if (KibitzOn) {
    const std::size_t bracket = text.view().find(']');
    if (bracket != std::string_view::npos) text.RemovePrefix(bracket + 1);
    FixedText kibitz;
    kibitz << '[' << report.Depth << ']' << ' ';
    if (!bookHints) AppendHundredths(kibitz, report.Score);
    kibitz << ' ' << text.view();
    Store(KibitzText, kibitz);
  }
}

void SendThinking(const ThinkingReport& report) {
  BuildThinkingLine(report, ThinkingLineText);
  SendLine(ThinkingLineText);
}

void AddThinkingLine(int movesSearchedBefore) { StoreThinkingLine(movesSearchedBefore, Elapsed()); }

void StoreThinkingLine(int movesSearchedBefore, long double elapsedDays) {
  if (ThinkingLineCount >= ThinkingLineCapacity) return;

  FixedText line;
  if (movesSearchedBefore > 0) {
    line << "  ";
  } else {
    if (IterationDepth < 10) line << '0';
    line << IterationDepth;
  }
  line << "  " << TimeText(elapsedDays);

  FixedText score;
  if (RootBest < MateScores) {
    score << (RootBest == 0 ? "  " : RootBest < 0 ? "- " : "+ ");
    AppendMagnitude(score, RootBest);
  } else {
    // Truncating division, as for every mate distance.
    score << "Mat " << (32002 - RootBest) / 2 << "  ";
  }
  line << "  " << score.view() << "  ";

  for (int k = 1; k <= PvLength && line.size() < ThinkingLineWidth; ++k) {
    line << MoveToText(PvMove(k)) << ' ';
  }
  line.Cut(ThinkingLineWidth);
  Store(ThinkingLines[ThinkingLineCount], line);
  ++ThinkingLineCount;
}

void BuildPvLine(int moveCount, bool withScore) {
  FixedText text;
  if (RootSource != 1 && withScore) {
    const int score = RootBest;
    if (score < 0) {
      text << " e = - ";
      AppendMagnitude(text, score);
    } else if (score >= MateScores) {
      text << " Mat in " << (32002 - score) / 2;
    } else if (score > 0) {
      text << " e = + ";
      AppendMagnitude(text, score);
    } else {
      text << " e = ";
      AppendMagnitude(text, score);
    }
    text << "  ";
  } else {
    text << "  ";
  }
  if (ObviousMove != NoMove) text << "* ";

  int shown = moveCount < MessageMoveLimit ? moveCount : MessageMoveLimit;
  if (Pondering) {
    text << "[ " << PredictedMoveText << " ] ";
    if (shown > PonderMoveLimit) shown = PonderMoveLimit;
  }
  for (int k = 1; k <= shown; ++k) text << MoveToText(PvMove(k)) << ' ';
  Store(MessageLine, text);
}

void BuildStatusLine() {
  FixedText text;
  if (TestMode) {
    text << " TEST " << static_cast<long long>(std::llround(FixedMoveTime * 86400.0)) << ' ';
  } else {
    text << (PonderEnabled ? " P+ " : " P- ");
  }
  text << 'E' << (OptionE ? '1' : '0') << " L" << static_cast<int>(DepthLimit) << " O"
       << StatusONumber << " C" << static_cast<int>(MovesPerControl);
  Store(StatusLine, text);
}

ShortText TimeText(long double days) {
  if (days < 0) return " --  --  --";
  const long long totalSeconds = std::llroundl(days * MillisecondsPerDay) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", totalSeconds / 3600,
                totalSeconds / 60 % 60, totalSeconds % 60);
  return text;
}

}  // namespace korvel
