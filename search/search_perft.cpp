// Perft through the search's own machinery: its generators for both colours, its capture
// ordering and quiet picker, its make-move and its legality test. Counts that match the
// published ones prove that the search sees every legal move exactly once.
#include "search/search.h"

namespace korvel {

std::uint64_t SearchPerft(const Position& position, bool whiteToMove, int depth) {
  if (depth <= 0) return 1;
  RawMoveList raw;
  CaptureList captures;
  const TriedMoves noneTried;
  GenerateNodeMoves(position, whiteToMove, true, noneTried, raw, captures);
  const int king = whiteToMove ? position.KingWhite : position.KingBlack;
  const bool inCheck = IsAttacked(position, king, !whiteToMove);
  std::uint64_t nodes = 0;
  auto count = [&](Move move) {
    Position after = position;
    NodeState state{};
    MakeSearchMove(move, after, state);
    if (!MoveIsLegal(after, move, whiteToMove, inCheck)) return;
    nodes += depth == 1 ? 1 : SearchPerft(after, !whiteToMove, depth - 1);
  };
  for (Move move = NextListedCapture(captures, false, 0); move.Kind != KindListStart;
       move = NextListedCapture(captures, false, 0)) {
    count(move);
  }
  for (Move move = NextQuietMove(raw, noneTried); move.Kind != KindListStart;
       move = NextQuietMove(raw, noneTried)) {
    count(move);
  }
  return nodes;
}

}  // namespace korvel
