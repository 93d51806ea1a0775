// The one-move test against the collectors: for every From and To, the kinds and promotions a
// caller might ask about get the same answer as a search of the collected list.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/position/position_fixture.h"
#include "tests/support/perft_table.h"

namespace korvel {
namespace {

// The collected moves of each kind met over a set of positions.
struct Seen {
  int castles = 0, enPassants = 0, promotions = 0;
};

int Collect(const Position& position, bool whiteCoded, Move (&moves)[PerftMoveListSize]) {
  return whiteCoded ? CollectWhiteCodedByMirror(position, moves)
                    : CollectOpponentMoves(position, moves);
}

// Every From-To pair of the position for one side, in each finished kind, and for the side's
// pawns also quiet moves and captures with each promotion of either colour.
void ExpectAgreement(const Position& position, bool whiteCoded, Seen& seen) {
  Move moves[PerftMoveListSize];
  const int count = Collect(position, whiteCoded, moves);
  std::set<std::uint32_t> collected;
  for (int i = 0; i < count; ++i) {
    collected.insert(MoveWord(moves[i]));
    seen.castles += moves[i].Kind == KindCastle;
    seen.enPassants += moves[i].Kind == KindEnPassant;
    seen.promotions += moves[i].Promo != 0;
  }
  constexpr std::int8_t Kinds[] = {KindQuiet, KindCapture, KindCastle, KindEnPassant};
  constexpr PieceCode Promotions[] = {0,          WhiteQueen, WhiteRook,   WhiteBishop, WhiteKnight,
                                      BlackQueen, BlackRook,  BlackBishop, BlackKnight};
  for (int from = 21; from <= 98; ++from) {
    if (!IsPlayingSquare(from)) continue;
    // A square without a man of the side is asked for plain moves only; the side's pawns also
    // for their promotions.
    const PieceCode mover = position.Board[from];
    const bool own = whiteCoded ? IsWhitePiece(mover) : IsBlackPiece(mover);
    const bool pawn = own && (mover == WhitePawn || mover == BlackPawn);
    for (int to = 21; to <= 98; ++to) {
      if (!IsPlayingSquare(to)) continue;
      for (const std::int8_t kind : Kinds) {
        const bool plain = kind == KindQuiet || kind == KindCapture;
        if (!own && !plain) continue;
        for (const PieceCode promo : Promotions) {
          if (promo != 0 && (!pawn || !plain)) continue;
          const Move move{std::uint8_t(from), std::uint8_t(to), kind, promo};
          // A plain comparison: the assertion macro per word would slow the sanitizer builds.
          const bool expected = collected.count(MoveWord(move)) == 1;
          if (IsPseudoLegalMove(position, move, whiteCoded) != expected) {
            FAIL() << move << (whiteCoded ? " white-coded" : " black-coded") << " expected "
                   << expected;
          }
        }
      }
    }
  }
}

using MoveCheckTest = PositionTest;

// The positions of the perft table, as given and mirrored, and every position a legal move
// leads to from them; both sides of each.
TEST_F(MoveCheckTest, AgreesWithTheCollectorsOnThePerftPositionsAndTheirChildren) {
  std::vector<std::string> fens;
  for (const PerftCount& count : LoadPerftCounts(~0ull)) {
    if (std::find(fens.begin(), fens.end(), count.Fen) == fens.end()) fens.push_back(count.Fen);
  }
  ASSERT_GT(fens.size(), 5u);
  Seen seen[2];  // by side: 0 white-coded, 1 black-coded
  for (const std::string& fen : fens) {
    for (const bool mirrored : {false, true}) {
      Position root;
      bool whiteCodedToMove = true;
      ASSERT_TRUE(ReadPerftFen(fen, mirrored, root, whiteCodedToMove)) << fen;
      std::vector<Position> positions{root};
      Move moves[PerftMoveListSize];
      const int count = Collect(root, whiteCodedToMove, moves);
      for (int i = 0; i < count; ++i) {
        Position after;
        if (PlayLegalMove(root, moves[i], whiteCodedToMove, after)) positions.push_back(after);
      }
      for (const Position& position : positions) {
        for (const bool whiteCoded : {true, false}) {
          ExpectAgreement(position, whiteCoded, seen[whiteCoded ? 0 : 1]);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
  // The set must reach what is special for each side, or the agreement would prove little.
  for (const Seen& side : seen) {
    EXPECT_GT(side.castles, 0);
    EXPECT_GT(side.enPassants, 0);
    EXPECT_GT(side.promotions, 0);
  }
}

}  // namespace
}  // namespace korvel
