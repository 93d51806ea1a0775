// The interface's game in force mode as a real board, kept beside ForceMoves. It judges every
// collected move, so that a refused one never enters the game. The replay of "go" can only
// rebuild a game that ForceMoves holds from its start; a longer one (past the game record, or
// past the list) is started from this board instead, as a set-up position.
#include <algorithm>

#include "winboard/winboard.h"

namespace korvel {

int ForcePlies = 0;

namespace {

// How far back "undo" can go on the board: the positions of the last plies are kept.
constexpr int TrackedPlyCapacity = 256;

// Ply p's position (real orientation, its side to move and counters) is Tracked[p % capacity],
// for TrackedOldest <= p <= TrackedCount.
SetUpRecord Tracked[TrackedPlyCapacity];
int TrackedCount = 0;
int TrackedOldest = 0;
// False once "undo" went back further than the positions kept.
bool TrackedKnown = false;

SetUpRecord& TrackedAt(int ply) { return Tracked[ply % TrackedPlyCapacity]; }

// Plays the engine move text (E2E4, E7E8D, E1G1 for castling) on the board when it names a legal
// move there. A letter after a move that does not promote is passed over, as the game does.
bool PlayMoveText(const SetUpRecord& before, const ShortText& text, SetUpRecord& after) {
  if (text.size() < 4) return false;
  // Squares on the real board, as White sees it.
  const int from = TextToSquare(text.substr(0, 2), true);
  const int to = TextToSquare(text.substr(2, 2), true);
  Move moves[PerftMoveListSize];
  const int count = before.WhiteToMove ? CollectWhiteCodedByMirror(before.Board, moves)
                                       : CollectOpponentMoves(before.Board, moves);
  for (int i = 0; i < count; ++i) {
    const Move move = moves[i];
    if (move.From != from || move.To != to) continue;
    if (move.Promo != 0 && move.Promo / 4 != PromotionOfText(text) / 4) continue;
    after = before;
    if (!PlayLegalMove(before.Board, move, before.WhiteToMove, after.Board)) return false;
    const bool pawn = before.Board.Board[from] >= WhitePawn;
    const bool capture = move.Kind == KindCapture || move.Kind == KindEnPassant;
    // The set-up game takes a FEN half-move clock, which stops at 100.
    after.HalfMoveClock = pawn || capture ? 0 : std::min(before.HalfMoveClock + 1, 100);
    if (!before.WhiteToMove) ++after.MoveNumber;
    after.WhiteToMove = !before.WhiteToMove;
    return true;
  }
  return false;
}

}  // namespace

void TrackGameFrom(const SetUpRecord& now, int plies) {
  ForcePlies = plies;
  TrackedCount = plies;
  TrackedOldest = plies;
  TrackedAt(plies) = now;
  TrackedKnown = true;
}

bool TrackForceMove(const ShortText& text) {
  if (!TrackedKnown) return true;
  SetUpRecord after;
  if (!PlayMoveText(TrackedAt(TrackedCount), text, after)) return false;
  ++TrackedCount;
  TrackedAt(TrackedCount) = after;
  if (TrackedCount - TrackedOldest >= TrackedPlyCapacity) {
    TrackedOldest = TrackedCount - TrackedPlyCapacity + 1;
  }
  return true;
}

void UntrackForceMove() {
  if (!TrackedKnown) return;
  if (TrackedCount > TrackedOldest) {
    --TrackedCount;
  } else {
    TrackedKnown = false;
  }
}

bool StartFromTrackedBoard() {
  if (!TrackedKnown) return false;
  const SetUpRecord& now = TrackedAt(TrackedCount);
  if (!StartGameFromSetUp(now)) return false;
  CommandLine = "\\R";
  return true;
}

}  // namespace korvel
