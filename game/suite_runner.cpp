// The test-suite runner (the /V command): sets up each line of a test file, lets the engine play
// one move on it as in a game, and copies the search's output into a result file beside the
// settings file.
#include <algorithm>
#include <cstdio>

#include "book/book.h"
#include "game/game.h"
#include "platform/platform.h"
#include "search/search.h"

namespace korvel {

namespace {

// What the engine's move on a test position left behind.
struct TestSearchReport {
  long double ThinkingTime = 0;  // days
  std::uint64_t Nodes = 0;
  ShortText TableLine;                       // the transposition-table statistics
  ShortText PvLine;                          // score and main line, filled only when asked for
  const ShortText* ThinkingLines = nullptr;  // the search's thinking-line buffer
  int ThinkingLineCount = 0;
  bool StoppedByCommand = false;  // a waiting command cut the search short; no move was played
};

// The test-suite runner's engine move: one "/R" turn. A run has no opponent to wait for, so
// the turn never ponders.
void PlayTestSuiteMove(bool withPvLine, TestSearchReport& report) {
  const int recorded = GameRecordCount;
  {
    const KeptSettings kept(PonderEnabled);
    PonderEnabled = false;
    CommandLine = "/R";
    PlayTurn();
  }
  if (withPvLine) BuildPvLine(16, true);
  const bool moved = GameRecordCount > recorded && GameRecordCount <= GameRecordSize;
  report.ThinkingTime = moved ? GameRecord[GameRecordCount].thinkTime : 0.0L;
  report.Nodes = SearchedNodes();
  report.TableLine = TableStatistics();
  report.PvLine = MessageLine;
  report.ThinkingLines = ThinkingLines;
  report.ThinkingLineCount = ThinkingLineCount;
  report.StoppedByCommand = StopSearch && StopByInput && !MoveNowRequested;
}

enum class LineKind { Skipped, Epd, PositionFile, MoveSequence };

// Seconds with one decimal, at least two characters wide ("3.5", "12.0").
ShortText SecondsText(long double days) {
  char text[48];
  std::snprintf(text, sizeof text, "%2.1f", double(days * 86400.0L));
  return text;
}

// The test file's name without its folders: the result file always lands in the settings folder.
ShortText BaseName(const ShortText& name) {
  const std::size_t separator = name.find_last_of("/\\:");
  return separator == ShortText::npos ? name : name.substr(separator + 1);
}

// The raw line up to its first "\" comment.
ShortText WithoutComment(const ShortText& line) { return line.substr(0, line.find('\\')); }

// A standard EPD line has no leading "%", but its first field, the board, holds "/".
bool FirstFieldHasSlash(const ShortText& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == ShortText::npos) return false;
  const std::size_t end = line.find_first_of(" \t", start);
  return line.substr(start, end - start).find('/') != ShortText::npos;
}

LineKind KindOfLine(const ShortText& raw, const ShortText& copy) {
  if (copy.empty() || copy[0] == '#') return LineKind::Skipped;
  if (copy[0] == '%') return LineKind::Epd;
  if (copy[0] == 'P') return LineKind::PositionFile;
  if (FirstFieldHasSlash(WithoutComment(raw))) return LineKind::Epd;
  return LineKind::MoveSequence;
}

ShortText WithoutTrailingBlanks(const ShortText& line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == ShortText::npos ? line : line.substr(0, last + 1);
}

// Writes the block of an EPD or position-file line; false when a write fails.
bool WritePositionBlock(TextFileWriter& result, const ShortText& raw,
                        const TestSearchReport& report) {
  if (!result.WriteLine(raw)) return false;
  for (int i = 0; i < report.ThinkingLineCount; ++i) {
    if (!result.WriteLine(WithoutTrailingBlanks(report.ThinkingLines[i]))) return false;
  }
  return result.WriteLine("kn=" + std::to_string(report.Nodes)) &&
         result.WriteLine(report.TableLine);
}

// How a run over the lines ended.
enum class RunEnd { Done, ReadFailed, WriteFailed, Stopped };

void Report(const ShortText& message) {
  if (FrontEnd.Announce != nullptr) FrontEnd.Announce(TurnNews::UserError, Move{}, message);
}

bool StopCommandWaiting() {
  return FrontEnd.StopCommandWaiting != nullptr && FrontEnd.StopCommandWaiting();
}

// Plays a move sequence from the start position and, when the moves can be played, the engine's
// reply; writes its block unless a stop command cut the search short (stopped). False when a
// write fails.
bool RunMoveSequence(TextFileWriter& result, const ShortText& copy, long double& totalTime,
                     bool& stopped) {
  NewGame();
  // Four characters a move: after an even number of moves White is to move, and the engine
  // always plays the side to move.
  EngineHasWhite = (copy.size() & 4) == 0;
  bool failed = false;
  ApplyMoveText(copy, failed);
  // The game starts afresh from the position reached, with a history that holds only it. The
  // position is passed as a copy: starting a game resets GamePosition. The moves are not checked
  // for legality, so the position is checked as a set-up one (a pawn on the last rank, a king
  // taken, the side not to move in check).
  if (!failed) failed = !StartGameFromSetUp(GamePosition, EngineHasWhite, 0, 1);
  if (failed) return result.WriteLine(copy) && result.WriteLine("\\> variant fout ");

  TestSearchReport report;
  PlayTestSuiteMove(true, report);
  stopped = report.StoppedByCommand;
  if (stopped) return true;
  totalTime += report.ThinkingTime;
  return result.WriteLine(copy) &&
         result.WriteLine("\\> k = " + std::to_string(report.Nodes) + " " +
                          SecondsText(report.ThinkingTime) + " sec " + report.PvLine) &&
         result.WriteLine("kn=" + std::to_string(report.Nodes)) &&
         result.WriteLine(report.TableLine);
}

// Runs the lines of the open test file. A stop command waiting before a line ends the run there;
// one that cuts a line's search short ends it too, and that line, which has no answer, is neither
// written nor counted. count holds the lines done.
RunEnd RunLines(TextFileReader& tests, TextFileWriter& result, const ShortText& folder, int& count,
                long double& totalTime) {
  ShortText raw;
  while (tests.ReadLine(raw)) {
    ShortText copy = NormaliseText(raw);
    copy.erase(std::min(copy.find('\\'), copy.size()));
    const LineKind kind = KindOfLine(raw, copy);
    if (kind == LineKind::Skipped) continue;
    if (StopCommandWaiting()) return RunEnd::Stopped;
    bool stopped = false;
    if (kind == LineKind::MoveSequence) {
      if (!RunMoveSequence(result, copy, totalTime, stopped)) return RunEnd::WriteFailed;
      if (stopped) return RunEnd::Stopped;
      ++count;
      continue;
    }

    bool failed = true;
    if (kind == LineKind::Epd) {
      // The comment stays out of the reader's tail, where its letters would mean castling.
      ReadEpd(WithoutComment(raw), failed);
    } else {
      const ShortText fileName = folder + copy + ".txt";
      if (fileName.size() <= ShortTextMax) ReadPositionFile(fileName, failed);
    }
    if (failed) {  // a position that cannot be set up is counted, not written
      ++count;
      continue;
    }

    TestSearchReport report;
    PlayTestSuiteMove(false, report);
    if (report.StoppedByCommand) return RunEnd::Stopped;
    ++count;
    totalTime += report.ThinkingTime;
    if (!WritePositionBlock(result, raw, report)) return RunEnd::WriteFailed;
  }
  return RunEnd::Done;
}

}  // namespace

void RunTestSuite(const ShortText& fileName, bool& error) {
  // 1, 2. The names; an empty name touches nothing.
  error = true;
  const ShortText name = NormaliseText(fileName);
  if (name.empty()) return;
  const ShortText folder = SettingsDir;
  const ShortText base = BaseName(name);
  const ShortText resultName =
      folder + NormaliseText("testresultaat_" + base.substr(0, base.find('.')) + ".txt");
  const ShortText testName = folder + name;
  // A name that does not fit is refused rather than cut into the name of another file.
  if (testName.size() > ShortTextMax || resultName.size() > ShortTextMax) {
    Report("Test file name too long (" + std::to_string(testName.size()) + " characters)");
    return;
  }

  // 3. The book would answer the test positions from its own lines.
  BookOn = false;
  int count = 0;
  long double totalTime = 0;

  // 4 - 6. The files and their lines; a failing file operation ends the run.
  TextFileReader tests;
  TextFileWriter result;
  RunEnd end = RunEnd::WriteFailed;
  if (!tests.Open(FindFileIgnoringCase(testName))) {
    Report("Test file not found (" + testName + ")");
  } else if (!result.Create(resultName) || !result.WriteLine(testName) ||
             !result.WriteLine("maxh = " + std::to_string(MaxHorizon)) || !result.WriteLine("")) {
    Report("Cannot write the result file (" + resultName + ")");
  } else {
    end = RunLines(tests, result, folder, count, totalTime);
    // A read error ends the lines as the end of the file would; the run must not pass for whole.
    if (end == RunEnd::Done && tests.Failed()) end = RunEnd::ReadFailed;
    const ShortText done = std::to_string(count);
    // A stopped run says so in its file too, so that it does not pass for a whole one.
    const bool closed = (end == RunEnd::Done || end == RunEnd::Stopped) && result.WriteLine("") &&
                        result.WriteLine("Gebruikte tijd: " + SecondsText(totalTime) + " sec") &&
                        result.WriteLine("Aantal vars/posities: " + done) &&
                        (end != RunEnd::Stopped ||
                         result.WriteLine("Stopped by a command after " + done + " test lines"));
    if (end == RunEnd::ReadFailed) {
      Report("Cannot read the test file (" + testName + ")");
    } else if (!closed) {
      end = RunEnd::WriteFailed;
      Report("Cannot write the result file (" + resultName + ")");
    } else if (end == RunEnd::Stopped) {
      Report("Test run stopped by a command after " + done + " test lines; results so far in " +
             resultName);
    }
  }
  tests.Close();
  result.Close();

  // 7. The book is back for the games.
  BookOn = true;
  error = end == RunEnd::ReadFailed || end == RunEnd::WriteFailed;
}

}  // namespace korvel
