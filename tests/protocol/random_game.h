// Random but legal games to hand over to the engine. No move ends the game, so every mate in one
// that comes up is missed; promotions are taken whenever they come, to every piece, and a queen
// is written now with and now without its letter, the way people type it.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/protocol/session.h"

namespace korvel {

// What the random moves of a run held.
struct RandomGameFigures {
  int plies = 0;
  int missedMates = 0;      // plies where the side to move had a mate in one and played on
  int barePromotions = 0;   // queen promotions sent without a letter (e7e8)
  int queenPromotions = 0;  // with the letter (e7e8q)
  int underPromotions = 0;  // to a rook, bishop or knight
};

// One ply: the text sent to the engine and the move the referee plays.
struct RandomPly {
  std::string sent;
  std::string played;
};

class RandomMover {
 public:
  explicit RandomMover(std::uint32_t seed) : random_(seed) {}

  // A legal move of the side to move that leaves the other side a legal move, or nothing when
  // there is none.
  std::optional<RandomPly> Pick(const Referee& board, RandomGameFigures& figures) {
    std::vector<std::string> playable, promotions, pawnMoves;
    bool mateThere = false;
    for (const std::string& move : board.LegalMoves()) {
      Referee after = board;
      after.Play(move);
      if (after.LegalMoves().empty()) {
        mateThere = mateThere || after.InCheck();
        continue;
      }
      playable.push_back(move);
      if (move.size() == 5) promotions.push_back(move);
      if (IsPawnMove(board, move)) pawnMoves.push_back(move);
    }
    if (playable.empty()) return std::nullopt;
    if (mateThere) ++figures.missedMates;
    ++figures.plies;

    // Pawns are pushed more often than chance would, so that promotions come.
    const std::vector<std::string>* from = &playable;
    if (!promotions.empty() && Chance(80)) {
      from = &promotions;
    } else if (!pawnMoves.empty() && Chance(35)) {
      from = &pawnMoves;
    }
    const std::string move = (*from)[Below(from->size())];
    RandomPly ply{move, move};
    if (move.size() == 5) {
      if (move[4] != 'Q') {
        ++figures.underPromotions;
        ply.sent[4] = char(move[4] - 'A' + 'a');
      } else if (Chance(50)) {
        ++figures.barePromotions;
        ply.sent.pop_back();
      } else {
        ++figures.queenPromotions;
        ply.sent[4] = 'q';
      }
    }
    return ply;
  }

  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

 private:
  static bool IsPawnMove(const Referee& board, const std::string& move) {
    const int square = (move[0] - 'a' + 1) + 10 * (move[1] - '0' + 1);
    const PieceCode piece = board.Board().Board[square];
    return piece == WhitePawn || piece == BlackPawn;
  }

  std::mt19937 random_;
};

}  // namespace korvel
