// The start of every search: the stop flags and counters, the tables a search leaves behind, the
// root record with the move the search answers played on it, and the settings of the node that
// depend on the root (the g-pawn and development rules, and the evaluation's).
#include <algorithm>
#include <initializer_list>

#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

bool GPawnRuleWhite = false;
bool GPawnRuleBlack = false;
bool DevelopmentRules = false;

namespace {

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

void StartSearch(const Position& position, Move lastMove, Position& work, NodeState& root) {
  StopSearch = false;
  StopByInput = false;
  StopByTime = false;
  MoveNowRequested = false;
  NodeCount = 0;
  PollCount = 0;
  DeepestPly = 0;
  RootBest = 0;
  ExtensionsOn = false;
  RootPV = EmptyLine;
  ClearKillers();
  ClearPlyTables();
  ClearHelperNodes();

  // The scan also fills in the king squares, which a position built square by square lacks.
  work = position;
  ScanRootMaterial(work, root);

  // The first ply learns what the move it answers moved and took (the engine's pawn, for an en
  // passant capture by the opponent).
  MovedPieceAt[0] = lastMove == NoMove ? Empty : work.Board[lastMove.From];
  RootCaptured = lastMove.Kind == KindEnPassant ? WhitePawn
                 : lastMove.Kind == KindCapture ? work.Board[lastMove.To]
                                                : Empty;
  if (lastMove != NoMove) MakeSearchMove(lastMove, work, root);
  SetTurnRules(work, root);
}

}  // namespace korvel
