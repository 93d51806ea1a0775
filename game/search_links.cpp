// The game's two seams. Downwards: the search calls nothing of the game by name; what it needs of
// the clock, the input, the book and the output reaches it through SearchHooks, installed here.
// Upwards: the game calls nothing of the front end by name; the front end that runs the program
// installs FrontEnd, so that the WinBoard front end and any other share the game, the search and
// the output channel.
//
// The search's seam is a table of functions rather than root-search files that include the game:
// with it the search builds and runs on its own (tools and tests run it with no game at all), a
// second game driver needs no change below it, and every place where the search hands control up
// stands in one table.
#include "book/book.h"
#include "game/game.h"
#include "search/search.h"

namespace korvel {

FrontEndLinks FrontEnd;

namespace {

int IterationScoreOf(int depth) {
  return depth >= 0 && depth < IterationScoresSize ? IterationScores[depth] : 32000;
}

void ReportThinking(int moveCount) {
  if (FrontEnd.ReportThinking != nullptr) FrontEnd.ReportThinking(CurrentThinking(moveCount));
}

// The search stops and returns at once, counted as a stop by time.
bool StopNow() {
  StartClock();
  StopSearch = true;
  StopByTime = true;
  return true;
}

// The opponent played the predicted move: the ponder search goes on as the engine's own search,
// or ends at once when it has already done enough.
bool PonderHit() {
  ClockOn = true;
  Pondering = false;
  PonderMoveCommand.clear();
  PonderTime = Elapsed();
  PonderCredit = PonderTime / 2;
  ReportThinking(20);
  // a. Only one move, and the search has seen enough of it.
  if (RootMoveCount <= 1 && IterationDepth > 6) return StopNow();
  // b. Between iterations, deep enough, a settled and steady score, and the pondering has paid
  // for more than half of the planned time.
  if (RootMovesSearched == 0 && IterationDepth > DepthLimit && AspirationFails == 0 &&
      IterationScoreOf(IterationDepth - 1) >= IterationScoreOf(IterationDepth - 2) - 20 &&
      PonderCredit > TargetTime / 2) {
    return StopNow();
  }
  // c. From now on the clock runs for the engine.
  StartClock();
  return false;
}

bool KeepDeepening(Move best) { return DepthTest(best) && TimeTest(best); }

// A new best root move in a later iteration: the thinking for the interface and, in test mode,
// for the thinking log.
void NewBestMove() {
  ReportThinking(20);
  if (TestMode && IterationDepth > 4) AddThinkingLine(RootMovesSearched);
}

// The first pass fixed the reply (book, forced reply or stored win): its thinking.
void ReplyDecided() { ReportThinking(2); }

// A limited strength leaves the book after its first few moves.
bool ConsultBook() {
  return BookOn && EngineMoveCount < CurrentStrengthRules().BookMoves &&
         BookLookup(GameRecordCount, BookHints, PureBook) != NoMove;
}

// Line k of the iteration for an interface that asked for that many.
void LineFound(int line) {
  if (line > MultiPvCount || FrontEnd.ReportThinking == nullptr) return;
  ThinkingReport report = CurrentThinking(20);
  report.LineNumber = line;
  report.Line = RootLines[line].Line;
  report.Score = RootLines[line].Score;
  report.IterationScore = RootLines[line].Score;
  FrontEnd.ReportThinking(report);
}

}  // namespace

bool PollPoint() {
  // 1. The front end reads the input that waits and acts on it: a stop, a time report, the
  // opponent's move for the ponder test below.
  if (FrontEnd.TakeInput != nullptr) FrontEnd.TakeInput();

  // 2.-3. The first pass must score every root move: no clock and no ponder test stop it.
  if (RecordRootMoves) return false;
  if (TestMode) return NodeTimeTest();

  // 4. The clock, and the speed of a limited strength.
  if (NodeTimeTest()) return true;
  if (HoldSpeed()) return true;

  // 5. The opponent's move has arrived during pondering.
  if (Pondering && !CommandLine.empty()) {
    if (CommandLine == PonderMoveCommand) return PonderHit();
    if (!StopSearch) {
      StopSearch = true;
      PonderMiss = true;
      return true;
    }
  }
  return false;
}

void InstallGameLinks() {
  SearchHooks = {PollPoint,    KeepDeepening, RootMoveTimeTest, NewBestMove,
                 ReplyDecided, ConsultBook,   LineFound};
}

}  // namespace korvel
