// The start of every search of a turn: the root record of the game's position and the settings
// of the node that depend on it (the g-pawn and development rules, and the evaluation's).
#include <algorithm>
#include <initializer_list>

#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

bool GPawnRuleWhite = false;
bool GPawnRuleBlack = false;
bool DevelopmentRules = false;

namespace {

// The king squares of a position built square by square are not filled in until someone looks.
void FindKings(Position& position) {
  for (int square = 21; square <= 98; ++square) {
    if (position.Board[square] == WhiteKing) position.KingWhite = std::uint8_t(square);
    if (position.Board[square] == BlackKing) position.KingBlack = std::uint8_t(square);
  }
}

bool AllEmpty(const Position& position, std::initializer_list<int> squares) {
  return std::all_of(squares.begin(), squares.end(),
                     [&](int square) { return position.Board[square] == Empty; });
}

bool CastlingReady(int rights, bool shortFree, bool longFree) {
  return (rights == 1 && shortFree) || (rights == 2 && longFree) ||
         (rights == 3 && (shortFree || longFree));
}

bool HasDevelopmentWork(const Position& p) {
  auto is = [&](int square, PieceCode code) { return p.Board[square] == code; };
  bool queenSide = is(21, WhiteRook) && (is(31, WhitePawn) || is(41, WhitePawn)) &&
                   (is(22, WhiteKnight) || is(23, WhiteBishop));
  bool kingSide = is(28, WhiteRook) && (is(38, WhitePawn) || is(48, WhitePawn)) &&
                  (is(27, WhiteKnight) || is(26, WhiteBishop));
  return queenSide || kingSide;
}

}  // namespace

void SetTurnRules(const Position& work, const NodeState& root) {
  C3BlockPenalty = work.Board[33] == WhitePawn && work.Board[55] != WhitePawn ? -15 : 0;
  CastlingReadyWhite =
      CastlingReady(work.CastleWhite, AllEmpty(work, {26, 27}), AllEmpty(work, {22, 23, 24}));
  CastlingReadyBlack =
      CastlingReady(work.CastleBlack, AllEmpty(work, {96, 97}), AllEmpty(work, {92, 93, 94}));
  GPawnRuleWhite =
      (work.CastleWhite == 1 || work.CastleWhite == 3) && root.PieceMaterialBlack > 1650;
  GPawnRuleBlack =
      (work.CastleBlack == 1 || work.CastleBlack == 3) && root.PieceMaterialWhite > 1650;
  DevelopmentRules = root.PieceMaterialWhite >= 2780 && HasDevelopmentWork(work);
}

void PrepareTurnRoot(Position& work, NodeState& root) {
  work = GamePosition;
  FindKings(work);
  root = NodeState{};
  RootBest = 0;
  ExtensionsOn = false;
  RootPV = EmptyLine;
  ClearKillers();
  ClearPlyTables();
  ScanRootMaterial(work, root);
}

}  // namespace korvel
