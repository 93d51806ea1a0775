// "go": the time plan's inputs, the search through the game's turn, the input read while it
// runs (stop, ponderhit, isready, quit), its thinking as "info" lines and the one "bestmove".
#include <string_view>
#include <vector>

#include "book/book.h"
#include "platform/platform.h"
#include "uci/uci.h"

namespace korvel {

namespace {

constexpr long double MillisecondsPerDay = 86400000.0L;
// The plan's remaining time when the interface gives no clock: no search reaches its target.
constexpr long double NoClockDays = 1000.0L;

// A mate in n moves scores 32002 - 2n.
constexpr int MateScoreBase = 32002;

GoParameters Go;
long double GoStart = 0;
bool StopReceived = false;
bool PonderPhase = false;  // "go ponder" until "ponderhit"
// The engine's move of the turn as its news told it (stored orientation); NoMove without one.
Move TurnMove = NoMove;

long long MillisecondsSinceGo() {
  return static_cast<long long>(ElapsedBetween(GoStart, TimeOfDay()) * MillisecondsPerDay);
}

// The search stops now and plays its best move so far.
void StopOnLimit() {
  StopSearch = true;
  StopByTime = true;
}

void StopForMove() {
  StopSearch = true;
  StopByInput = true;
  MoveNowRequested = true;
  StopReceived = true;
}

void PonderHit() {
  PonderPhase = false;
  ApplyTimeControl(Go, EngineHasWhite);
  PlanMoveTime();
  PonderTime = Elapsed();
  PonderCredit = PonderTime / 2;
  StartClock();
}

// One line that arrived while the engine thinks (or waits after an analysis search).
void TakeSearchLine() {
  const ShortText line = InputLine;
  InputLine.clear();
  const std::vector<std::string_view> words = UciWords(line);
  const ShortText word = words.empty() ? ShortText() : LowerCase(words[0]);
  if (word == "stop") {
    StopForMove();
  } else if (word == "quit") {
    UciQuitRequested = true;
    StopForMove();
  } else if (word == "isready") {
    SendLine("readyok");
  } else if (word == "ponderhit") {
    if (PonderPhase) PonderHit();
  } else if (word == "debug" || word.empty()) {
    // Nothing to do.
  } else {
    SendLine("info string ignored while searching: " + line.substr(0, 80));
  }
}

}  // namespace

// The game's poll then applies its clock, whose plan has no limit for these searches.
void TakeUciInput() {
  // The first pass must score every root move; lines wait for the first poll after it.
  if (RecordRootMoves) return;
  while (!StopSearch && PollInput(false)) TakeSearchLine();
  if (StopSearch) return;
  const long long milliseconds = MillisecondsSinceGo();
  if (Go.Nodes > 0 && SearchedNodes() >= Go.Nodes) StopOnLimit();
  if (Go.MoveTime >= 0 && milliseconds >= Go.MoveTime) StopOnLimit();
  if (!StopSearch) SendCurrentMove(milliseconds);
}

// The game waits for input only after a ponder search of its own, which a UCI game never
// starts; a line is taken all the same, so that the wait cannot hang.
void WaitForUciInput() {
  if (PollInput(true)) TakeSearchLine();
}

// The move goes out as "bestmove" after the turn; a resignation, a draw or a mate is the
// interface's to judge.
void HearTurnNews(TurnNews news, Move move, const ShortText&) {
  if (news == TurnNews::EngineMove || news == TurnNews::EngineResigns) TurnMove = move;
}

namespace {

// A score at or above the mate asked for, and no upper bound, proves such a mate; so does a win
// by mate stored by an earlier search.
bool MateFound(const ThinkingReport& report) {
  return report.StoredWin ||
         (report.Bound != ScoreBound::Upper && report.Score >= MateScoreBase - 2 * Go.Mate);
}

}  // namespace

void ReportUciThinking(const ThinkingReport& report) {
  SendThinkingInfo(report);
  if (Go.Mate > 0 && MateFound(report)) StopOnLimit();
}

namespace {

bool IsBookHint(Move move) {
  if (move == NoMove) return false;
  for (const Move& hint : BookHints) {
    if (hint == move) return true;
  }
  return false;
}

// "searchmoves": the legal ones among them (stored orientation) limit the root; true when the
// search is limited.
bool LimitRootMoves(const GoParameters& go) {
  AllowedRootMoveCount = 0;
  for (int i = 0; i < go.SearchMoveCount && AllowedRootMoveCount < RootMoveListSize; ++i) {
    const Move move = FindLegalMove(go.SearchMoves[i]);
    if (move == NoMove) continue;
    AllowedRootMoves[AllowedRootMoveCount++] = EngineHasWhite ? move : MirrorMove(move);
  }
  if (go.SearchMoveCount > 0 && AllowedRootMoveCount == 0) {
    SendLine("info string searchmoves: no legal move given, all are searched");
  }
  return AllowedRootMoveCount > 0;
}

}  // namespace

GoParameters ParseGo(const ShortText& line) {
  GoParameters go;
  const std::vector<std::string_view> words = UciWords(line);
  const std::size_t count = words.size();
  bool inSearchMoves = false;
  for (std::size_t i = 1; i < count; ++i) {
    const ShortText word = LowerCase(words[i]);
    long long value = 0;
    const bool hasNumber = i + 1 < count && ReadWholeNumber(words[i + 1], value);
    auto take = [&](long long& target) {
      if (hasNumber) {
        target = value < 0 ? 0 : value;
        ++i;
      }
    };
    if (word == "infinite") {
      go.Infinite = true;
    } else if (word == "ponder") {
      go.Ponder = true;
    } else if (word == "wtime") {
      take(go.WhiteTime);
    } else if (word == "btime") {
      take(go.BlackTime);
    } else if (word == "winc") {
      take(go.WhiteIncrement);
    } else if (word == "binc") {
      take(go.BlackIncrement);
    } else if (word == "movetime") {
      take(go.MoveTime);
    } else if (word == "movestogo" || word == "depth" || word == "nodes" || word == "mate") {
      long long number = 0;
      take(number);
      if (word == "movestogo") go.MovesToGo = int(number > 10000 ? 10000 : number);
      if (word == "depth") go.Depth = int(number > 50 ? 50 : number);
      if (word == "nodes") go.Nodes = std::uint64_t(number);
      // Longer mates than the scores can tell are no limit.
      if (word == "mate") go.Mate = int(number > 500 ? 0 : number);
    } else if (word == "searchmoves") {
      inSearchMoves = true;
      continue;
    } else if (inSearchMoves && go.SearchMoveCount < GoParameters::SearchMovesSize) {
      go.SearchMoves[go.SearchMoveCount++] = word;
      continue;
    }
    inSearchMoves = false;
  }
  return go;
}

void ApplyTimeControl(const GoParameters& go, bool engineWhite) {
  const long long own = engineWhite ? go.WhiteTime : go.BlackTime;
  const long long increment = engineWhite ? go.WhiteIncrement : go.BlackIncrement;
  const bool clocks = go.WhiteTime >= 0 || go.BlackTime >= 0;
  if (!clocks || go.Infinite || go.MoveTime >= 0) {
    TimeLeft = NoClockDays;
    Increment = 0;
    MovesPerControl = 0;
    return;
  }
  if (own < 0) {
    // Only the opponent's clock: no time is known to be left, so none is planned.
    TimeLeft = 0;
    Increment = 0;
    MovesPerControl = 0;
    return;
  }
  TimeLeft = own / MillisecondsPerDay;
  Increment = increment / MillisecondsPerDay;
  // The plan counts the moves to the control from the engine's moves of the game; this count
  // makes it see exactly the interface's number.
  MovesPerControl = go.MovesToGo > 0 ? go.MovesToGo + EngineMoveCount : 0;
}

bool IsAnalysis(const GoParameters& go) { return go.Infinite || AnalyseModeOn; }

void GoCommand(const ShortText& line) {
  GoStart = TimeOfDay();
  Go = ParseGo(line);
  StopReceived = false;
  PonderPhase = Go.Ponder;
  const bool analysis = IsAnalysis(Go);

  // 1. The game with the interface's last move waiting, the engine on the side to move.
  PrepareEngineTurn();
  Move opponentMove = NoMove;
  const bool followsLastTurn = TurnFollowsLastTurn(opponentMove);
  StartTurnInfo(followsLastTurn, opponentMove);

  // 2. The time plan and the limits; no pondering, resignation or draw claim of a WinBoard game.
  GoParameters timed = Go;
  if (PonderPhase) timed.Infinite = true;
  ApplyTimeControl(timed, EngineHasWhite);
  {
    // The game's own settings are back after the turn.
    const KeptSettings kept(MaxHorizon, PonderEnabled, KibitzOn, BookOn);
    if (Go.Depth > 0) MaxHorizon = Go.Depth;
    // The node limit is tested at every node once it is reached, not only at the next poll.
    PollFromNodeCount = Go.Nodes;
    PonderEnabled = false;
    KibitzOn = false;
    // The book's choice would override the interface's list of moves.
    if (LimitRootMoves(Go)) BookOn = false;
    if (analysis || Go.Mate > 0) BookOn = false;
    if (analysis) {
      // An analysis shows what the search finds: neither the book nor a win stored by an
      // earlier search decides its move (two generations on, no probe takes the old entries).
      AdvanceTableGeneration();
      AdvanceTableGeneration();
    }

    // 3. The turn: the game plays the interface's move and the engine's reply.
    TurnMove = NoMove;
    Dispatch();
    PollFromNodeCount = 0;
    CommandLine.clear();
  }
  AllowedRootMoveCount = 0;
  const Move engineMove = TurnMove;
  const Move reply = RootPV.Moves[2];
  const bool fromBook = RootSource == 1 && IsBookHint(engineMove);
  // The figures of the search as it ended, before any wait for "stop".
  const ThinkingReport final = FinalThinking();
  RecordEngineTurn(engineMove);

  // 4. Analysis and pondering answer only after "stop" (or "ponderhit"), and so does a mate
  // search that ended without its mate when nothing else limits it.
  const bool mateOpen = Go.Mate > 0 && !MateFound(final) && Go.Depth == 0 && Go.Nodes == 0 &&
                        Go.MoveTime < 0 && Go.WhiteTime < 0 && Go.BlackTime < 0;
  while ((Go.Infinite || PonderPhase || mateOpen) && !StopReceived && !UciQuitRequested) {
    if (!PollInput(true)) continue;
    const bool ponder = PonderPhase;
    TakeSearchLine();
    if (ponder && !PonderPhase) break;
  }

  // 5. Exactly one answer, the last info line right before it: the move played, else any legal
  // move, else none.
  Move legal[PerftMoveListSize];
  const int legalCount = engineMove == NoMove ? LegalMovesNow(legal) : 0;
  ShortText best;
  if (engineMove != NoMove) {
    best = StoredMoveText(engineMove);
    if (fromBook) SendLine("info string book move " + best);
    SendFinalInfo(final, true);
  } else if (legalCount > 0) {
    best = RealMoveText(legal[0]);
    SendLine("info depth 0 score cp 0 pv " + best);
  } else {
    best = "0000";
    const Position board = BoardToSearch();
    SendNoMoveInfo(IsAttacked(board, board.KingWhite, false));
  }
  const ShortText ponder = engineMove == NoMove ? ShortText() : PonderText(engineMove, reply);
  SendLine("bestmove " + best + (ponder.empty() ? ShortText() : " ponder " + ponder));
}

}  // namespace korvel
