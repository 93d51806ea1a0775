// The game of the UCI dialogue. The interface sends the whole game before every search; the
// engine keeps it as a game of its own (the same record, history and repetition rules as a
// WinBoard game), with the engine on the side to move. When the moves sent extend the game held
// by the interface's last move, only that move is new: it is handed to the search as the
// opponent's move, exactly as a WinBoard move arrives. Anything else rebuilds the game from its
// start without searching, the way a take-back does.
#include <algorithm>

#include "uci/uci.h"

namespace korvel {

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A game as the interface describes it: a start and the plies since, in real orientation.
struct UciGame {
  ShortText Start;  // "startpos", or the FEN as sent
  Position StartBoard{};
  bool StartWhiteToMove = true;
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
int EngineMoveBase = 0;
// The held game is the wanted one (up to the pending move): false after a search has played the
// engine's move into it, until the next "position".
bool HeldInSync = false;  // EngineMoveCount at the start of the held game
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
Move FindMove(const Position& board, bool whiteToMove, const ShortText& text) {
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

bool SameStart(const UciGame& a, const UciGame& b) { return a.Start == b.Start; }

// A new game from the wanted start with the engine on the given side; false when the game's own
// reader refuses the position.
bool StartHeldGame(bool engineWhite) {
  if (Wanted.Start == "startpos") {
    LastSetUpActive = false;
    EngineHasWhite = engineWhite;
    NewGame();
  } else {
    bool error = true;
    ReadEpd(Wanted.Start, error);
    if (error) return false;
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
  Position board = Wanted.StartBoard;
  int pairs = 0;
  int engineMoves = 0;
  for (int i = 0; i < played; ++i) {
    const Move real = Wanted.Plies[i];
    const PieceCode piece = StoredPiece(board.Board[real.From], engineWhite);
    Position after;
    PlayLegalMove(board, real, (board.Board[real.From] & 3) == 1, after);
    board = after;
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
  EngineMoveCount = EngineMoveBase + engineMoves;

  Held = Wanted;
  Held.Count = played;
  HeldEngineWhite = engineWhite;
  HeldValid = true;
  return true;
}

// Reads "position ..." into Wanted; false (with an info string) when the start is refused.
bool ReadPositionLine(const ShortText& line, UciGame& game) {
  std::size_t at = line.find_first_not_of(' ', 8);
  const ShortText rest = at == ShortText::npos ? ShortText() : line.substr(at);
  const std::size_t movesAt = LowerCase(rest).find("moves");
  ShortText start = rest.substr(0, movesAt);
  while (!start.empty() && start.back() == ' ') start.pop_back();

  ShortText fen;
  if (LowerCase(start) == "startpos") {
    game.Start = "startpos";
    fen = StartFen;
  } else if (LowerCase(start.substr(0, 4)) == "fen ") {
    fen = start.substr(4);
    while (!fen.empty() && fen.front() == ' ') fen.erase(0, 1);
    game.Start = fen;
  } else {
    Refuse("position needs startpos or fen: " + line);
    return false;
  }
  bool whiteToMove = true;
  Position board;
  Position check;
  if (!ReadPerftFen(fen, false, board, whiteToMove) ||
      !CheckSetUpPosition(check = whiteToMove ? board : MirrorPosition(board))) {
    Refuse("illegal position refused: " + fen);
    return false;
  }
  game.StartBoard = board;
  game.StartWhiteToMove = whiteToMove;
  game.Count = 0;
  SetUpRecord counters;
  ParseEpd(fen, counters);
  int halfMoveClock = counters.HalfMoveClock;
  int moveNumber = counters.MoveNumber;

  // The moves, each legal where it stands; the first that is not ends the game there.
  std::size_t position = movesAt == ShortText::npos ? rest.size() : movesAt + 5;
  while (position < rest.size()) {
    const std::size_t begin = rest.find_first_not_of(' ', position);
    if (begin == ShortText::npos) break;
    std::size_t end = rest.find(' ', begin);
    if (end == ShortText::npos) end = rest.size();
    const ShortText text = rest.substr(begin, end - begin);
    position = end;
    if (game.Count >= UciPlyLimit) {
      Refuse("game too long: moves from " + text + " on are ignored");
      break;
    }
    const Move move = FindMove(board, whiteToMove, text);
    if (move == NoMove) {
      Refuse("illegal move refused: " + text);
      break;
    }
    const PieceCode moved = board.Board[move.From];
    const bool resets = moved == WhitePawn || moved == BlackPawn || board.Board[move.To] != Empty;
    halfMoveClock = resets ? 0 : halfMoveClock + 1;
    if (!whiteToMove) ++moveNumber;
    Position after;
    PlayLegalMove(board, move, whiteToMove, after);
    board = after;
    whiteToMove = !whiteToMove;
    game.Plies[game.Count++] = move;
  }
  CurrentBoard = board;
  CurrentWhiteToMove = whiteToMove;
  CurrentHalfMoveClock = halfMoveClock;
  CurrentMoveNumber = moveNumber;
  return true;
}

// The engine's game made the wanted one, with the interface's last move pending.
void SyncHeldGame() {
  const bool engineWhite = CurrentWhiteToMove;
  HeldInSync = true;

  // The interface's move after the game held: only it is new.
  if (HeldValid && SameStart(Held, Wanted) && HeldEngineWhite == engineWhite &&
      Wanted.Count == Held.Count + 1 &&
      std::equal(Held.Plies, Held.Plies + Held.Count, Wanted.Plies)) {
    HasPending = true;
    Pending = Wanted.Plies[Wanted.Count - 1];
    return;
  }
  if (!RebuildHeldGame(engineWhite)) {
    Refuse("illegal position refused: " + Wanted.Start);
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

void RecordEngineTurn(Move engineMove) {
  HeldInSync = false;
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

ShortText HeldGameText() {
  ShortText text = Held.Start;
  for (int i = 0; i < Held.Count; ++i) {
    text += ' ';
    text += RealMoveText(Held.Plies[i]);
  }
  return text;
}

}  // namespace korvel
