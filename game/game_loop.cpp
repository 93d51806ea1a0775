// One turn of the game: the opponent's move is checked and played, the engine searches and plays
// its reply, announces it and the end of the game, and, when allowed, goes straight on to think
// on the opponent's expected answer until that answer (or another command) arrives.
#include <algorithm>

#include "game/game.h"
#include "search/search.h"

namespace korvel {

namespace {

constexpr int ResignScore = -1100;
constexpr int MateScore = 32000;

// The game as it stood when a search started. A ponder miss, or a stop command that discards the
// search, puts it back: the whole history (pushes can overwrite records other than the first
// one), the record count and the stall statistics included.
struct GameSnapshot {
  Position gamePosition;
  HistoryEntry history[HistorySize + 1];
  int historyCount;
  int reversibleCount;
  int gameRecordCount;
  int stallCounter;
  int scoreHistory[4];
};
GameSnapshot TurnStart;

void SaveTurnStart() {
  TurnStart.gamePosition = GamePosition;
  std::copy(std::begin(History), std::end(History), std::begin(TurnStart.history));
  TurnStart.historyCount = HistoryCount;
  TurnStart.reversibleCount = ReversibleCount;
  TurnStart.gameRecordCount = GameRecordCount;
  TurnStart.stallCounter = StallCounter;
  std::copy(std::begin(ScoreHistory), std::end(ScoreHistory), std::begin(TurnStart.scoreHistory));
}

void RestoreTurnStart() {
  GamePosition = TurnStart.gamePosition;
  std::copy(std::begin(TurnStart.history), std::end(TurnStart.history), std::begin(History));
  HistoryCount = TurnStart.historyCount;
  ReversibleCount = TurnStart.reversibleCount;
  SavedReversibleCount = TurnStart.reversibleCount;
  SavedHistoryCount = TurnStart.historyCount;
  GameRecordCount = TurnStart.gameRecordCount;
  StallCounter = TurnStart.stallCounter;
  std::copy(std::begin(TurnStart.scoreHistory), std::end(TurnStart.scoreHistory),
            std::begin(ScoreHistory));
}

// The first pass has played the opponent's move on the game (position, history, counters); a
// pair without the engine's reply records it.
void RecordUnansweredMove(Move opponentMove, PieceCode opponentPiece) {
  ++GameRecordCount;
  if (GameRecordCount <= GameRecordSize) {
    GameRecord[GameRecordCount] = {opponentMove, NoMove, opponentPiece, Empty, 0, 0, 0.0};
  }
}

// The promoted piece of an opponent's promotion, by the Dutch letter after the squares.
PieceCode OpponentPromotion(const ShortText& text) {
  return PieceCode(PromotionOfText(text) + 1);  // the black code
}

// The engine waits for the opponent after a ponder search that ended by itself. Returns when
// the opponent's move or a stop command has arrived.
void WaitForOpponent() {
  while (!StopByInput && CommandLine.empty() && FrontEnd.WaitForInput != nullptr) {
    FrontEnd.WaitForInput();
  }
}

void Tell(TurnNews news, Move move = NoMove, const ShortText& text = {}) {
  if (FrontEnd.Announce != nullptr) FrontEnd.Announce(news, move, text);
}

void SendGameEnd(const Position& work) {
  if (RootPV.Moves[1] == NoMove) {
    // Mated: the interface sees it. Otherwise the engine has no move and the game is drawn.
    if (!IsAttacked(work, work.KingWhite, false)) Tell(TurnNews::Stalemate);
  } else if (RootBest == MateScore) {
    // A mate ends the game at once, also when it is the hundredth reversible ply.
    Tell(TurnNews::EngineMates);
  } else if (HistoryCount > 100) {
    Tell(TurnNews::FiftyMoveDraw);
  } else if (RepeatedThrice(work, 0, FullKey(work))) {
    Tell(TurnNews::RepetitionDraw);
  }
}

enum class TurnEnd { Finished, Restart, Ponder, Resigned };

// One search of the turn, from the command in CommandLine to the announcement of the move.
TurnEnd SearchAndPlay() {
  // 2. Search start: the clock and the game's own stop flag (StartSearch clears the search's).
  PonderTime = 0;
  PonderCredit = 0;
  PlanMoveTime();
  // A move handed over with "go" counts from that command, the replay of the game included.
  if (!ClockAlreadyStarted) StartClock();
  ClockAlreadyStarted = false;
  PonderMiss = false;

  // 3, 5. The game as it stands, for a search that must leave no trace, and the opponent's move,
  // completed against his moves.
  SaveTurnStart();
  const ShortText text = NormaliseText(CommandLine);
  CommandLine.clear();
  Move opponentMove = NoMove;
  bool refused = false;
  if (text != "/R") {
    opponentMove = TextToMove(text);
    if (opponentMove.Kind != KindNone) FindUserMove(GamePosition, opponentMove);
    refused = opponentMove.Kind == KindNone;
    if (!refused && opponentMove.Promo != 0) opponentMove.Promo = OpponentPromotion(text);
  }

  // 4, 6, 7. The search's start: the search's tables, the root's material, the move on a working
  // copy with what the search needs to know about it, and this turn's evaluation and search
  // settings. A refused move leaves the search's flags and tables cleared all the same.
  Position work;
  NodeState root;
  StartSearch(GamePosition, refused ? NoMove : opponentMove, work, root);
  if (refused) {
    Tell(TurnNews::IllegalMove, NoMove, text);
    return TurnEnd::Finished;
  }
  const PieceCode opponentPiece = MovedPieceAt[0];

  // 8 - 12. The search; an illegal opponent move ends the turn with nothing changed.
  KibitzText.clear();
  EngineSearchResult result = FindEngineMove(work, opponentMove, root);
  if (result == EngineSearchResult::IllegalLastMove) {
    Tell(TurnNews::IllegalMove, NoMove, text);
    return TurnEnd::Finished;
  }
  if (result == EngineSearchResult::StoppedByCommand) {
    // The command waits for the main loop. The engine's reply is dropped, but a real opponent
    // move stays in the game: the interface has played it, and "force" or "go" rebuild the game
    // from the record. A ponder search's predicted move was never played and goes.
    if (Pondering || opponentMove == NoMove) {
      RestoreTurnStart();
    } else {
      RecordUnansweredMove(opponentMove, opponentPiece);
    }
    return TurnEnd::Finished;
  }

  // 13 - 15. The engine's move on the game.
  Move engineMove = RootPV.Moves[1];
  UpdateStallCounter(IterationDepth, engineMove);
  PieceCode enginePiece = engineMove == NoMove ? Empty : work.Board[engineMove.From];
  bool irreversible = enginePiece == WhitePawn || engineMove.Kind == KindNone ||
                      engineMove.Kind == KindEnPassant || engineMove.Kind == KindCapture;
  ReversibleCount = irreversible ? 0 : ReversibleCount + 1;
  MakeSearchMove(engineMove, work, root);
  if (ReversibleCount == 0) HistoryCount = 0;
  PushHistory(work, 0, FullKey(work));
  GamePosition = work;

  // 16, 17. The clock and the game record.
  long double thinkTime = ClockOn ? Elapsed() : 0.0L;
  TimeLeft -= thinkTime;
  ++GameRecordCount;
  if (GameRecordCount <= GameRecordSize) {
    GameRecord[GameRecordCount] = {opponentMove,
                                   engineMove,
                                   opponentPiece,
                                   enginePiece,
                                   static_cast<std::int16_t>(IterationDepth),
                                   RootBest,
                                   static_cast<double>(thinkTime)};
  }

  // 18. A ponder search that ended by itself waits for the opponent's move.
  if (Pondering && (!StopSearch || StopByTime)) {
    StopSearch = false;
    StopByTime = false;
    WaitForOpponent();
    if (!StopByInput && CommandLine != PonderMoveCommand) {
      PonderMiss = true;
      StopSearch = true;
    }
  }

  // 19. Stops: "?" plays the move found so far; any other command discards the search (and a
  // ponder search's predicted pair); a ponder miss searches the real move afresh.
  if (StopSearch && StopByInput) {
    if (!Pondering && MoveNowRequested) {
      if (engineMove != NoMove) Tell(TurnNews::EngineMove, engineMove);
      ++EngineMoveCount;
    } else {
      RestoreTurnStart();
    }
    return TurnEnd::Finished;
  }
  if (StopSearch && PonderMiss) {
    RestoreTurnStart();
    return TurnEnd::Restart;
  }

  // 20. Resignation after two hopeless scores in a row; never without a legal move, where the
  // game is drawn or already lost.
  ++EngineMoveCount;
  if (engineMove != NoMove && RootBest < ResignScore && LastEngineScore < ResignScore) {
    Tell(TurnNews::EngineResigns, engineMove);
    return TurnEnd::Resigned;
  }

  // 21. The announcement.
  if (engineMove != NoMove) Tell(TurnNews::EngineMove, engineMove);
  if (ConsoleLogOn) LogSpeed();
  if (KibitzOn && !KibitzText.empty()) Tell(TurnNews::Kibitz, NoMove, KibitzText);
  LastEngineScore = RootBest;

  // 22. Ponder on the expected reply, or tell the end of the game.
  if (PonderEnabled && RootPV.Moves[2] != NoMove) {
    Move reply = RootPV.Moves[2];
    PonderMoveCommand = CommandText(reply);
    Pondering = true;
    ClockOn = false;
    CommandLine = PonderMoveCommand;
    PredictedMoveText = MoveToText(reply);
    return TurnEnd::Ponder;
  }
  SendGameEnd(work);
  return TurnEnd::Finished;
}

}  // namespace

void PlayTurn() {
  TurnEnd end = TurnEnd::Restart;
  while (end == TurnEnd::Restart) {
    // 1. Turn start.
    ClockOn = true;
    Pondering = false;
    PonderMoveCommand.clear();
    PredictedMoveText.clear();
    do {
      end = SearchAndPlay();
    } while (end == TurnEnd::Ponder);
  }
  // 23. End of turn (a resignation skips it).
  if (end != TurnEnd::Resigned && TestMode) WriteThinkingLog(ThinkingLines, ThinkingLineCount);
}

}  // namespace korvel
