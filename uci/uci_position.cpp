// The game of the UCI dialogue. The interface sends the whole game before every search; the
// engine keeps it as a game of its own (the same record, history and repetition rules as a
// WinBoard game), with the engine on the side to move. When the moves sent extend the game held
// by the interface's last move, only that move is new: it is handed to the search as the
// opponent's move, exactly as a WinBoard move arrives. Anything else rebuilds the game from its
// start without searching, the way a take-back does.
#include <algorithm>
#include <string_view>
#include <vector>

#include "uci/uci.h"

namespace korvel {

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A game as the interface describes it: a start and the plies since, in real orientation. A game
// longer than the engine's record starts from a later position of it, a set-up position.
struct UciGame {
  bool FromStartPosition = true;  // "startpos": the engine's new game, book included
  SetUpRecord Start{};            // the start in real orientation
  Move Plies[UciPlyLimit];
  int Count = 0;
};

UciGame Wanted;  // the last "position"
// What the engine's game holds: Held's plies are played on it; Pending, the interface's last
// move, is played by the next search.
UciGame Held;
bool HeldValid = false;
bool HeldEngineWhite = false;
bool HasPending = false;
Move Pending = NoMove;
int EngineMoveBase = 0;  // EngineMoveCount at the start of the held game
// The held game is the wanted one (up to the pending move): false after a search has played the
// engine's move into it, until the next "position".
bool HeldInSync = false;
// The last sync found only the interface's move new: the game goes on from the last turn.
bool HeldExtended = false;
// The real board after Wanted's plies, with the FEN's counters carried along.
Position CurrentBoard{};
bool CurrentWhiteToMove = true;
int CurrentHalfMoveClock = 0;
int CurrentMoveNumber = 1;

void Refuse(const ShortText& what) { SendLine("info string " + what); }

int CollectLegal(const Position& board, bool whiteToMove, Move (&legal)[PerftMoveListSize]) {
  Move moves[PerftMoveListSize];
  const int count =
      whiteToMove ? CollectWhiteCodedByMirror(board, moves) : CollectOpponentMoves(board, moves);
  int kept = 0;
  for (int i = 0; i < count && i < PerftMoveListSize; ++i) {
    Position after;
    if (PlayLegalMove(board, moves[i], whiteToMove, after)) legal[kept++] = moves[i];
  }
  return kept;
}

// The legal move of the board that the text names (lower-case promotion letter, the king's move
// for castling), or NoMove.
Move FindMove(const Position& board, bool whiteToMove, std::string_view text) {
  Move legal[PerftMoveListSize];
  const int count = CollectLegal(board, whiteToMove, legal);
  const ShortText wanted = LowerCase(text);
  for (int i = 0; i < count; ++i) {
    if (RealMoveText(legal[i]) == wanted) return legal[i];
  }
  return NoMove;
}

}  // namespace

ShortText EngineMoveText(Move move) {
  ShortText text = NormaliseText(RealMoveText(move));
  if (text.size() == 5) {
    const char dutch[] = {'Q', 'D', 'R', 'T', 'B', 'L', 'N', 'P'};
    for (int i = 0; i < 8; i += 2) {
      if (text[4] == dutch[i]) text[4] = dutch[i + 1];
    }
  }
  return text;
}

namespace {

PieceCode StoredPiece(PieceCode real, bool engineWhite) {
  const int colour = real & 3;
  if (engineWhite || (colour != 1 && colour != 2)) return real;
  return PieceCode(real ^ 3);
}

Move StoredMove(Move real, bool engineWhite) { return engineWhite ? real : MirrorMove(real); }

bool SameStart(const UciGame& a, const UciGame& b) {
  if (a.FromStartPosition || b.FromStartPosition) {
    return a.FromStartPosition == b.FromStartPosition;
  }
  return SamePosition(a.Start.Board, b.Start.Board) && a.Start.WhiteToMove == b.Start.WhiteToMove &&
         a.Start.HalfMoveClock == b.Start.HalfMoveClock && a.Start.MoveNumber == b.Start.MoveNumber;
}

// One ply on a set-up record: the board, the side, the half-move clock and the move number.
void PlayOnRecord(SetUpRecord& record, Move move) {
  const bool pawn = record.Board.Board[move.From] >= WhitePawn;
  const bool capture = move.Kind == KindCapture || move.Kind == KindEnPassant;
  Position after;
  PlayLegalMove(record.Board, move, record.WhiteToMove, after);
  record.Board = after;
  // A FEN's clock stops at 100, and so does the set-up game's.
  record.HalfMoveClock = pawn || capture ? 0 : std::min(record.HalfMoveClock + 1, 100);
  if (!record.WhiteToMove) ++record.MoveNumber;
  record.WhiteToMove = !record.WhiteToMove;
}

// A new game from the wanted start with the engine on the given side; false when the game
// refuses the position.
bool StartHeldGame(bool engineWhite) {
  if (Wanted.FromStartPosition) {
    LastSetUpActive = false;
    EngineHasWhite = engineWhite;
    NewGame();
  } else {
    if (!StartGameFromSetUp(Wanted.Start)) return false;
    if (EngineHasWhite != engineWhite) RestartFromSetUp(engineWhite);
  }
  EngineMoveBase = EngineMoveCount;
  return true;
}

// The game rebuilt from its start with every wanted ply but the last opponent move.
bool RebuildHeldGame(bool engineWhite) {
  const bool restart = !HeldValid || !SameStart(Held, Wanted) || HeldEngineWhite != engineWhite;
  if (restart && !StartHeldGame(engineWhite)) return false;

  const int count = Wanted.Count;
  const int played = count > 0 ? count - 1 : 0;
  const bool engineFirst = count % 2 == 0;
  SetUpRecord now = Wanted.Start;
  int pairs = 0;
  int engineMoves = 0;
  for (int i = 0; i < played; ++i) {
    const Move real = Wanted.Plies[i];
    const PieceCode piece = StoredPiece(now.Board.Board[real.From], engineWhite);
    PlayOnRecord(now, real);
    const bool engineMove = (i % 2 == 0) == engineFirst;
    if (engineMove) {
      if (i == 0) {
        ++pairs;
        GameRecord[pairs] = {NoMove, NoMove, Empty, Empty, 0, 0, 0.0};
      }
      GameRecord[pairs].engineMove = StoredMove(real, engineWhite);
      GameRecord[pairs].enginePiece = piece;
      ++engineMoves;
    } else {
      ++pairs;
      GameRecord[pairs] = {StoredMove(real, engineWhite), NoMove, piece, Empty, 0, 0, 0.0};
    }
  }
  GameRecordCount = pairs;
  ReplayGame(pairs);
  // The replay counts the plies without a pawn move or capture from the game's start only; a
  // FEN's half-move clock counts those before it, for the fifty-move rule.
  ReversibleCount = std::max(ReversibleCount, now.HalfMoveClock);
  EngineMoveCount = EngineMoveBase + engineMoves;

  Held = Wanted;
  Held.Count = played;
  HeldEngineWhite = engineWhite;
  HeldValid = true;
  return true;
}

// The game's record is full: it starts again from the position after its first plies. The plies
// given up are those before the last pawn move or capture, which no later position can repeat,
// and those the game's history would have no room for; runStart is the first ply after the last
// pawn move or capture. True when plies of a repetition run had to go.
bool StartLater(UciGame& game, int& runStart) {
  const int shift = std::max(runStart, game.Count - HistorySize);
  for (int i = 0; i < shift; ++i) PlayOnRecord(game.Start, game.Plies[i]);
  std::copy(game.Plies + shift, game.Plies + game.Count, game.Plies);
  game.Count -= shift;
  game.FromStartPosition = false;
  const bool runCut = shift > runStart;
  runStart = std::max(runStart - shift, 0);
  return runCut;
}

// The words of a FEN made whole: the castling and en-passant fields "-" and the counters "0 1"
// when they are left out; false for any other number of fields or a side that is neither.
bool CompleteFen(const std::vector<std::string_view>& fields, ShortText& fen) {
  const std::size_t count = fields.size();
  if (count != 2 && count != 4 && count != 6) return false;
  if (fields[1] != "w" && fields[1] != "b") return false;
  fen.clear();
  for (std::string_view field : fields) {
    if (!fen.empty()) fen += ' ';
    fen += field;
  }
  if (count == 2) fen += " - -";
  if (count <= 4) fen += " 0 1";
  return true;
}

// Reads "position ..." into game; false (with an info string) when the start is refused.
bool ReadPositionLine(const ShortText& line, UciGame& game) {
  const std::vector<std::string_view> words = UciWords(line);
  std::size_t at = 1;
  ShortText fen;
  if (at < words.size() && LowerCase(words[at]) == "startpos") {
    game.FromStartPosition = true;
    fen = StartFen;
    ++at;
  } else if (at < words.size() && LowerCase(words[at]) == "fen") {
    std::vector<std::string_view> fields;
    for (++at; at < words.size() && LowerCase(words[at]) != "moves"; ++at) {
      fields.push_back(words[at]);
    }
    game.FromStartPosition = false;
    if (!CompleteFen(fields, fen)) {
      Refuse("illegal position refused: " + line.substr(0, 120));
      return false;
    }
  }
  if (fen.empty() || (at < words.size() && LowerCase(words[at]) != "moves")) {
    Refuse("position needs startpos or fen: " + line.substr(0, 120));
    return false;
  }
  SetUpRecord start;
  Position check;
  // The blank after the text lets the reader find the side of a FEN without counters.
  if (!ParseEpd(fen + " ", start) || !start.ExactBoard ||
      !CheckSetUpPosition(check = StoredBoard(start))) {
    Refuse("illegal position refused: " + fen);
    return false;
  }
  game.Start = start;
  game.Count = 0;

  // The moves, each legal where it stands; the first that is not ends the game there.
  SetUpRecord now = start;
  int runStart = 0;
  bool runCut = false;
  for (++at; at < words.size(); ++at) {
    const Move move = FindMove(now.Board, now.WhiteToMove, words[at]);
    if (move == NoMove) {
      Refuse("illegal move refused: " + ShortText(words[at].substr(0, 20)));
      break;
    }
    if (game.Count == UciPlyLimit && StartLater(game, runStart)) runCut = true;
    PlayOnRecord(now, move);
    game.Plies[game.Count++] = move;
    if (now.HalfMoveClock == 0) runStart = game.Count;
  }
  if (runCut) {
    Refuse("game longer than the record: repetitions before move " +
           std::to_string(game.Start.MoveNumber) + " are not counted");
  }
  CurrentBoard = now.Board;
  CurrentWhiteToMove = now.WhiteToMove;
  CurrentHalfMoveClock = now.HalfMoveClock;
  CurrentMoveNumber = now.MoveNumber;
  return true;
}

// The engine's game made the wanted one, with the interface's last move pending.
void SyncHeldGame() {
  const bool engineWhite = CurrentWhiteToMove;
  HeldInSync = true;

  // The interface's move after the game held: only it is new.
  HeldExtended = HeldValid && SameStart(Held, Wanted) && HeldEngineWhite == engineWhite &&
                 Wanted.Count == Held.Count + 1 &&
                 std::equal(Held.Plies, Held.Plies + Held.Count, Wanted.Plies);
  if (HeldExtended) {
    HasPending = true;
    Pending = Wanted.Plies[Wanted.Count - 1];
    return;
  }
  if (!RebuildHeldGame(engineWhite)) {
    Refuse("illegal position refused");
    HeldValid = false;
    HeldInSync = false;
    return;
  }
  HasPending = Wanted.Count > 0;
  Pending = HasPending ? Wanted.Plies[Wanted.Count - 1] : NoMove;
}

}  // namespace

void PositionCommand(const ShortText& line) {
  UciGame read;
  const Position board = CurrentBoard;
  const bool whiteToMove = CurrentWhiteToMove;
  const int halfMoveClock = CurrentHalfMoveClock, moveNumber = CurrentMoveNumber;
  if (!ReadPositionLine(line, read)) {
    CurrentBoard = board;
    CurrentWhiteToMove = whiteToMove;
    CurrentHalfMoveClock = halfMoveClock;
    CurrentMoveNumber = moveNumber;
    return;
  }
  Wanted = read;
  SyncHeldGame();
}

void NewUciGame() {
  HeldValid = false;
  NewGame();
  PositionCommand("position startpos");
}

int LegalMovesNow(Move (&moves)[PerftMoveListSize]) {
  return CollectLegal(CurrentBoard, CurrentWhiteToMove, moves);
}

UciBoard BoardNow() {
  return {CurrentBoard, CurrentWhiteToMove, CurrentHalfMoveClock, CurrentMoveNumber};
}

void PrepareEngineTurn() {
  // A second "go" without a new position searches the same game again; a game the engine could
  // not rebuild is searched from the start position.
  if (!HeldInSync) SyncHeldGame();
  if (!HeldValid) PositionCommand("position startpos");
  CommandLine = HasPending ? EngineMoveText(Pending) : ShortText("/R");
}

bool TurnFollowsLastTurn(Move& opponentMove) {
  opponentMove = HasPending ? Pending : NoMove;
  return HeldInSync && HeldExtended;
}

Position BoardToSearch() {
  return CurrentWhiteToMove ? CurrentBoard : MirrorPosition(CurrentBoard);
}

void RecordEngineTurn(Move engineMove) {
  HeldInSync = false;
  HeldExtended = false;
  if (engineMove == NoMove) {
    // The turn did not go as the game held it: the next position rebuilds it.
    HeldValid = false;
    return;
  }
  if (HasPending && Held.Count < UciPlyLimit) Held.Plies[Held.Count++] = Pending;
  HasPending = false;
  if (Held.Count >= UciPlyLimit) {
    HeldValid = false;
    return;
  }
  Held.Plies[Held.Count++] = EngineHasWhite ? engineMove : MirrorMove(engineMove);
}

Move FindLegalMove(const ShortText& text) {
  return FindMove(CurrentBoard, CurrentWhiteToMove, text);
}

ShortText PonderText(Move best, Move reply) {
  if (best == NoMove || reply == NoMove) return "";
  const Move realBest = EngineHasWhite ? best : MirrorMove(best);
  const Move realReply = EngineHasWhite ? reply : MirrorMove(reply);
  Position after;
  if (!PlayLegalMove(CurrentBoard, realBest, CurrentWhiteToMove, after)) return "";
  const ShortText text = RealMoveText(realReply);
  return FindMove(after, !CurrentWhiteToMove, text) == NoMove ? ShortText() : text;
}

}  // namespace korvel
