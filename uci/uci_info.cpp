// The "info" lines of a search: the thinking as the search reports it, the root move it is on,
// and the last line before "bestmove", which match runners record as the move's figures. A line
// shows the moves only up to where the game would end by rule, and a win the engine takes from
// its table shows the mate it announced before.
#include "uci/uci.h"

namespace korvel {

namespace {

constexpr long double MillisecondsPerDay = 86400000.0L;
constexpr int MateScores = 31001;  // scores from here up are mates, as UciScoreText reads them
constexpr int MateInOne = 32000;   // a mate in n moves scores MateInOne + 2 - 2n
constexpr int FiftyMovePlies = 100;

// The mate the engine announced with its last move, in the line it expected.
struct AnnouncedMate {
  bool Known = false;
  bool EngineWhite = true;
  int Score = 0;
  PrincipalLine Line{};  // stored orientation; move 1 the engine's move
};
AnnouncedMate LastMate;

// This turn's share of it: what a win taken from the table shows.
struct StoredMate {
  bool Known = false;
  bool Exact = false;  // the interface's move was the one expected: the line goes on
  int Score = 0;
  PrincipalLine Line{};
};
StoredMate TurnMate;

long long LastCurrentMoveAt = 0;

// Move k of a line of the stored orientation played on position, with the half-move count.
void PlayLineMove(Position& position, Move move, int& reversiblePlies) {
  const bool irreversible = position.Board[move.From] >= WhitePawn || move.Kind == KindCapture ||
                            move.Kind == KindEnPassant || move.Promo != 0;
  MakeMove(move, position);
  reversiblePlies = irreversible ? 0 : reversiblePlies + 1;
}

// Whether the side to move (white-coded when whiteCoded) is mated on position.
bool Mated(const Position& position, bool whiteCoded) {
  Move moves[PerftMoveListSize];
  const int count = whiteCoded ? CollectWhiteCodedByMirror(position, moves)
                               : CollectOpponentMoves(position, moves);
  for (int i = 0; i < count; ++i) {
    Position after;
    if (PlayLegalMove(position, moves[i], whiteCoded, after)) return false;
  }
  return whiteCoded ? IsAttacked(position, position.KingWhite, false)
                    : IsAttacked(position, position.KingBlack, true);
}

struct LineEnd {
  int Moves = 0;      // the moves kept
  bool Mate = false;  // the last of them mates
};

// How much of the line to show: its moves from first on, played on the game as it stands (the
// moves before first already played there), up to the one after which the game ends by rule: a
// third repetition (the game's history included) or the hundredth ply without a pawn move or a
// capture. The engine's moves are the odd ones and leave the position tagged 0, as the game's
// history tags it.
LineEnd MeasureLine(const PrincipalLine& line, int count, int first) {
  Position position = GamePosition;
  int reversiblePlies = ReversibleCount;
  bool historyCounts = true;
  Position seen[PvLength + 1];
  std::uint64_t seenKeys[PvLength + 1];
  int seenCount = 0;
  LineEnd end{first - 1, false};
  // The moves played already may have ended the game.
  if (first > 1 && (reversiblePlies >= FiftyMovePlies ||
                    RepeatedThrice(position, first % 2 == 0 ? 0 : 1, FullKey(position)))) {
    return end;
  }
  for (int k = first; k <= count && k <= PvLength; ++k) {
    const Move move = line.Moves[k];
    if (move == NoMove) break;
    PlayLineMove(position, move, reversiblePlies);
    end.Moves = k;
    if (reversiblePlies == 0) {
      historyCounts = false;
      seenCount = 0;
    }
    const int side = k % 2 == 1 ? 0 : 1;
    const std::uint64_t key = FullKey(position);
    int repeats = 0;
    if (historyCounts && SeenBefore(position, side, key)) {
      repeats = RepeatedTwice(position, side, key) ? 2 : 1;
    }
    // The positions of the line alternate sides: those two plies apart are the same side's.
    for (int i = seenCount - 2; i >= 0 && repeats < 2; i -= 2) {
      if (seenKeys[i] == key && SamePosition(seen[i], position)) ++repeats;
    }
    if (repeats >= 2 || reversiblePlies >= FiftyMovePlies) return end;
    seen[seenCount] = position;
    seenKeys[seenCount++] = key;
  }
  end.Mate = end.Moves % 2 == 1 && Mated(position, false);
  return end;
}

ShortText BoundText(ScoreBound bound) {
  if (bound == ScoreBound::Lower) return " lowerbound";
  if (bound == ScoreBound::Upper) return " upperbound";
  return "";
}

// The info line of a report; first is the first move of its line not yet played on the game.
ShortText InfoLine(const ThinkingReport& report, int first) {
  int score = report.Score;
  ScoreBound bound = report.Bound;
  const PrincipalLine* line = &report.Line;
  int count = report.MoveCount;
  if (report.StoredWin && TurnMate.Known) {
    // The win the engine announced goes on; off its line the mate comes no later.
    const bool onLine = TurnMate.Exact && TurnMate.Line.Moves[1] == report.Line.Moves[1];
    score = TurnMate.Score;
    bound = onLine ? ScoreBound::Exact : ScoreBound::Lower;
    if (onLine) {
      line = &TurnMate.Line;
      count = PvLength;
    }
  }
  const LineEnd end = MeasureLine(*line, count, first);
  if (report.StoredWin && !TurnMate.Known) {
    // A win from the table whose mate was never announced: the line shows it, or it is a bound.
    if (end.Mate) {
      score = MateInOne + 1 - end.Moves;
    } else {
      bound = ScoreBound::Lower;
    }
  }

  const long long milliseconds = static_cast<long long>(report.Days * MillisecondsPerDay);
  const long long nps = static_cast<long long>(report.Nodes * 1000 /
                                               std::uint64_t(milliseconds > 0 ? milliseconds : 1));
  const int selective = report.SelectiveDepth > report.Depth ? report.SelectiveDepth : report.Depth;
  ShortText text =
      "info depth " + std::to_string(report.Depth) + " seldepth " + std::to_string(selective);
  if (report.LineNumber > 0) text += " multipv " + std::to_string(report.LineNumber);
  text += " score " + UciScoreText(score) + BoundText(bound) + " nodes " +
          std::to_string(report.Nodes) + " nps " + std::to_string(nps) + " hashfull " +
          std::to_string(TableFullPerMille()) + " time " + std::to_string(milliseconds);
  if (end.Moves > 0) text += " pv";
  for (int k = 1; k <= end.Moves; ++k) {
    // The line ends before a move that the channel would cut.
    const ShortText move = StoredMoveText(line->Moves[k]);
    if (text.size() + 1 + move.size() > SentLineLimit) break;
    text += ' ';
    text += move;
  }
  return text;
}

}  // namespace

void StartTurnInfo(bool followsLastTurn, Move opponentMove) {
  LastCurrentMoveAt = 0;
  TurnMate = StoredMate{};
  if (followsLastTurn && LastMate.Known && LastMate.EngineWhite == EngineHasWhite &&
      LastMate.Score + 2 <= MateInOne) {
    TurnMate.Known = true;
    TurnMate.Score = LastMate.Score + 2;
    const Move expected = LastMate.Line.Moves[2];
    TurnMate.Exact =
        expected != NoMove && (EngineHasWhite ? expected : MirrorMove(expected)) == opponentMove;
    for (int k = 3; k <= PvLength; ++k) TurnMate.Line.Moves[k - 2] = LastMate.Line.Moves[k];
    TurnMate.Line.Length = PvLength;
  }
  LastMate = AnnouncedMate{};
}

void SendThinkingInfo(const ThinkingReport& report) { SendLine(InfoLine(report, 1)); }

void SendCurrentMove(long long millisecondsSinceGo) {
  if (millisecondsSinceGo < 1000 || millisecondsSinceGo - LastCurrentMoveAt < 1000) return;
  const Move move = SearchLine[1];
  if (move == NoMove || move.Kind == KindNone) return;
  LastCurrentMoveAt = millisecondsSinceGo;
  SendLine("info depth " + std::to_string(IterationDepth) + " currmove " + StoredMoveText(move) +
           " currmovenumber " + std::to_string(RootMovesSearched + 1));
}

void SendFinalInfo(const ThinkingReport& report, bool afterTurn) {
  const ShortText line = InfoLine(report, afterTurn ? 2 : 1);
  SendLine(line);
  // A mate announced with the move played: the next turn's win from the table is this one.
  const int score = report.StoredWin && TurnMate.Known ? TurnMate.Score : report.Score;
  if (afterTurn && score >= MateScores && report.Bound != ScoreBound::Upper) {
    LastMate.Known = true;
    LastMate.EngineWhite = EngineHasWhite;
    LastMate.Score = score;
    const bool onLine = report.StoredWin && TurnMate.Known && TurnMate.Exact &&
                        TurnMate.Line.Moves[1] == report.Line.Moves[1];
    LastMate.Line = onLine ? TurnMate.Line : report.Line;
  }
}

void SendNoMoveInfo(bool mated) {
  SendLine(mated ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
}

}  // namespace korvel
