// The root move list: the moves of the root position with the scores the search gave them. The
// search fills it, the game loop reads the obvious move from it, and the next search seeds its
// root ordering from it.
#include "position/position.h"

namespace korvel {

constinit thread_local RootMoveEntry RootMoves[RootMoveListSize + 1]{};
constinit thread_local int RootMoveCount = 0;
bool RecordRootMoves = false;
constinit thread_local Move ObviousMove{};

// A position has at most 218 legal moves, so a full list only drops what no position produces.
void RecordRootMove(Move move, int score) {
  if (!RecordRootMoves || RootMoveCount >= RootMoveListSize) return;
  ++RootMoveCount;
  RootMoves[RootMoveCount] = RootMoveEntry{move, score};
}

// Ascending by score, so the best move ends last. A selection sort taking the first of equal
// scores: the order of ties decides later move orders, so no library sort will do.
void SortRootMoves() {
  const int count = RootMoveCount;
  for (int i = 1; i < count; ++i) {
    int lowest = i;
    for (int j = i + 1; j <= count; ++j) {
      if (RootMoves[j].Score < RootMoves[lowest].Score) lowest = j;
    }
    if (lowest != i) {
      const RootMoveEntry swap = RootMoves[i];
      RootMoves[i] = RootMoves[lowest];
      RootMoves[lowest] = swap;
    }
  }

  // A move far ahead of the runner-up needs no long search.
  if (count == 0) {
    ObviousMove = NoMove;
  } else if (count == 1) {
    ObviousMove = RootMoves[1].RootMove;
  } else if (RootMoves[count].Score - RootMoves[count - 1].Score > 150) {
    ObviousMove = RootMoves[count].RootMove;
  } else {
    ObviousMove = NoMove;
  }
}

void PrepareRootOrder(Move* moves, int& flagCount) {
  const int count = RootMoveCount;
  if (count == 0) return;

  if (flagCount == 1) {
    // The move of element 1 goes to the end of the list, the pairs after it move down by one.
    for (int i = count; i >= 1; --i) {
      if (RootMoves[i].RootMove == moves[1]) {
        const RootMoveEntry found = RootMoves[i];
        for (int j = i; j < count; ++j) RootMoves[j] = RootMoves[j + 1];
        RootMoves[count] = found;
        break;
      }
    }
  }

  flagCount = 0;
  const int first = count - 19 > 1 ? count - 19 : 1;
  for (int i = first; i <= count; ++i) moves[++flagCount] = RootMoves[i].RootMove;
}

}  // namespace korvel
