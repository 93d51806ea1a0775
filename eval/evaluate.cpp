// The static evaluation: one scan over the board with the piece terms, then the terms that need
// the whole board, the pawn-structure pass and the passed-pawn pass. The two sides are judged by
// different rules on purpose: the engine's own side gets more and finer terms.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "eval/eval.h"

namespace korvel {

namespace {

constexpr int C3 = 43;
constexpr int E4 = 55;

// Squares of one kind of man met by the scan. A board has at most 64 of them.
struct SquareList {
  SquareList() {}  // the squares are written before they are read
  std::uint8_t squares[64];
  int count = 0;
  void Add(int s) { squares[count++] = static_cast<std::uint8_t>(s); }
};

// The working values of one evaluation.
struct ScanState {
  // A constructor, not brace initialisation: an aggregate is zeroed whole first, the four square
  // lists included, on every evaluation.
  ScanState(Position& board, NodeState& record, Move last, bool pawnsMoved, bool kingDanger)
      : position(board),
        state(record),
        lastMove(last),
        pawnsChanged(pawnsMoved),
        withKingDanger(kingDanger),
        whiteMargin(record.PieceMaterialWhite - 1650),
        blackMargin(record.PieceMaterialBlack - 1650) {}

  Position& position;
  NodeState& state;
  Move lastMove;
  bool pawnsChanged;
  bool withKingDanger;
  int whiteMargin;
  int blackMargin;
  int bishopsWhite = 0;
  int bishopsBlack = 0;
  int blackHeavyOnRank2 = 0;
  bool whiteQueenSeen = false;
  bool blackQueenSeen = false;
  int raceWhite = 1;
  int raceBlack = 1;
  int whiteSlot = 0;
  int blackSlot = 8;
  // The pieces the pawns attack; the threat terms are made from these counts after the scan.
  int whiteThreats = 0;
  int blackThreats = 0;
  // Lines to the black rooks and bishops are judged after the scan, when all of them are known.
  SquareList whiteKnights{}, whiteBishops{}, blackRooks{}, blackBishops{};
  // The two scores the scan adds to, kept here and written to the record after it: stores into
  // the record go to memory, and the compiler must assume they may change the board it reads.
  int positional = 0;
  int pieceSquare = 0;
  // What the passed-pawn pass adds up, turned into PassedPawnScore after it; set to zero only
  // when the pass runs.
  PassedPawnTally passed;

  PieceCode At(int square) const { return position.Board[square]; }
  bool Occupied(int square) const { return position.Board[square] != Empty; }
};

// Codes of the pieces (not pawns) a pawn's threat counts, by the colour that is threatened.
constexpr std::array<std::uint8_t, PieceCodeCount> ThreatTargets(int colour) {
  std::array<std::uint8_t, PieceCodeCount> target{};
  for (int code = 0; code < PieceCodeCount; ++code) {
    target[code] = (code & 3) == colour && code < 32;
  }
  return target;
}
constexpr auto BlackThreatTargets = ThreatTargets(BlackColour);
constexpr auto WhiteThreatTargets = ThreatTargets(WhiteColour);

// Whether every square strictly between s and t along step is empty.
bool OpenBetween(const Position& position, int s, int t, int step) {
  for (int u = s + step; u != t; u += step) {
    if (position.Board[u] != Empty) return false;
  }
  return true;
}

// A square's rank and file as two bits of one word (ranks in bits 1..8, files in 17..24), and
// its two diagonals likewise (rank - file + 8 in bits 1..15, rank + file in 16..31).
// Tables of both by square (playing squares only; rank = square / 10 - 1, file = square % 10).
struct LineTables {
  std::uint32_t lines[99]{};
  std::uint32_t diagonals[99]{};
};
constexpr LineTables MakeLineTables() {
  LineTables tables;
  for (int s = 21; s <= 98; ++s) {
    const int rank = s / 10 - 1, file = s % 10;
    if (file < 1 || file > 8) continue;
    tables.lines[s] = (1u << rank) | (1u << (16 + file));
    tables.diagonals[s] = (1u << (rank - file + 8)) | (1u << (14 + rank + file));
  }
  return tables;
}
constexpr LineTables SquareLines = MakeLineTables();
std::uint32_t LineBits(int s) { return SquareLines.lines[s]; }
std::uint32_t DiagonalBits(int s) { return SquareLines.diagonals[s]; }

// Whether one of the black rooks is the first man met from s along a rank or file. Only rooks on
// the same rank or file can be, so the rays are walked only towards those.
bool BlackRookOnLines(const Position& position, int s, const SquareList& rooks) {
  for (int i = 0; i < rooks.count; ++i) {
    const int r = rooks.squares[i];
    int step = 0;
    if (RankOf[r] == RankOf[s]) step = r > s ? 1 : -1;
    if (FileOf[r] == FileOf[s]) step = r > s ? 10 : -10;
    if (step != 0 && OpenBetween(position, s, r, step)) return true;
  }
  return false;
}

// The same for the black bishops along the diagonals.
bool BlackBishopOnDiagonals(const Position& position, int s, const SquareList& bishops) {
  for (int i = 0; i < bishops.count; ++i) {
    const int b = bishops.squares[i];
    const int ranks = RankOf[b] - RankOf[s], files = FileOf[b] - FileOf[s];
    if (ranks != files && ranks != -files) continue;
    const int step = (ranks > 0 ? 10 : -10) + (files > 0 ? 1 : -1);
    if (OpenBetween(position, s, b, step)) return true;
  }
  return false;
}

// Targets a knight's mobility counts: empty squares, enemy men and its own king; by code.
constexpr std::array<std::uint8_t, PieceCodeCount> KnightTargets(int enemyColour,
                                                                 PieceCode ownKing) {
  std::array<std::uint8_t, PieceCodeCount> useful{};
  for (int code = 0; code < PieceCodeCount; ++code) {
    useful[code] = code == Empty || (code & 3) == enemyColour || code == ownKing;
  }
  return useful;
}
constexpr auto WhiteKnightTargets = KnightTargets(BlackColour, WhiteKing);
constexpr auto BlackKnightTargets = KnightTargets(WhiteColour, BlackKing);

// Knight mobility, 4 per useful target, counted up to 12. The eight looks are written out: a
// loop over the offsets costs as much as the looks.
int KnightMobility(const Position& position, int s,
                   const std::array<std::uint8_t, PieceCodeCount>& useful) {
  const PieceCode* board = position.Board;
  const int targets = useful[board[s + 8]] + useful[board[s + 19]] + useful[board[s + 21]] +
                      useful[board[s + 12]] + useful[board[s - 8]] + useful[board[s - 19]] +
                      useful[board[s - 21]] + useful[board[s - 12]];
  return 4 * std::min(targets, 3);
}

// The square a bishop's diagonal reaches: pieces do not stop it, pawns do, and it sees one step
// past an enemy pawn; it never ends on the border.
int BishopReach(const Position& position, int s, int step, PieceCode enemyPawn) {
  int t = s + step;
  while (position.Board[t] <= 32) t += step;
  if (position.Board[t] == enemyPawn) t += step;
  if ((position.Board[t] & 3) == 3) t -= step;
  return t;
}

// Rank freedom of a rook by its file; the two edge files also say whether the first neighbour
// is the square right beside the rook (where the white king or a white pawn shuts it in).
int RookRankFreedom(const ScanState& scan, int s, bool& shutIn) {
  shutIn = false;
  switch (FileOf[s]) {
    case 1:
      if (scan.Occupied(s + 1)) {
        shutIn = true;
        return RookCentreBonus[1];
      }
      if (scan.Occupied(s + 2)) return RookCentreBonus[2];
      if (scan.Occupied(s + 3)) return RookCentreBonus[3];
      return RookCentreBonus[4];
    case 2:
      if (scan.Occupied(s + 1)) return RookCentreBonus[2];
      if (scan.Occupied(s + 2)) return RookCentreBonus[3];
      return RookCentreBonus[4];
    case 3:
      return scan.Occupied(s + 1) ? RookCentreBonus[3] : RookCentreBonus[4];
    case 4:
      return RookCentreBonus[4];
    case 5:
      return RookCentreBonus[5];
    case 6:
      return scan.Occupied(s - 1) ? RookCentreBonus[6] : RookCentreBonus[5];
    case 7:
      if (scan.Occupied(s - 1)) return RookCentreBonus[7];
      if (scan.Occupied(s - 2)) return RookCentreBonus[6];
      return RookCentreBonus[5];
    default:
      if (scan.Occupied(s - 1)) {
        shutIn = true;
        return RookCentreBonus[8];
      }
      if (scan.Occupied(s - 2)) return RookCentreBonus[7];
      if (scan.Occupied(s - 3)) return RookCentreBonus[6];
      return RookCentreBonus[5];
  }
}

void WhiteKnightTerms(ScanState& scan, int s) {
  const Position& position = scan.position;
  scan.pieceSquare += 2 * KnightTableWhite[s];
  scan.positional += KnightMobility(position, s, WhiteKnightTargets);
  // Trapped: an advanced knight needs a safe way back.
  if (s > 50) {
    bool goodRetreat = false;
    for (const int offset : {-8, -19, -21, -12}) {
      const int t = s + offset;
      const PieceCode code = scan.At(t);
      if (code == Empty ? scan.At(t + 9) != BlackPawn && scan.At(t + 11) != BlackPawn
                        : IsBlackPiece(code) && code != BlackPawn) {
        goodRetreat = true;
        break;
      }
    }
    if (!goodRetreat) scan.positional -= 50;
  }
  scan.whiteKnights.Add(s);
}

void WhiteBishopTerms(ScanState& scan, int s) {
  const Position& position = scan.position;
  scan.pieceSquare += BishopTableWhite[s];
  scan.whiteBishops.Add(s);
  ++scan.bishopsWhite;
  if (s < 30) {
    // Undeveloped and shut in by its own men.
    if (scan.Occupied(s + 9) && scan.Occupied(s + 11)) {
      if (s == 26) {
        scan.positional -= scan.At(35) == WhiteKnight || scan.At(37) == WhiteKnight ? 7 : 15;
      } else {
        const bool knight = scan.At(s + 9) == WhiteKnight || scan.At(s + 11) == WhiteKnight;
        scan.positional -= knight ? 2 : 10;
      }
    }
    if (s == 28 && scan.At(46) == BlackPawn) scan.positional -= 30;
    if (s == 21 && scan.At(43) == BlackPawn) scan.positional -= 30;
  } else if (s > 50) {
    // Advanced on the edge, with the way back closed.
    if (FileOf[s] == 1) {
      if (scan.Occupied(s - 9)) {
        scan.positional -= 150;
      } else if (scan.Occupied(s - 18)) {
        scan.positional -= 40;
      }
    } else if (FileOf[s] == 8) {
      if (scan.Occupied(s - 11)) {
        scan.positional -= 150;
      } else if (scan.Occupied(s - 22)) {
        scan.positional -= 40;
      }
    } else if (scan.Occupied(s - 11) && scan.Occupied(s - 9)) {
      scan.positional -= 40;
    }
  }
  const int t1 = BishopReach(position, s, 11, BlackPawn);
  const int t2 = BishopReach(position, s, 9, BlackPawn);
  scan.positional += std::max(BishopReachWhite[t1], BishopReachWhite[t2]);
}

void BlackBishopTerms(ScanState& scan, int s) {
  scan.pieceSquare -= BishopTableBlack[s];
  scan.blackBishops.Add(s);
  ++scan.bishopsBlack;
  if (s == 31 && scan.At(42) == WhitePawn) scan.positional += 20;
  if (s == 38 && scan.At(47) == WhitePawn) scan.positional += 20;
  if (s > 90) {
    if (scan.Occupied(s - 9) && scan.Occupied(s - 11)) {
      const bool knight = scan.At(s - 9) == BlackKnight || scan.At(s - 11) == BlackKnight;
      scan.positional += knight ? 2 : 10;
    }
    if (s == 98 && scan.At(76) == WhitePawn &&
        (scan.At(67) == WhitePawn || scan.At(65) == WhitePawn)) {
      scan.positional += 30;
    } else if (s == 91 && scan.At(73) == WhitePawn &&
               (scan.At(62) == WhitePawn || scan.At(64) == WhitePawn)) {
      scan.positional += 30;
    }
  }
  const int t1 = BishopReach(scan.position, s, -11, WhitePawn);
  const int t2 = BishopReach(scan.position, s, -9, WhitePawn);
  scan.positional -= std::max(BishopReachBlack[t1], BishopReachBlack[t2]);
}

void WhiteRookTerms(ScanState& scan, int s) {
  scan.pieceSquare += RookTableWhite[s];
  // File scan: doubled rooks count when the file is open ahead or blocked by a weak pawn.
  int n = 0;
  int t = s + 10;
  while (scan.At(t) <= 32) {
    if (scan.At(t) == WhiteRook) n += 5;
    t += 10;
  }
  if (scan.At(t) == BlackPawn) {
    if (scan.At(t + 11) != BlackPawn && scan.At(t + 9) != BlackPawn) {
      scan.positional += 8;
      if (t >= 61) scan.positional += n;
    }
  } else if (scan.At(t) != WhitePawn) {
    scan.positional += n;
  }
  scan.positional += RookFileTableWhite[t];

  if (s < 80) {
    bool shutIn = false;
    scan.positional += RookRankFreedom(scan, s, shutIn);
    const PieceCode beside = scan.At(FileOf[s] == 1 ? s + 1 : s - 1);
    if (shutIn && (beside == WhiteKing || beside == WhitePawn)) scan.positional -= 25;
  }

  // Backward look: a rook in front of its own men on ranks 2 and up.
  if (s > 40) {
    int back = s - 10;
    while (back >= 30 && RookScanBlocker[scan.At(back)] == 0) back -= 10;
    if (back > 30) scan.positional -= 15;
  }
}

void BlackRookTerms(ScanState& scan, int s) {
  scan.pieceSquare -= RookTableBlack[s];
  scan.blackRooks.Add(s);
  int n = 0;
  int t = s - 10;
  while (scan.At(t) <= 32) {
    if (scan.At(t) == BlackRook) n += 5;
    t -= 10;
  }
  // A defended white pawn falls under the last case on purpose.
  if (scan.At(t) == WhitePawn && scan.At(t - 11) != WhitePawn && scan.At(t - 9) != WhitePawn) {
    scan.positional -= 8;
    if (t <= 58) scan.positional -= n;
  } else if (scan.At(t) != BlackPawn) {
    scan.positional -= n;
  }
  scan.positional -= RookFileTableBlack[t];

  if (s > 40) {
    bool shutIn = false;
    scan.positional -= RookRankFreedom(scan, s, shutIn);
  } else if (s > 30) {
    ++scan.blackHeavyOnRank2;
  }
}

void WhiteQueenTerms(ScanState& scan, int s) {
  scan.pieceSquare += 2 * QueenTableWhite[s] - 40;
  scan.whiteQueenSeen = true;
  // A black rook facing the queen on its file.
  for (int t = s + 10;; t += 10) {
    const PieceCode code = scan.At(t);
    if (code == BlackRook) {
      scan.positional -= 10;
      break;
    }
    if (code == WhiteRook || code >= 32) break;  // pawns and the border end the look
  }
  if (SquareDistance[s][ZoneCentre[scan.position.KingBlack]] <= 2) scan.positional += 30;
  // A queen on a wing whose diagonal home is blocked.
  if (s > 40) {
    int step = 0;
    if (FileOf[s] >= 7) step = -11;
    if (FileOf[s] <= 2) step = -9;
    if (step != 0) {
      int t = s + step;
      while (scan.At(t) == Empty) t += step;
      if (t > 30) scan.positional -= 30;
    }
  }
}

void BlackQueenTerms(ScanState& scan, int s) {
  scan.pieceSquare += 50 - 2 * QueenTableBlack[s];
  scan.blackQueenSeen = true;
  if (SquareDistance[s][ZoneCentre[scan.position.KingWhite]] <= 2) scan.positional -= 30;
  if (RankOf[s] == 2) ++scan.blackHeavyOnRank2;
}

// The record's bitboards are kept up to date by every move the search evaluates after. The scan
// does not visit the pawns one by one: their terms are read off the bitboards.
[[maybe_unused]] bool BitboardsMatch(const Position& position, const NodeState& state) {
  return BoardOccupancy(position) == state.Men;
}

// The pawn lists in the order of the walk from a1 to h8, white in slots 0..7, black in 8..15.
void ListPawns(ScanState& scan) {
  NodeState& state = scan.state;
  for (Bitboard m = state.Men.WhitePawns(); m != 0; m &= m - 1) {
    assert(scan.whiteSlot < 8);
    if (scan.whiteSlot < 8) state.PawnSquares[scan.whiteSlot++] = std::int8_t(FirstSquare(m));
  }
  for (Bitboard m = state.Men.BlackPawns(); m != 0; m &= m - 1) {
    assert(scan.blackSlot < 16);
    if (scan.blackSlot < 16) state.PawnSquares[scan.blackSlot++] = std::int8_t(FirstSquare(m));
  }
}

// A white pawn on rank 2 with a black-coded man right in front, a black one on rank 7 with a
// white-coded piece in front; a man in front of the d2- or e2-pawn.
void BlockedPawns(ScanState& scan) {
  const Occupancy& men = scan.state.Men;
  const Bitboard whiteBlocked = RankUp(men.WhitePawns() & RankBits(2)) & men.Black;
  for (Bitboard m = whiteBlocked; m != 0; m &= m - 1) {
    const int s = FirstSquare(m) - 10;  // the pawn; m holds the squares in front
    const PieceCode ahead = scan.At(s + 10);
    if (ahead == BlackKnight) {
      if (EdgeFile[s] == 0) scan.positional -= 15;
    } else if (ahead == BlackRook) {
      if (EdgeFile[s] == 0) scan.positional -= 10;
    } else {
      scan.positional -= 15;
    }
  }
  for (const int s : {34, 35}) {
    if (scan.At(s) == WhitePawn && scan.At(s + 10) != Empty) scan.positional -= 10;
  }
  const Bitboard blackBlocked = RankDown(men.BlackPawns() & RankBits(7)) & men.White & ~men.Pawns;
  for (Bitboard m = blackBlocked; m != 0; m &= m - 1) {
    const int s = FirstSquare(m) + 10;  // the pawn
    if (EdgeFile[s] == 0) scan.positional += scan.At(s - 10) == WhiteRook ? 10 : 15;
  }
}

// The pawn terms of the scan: the race of the pawns against the enemy king, pawns held up on
// their first step, and the pieces the pawns attack. The pawn that just moved does not count
// its threats (nor is the piece that did counted as threatened: PawnCountTerms).
void PawnTerms(ScanState& scan) {
  const Position& position = scan.position;
  const Occupancy& men = scan.state.Men;
  const Bitboard whitePawns = men.WhitePawns(), blackPawns = men.BlackPawns();
  if (scan.blackMargin <= 0) {
    for (Bitboard m = whitePawns; m != 0; m &= m - 1) {
      const int s = FirstSquare(m);
      scan.raceWhite = std::max<int>(scan.raceWhite, SquareDistance[s][position.KingBlack]);
    }
  }
  if (scan.whiteMargin <= 0) {
    for (Bitboard m = blackPawns; m != 0; m &= m - 1) {
      const int s = FirstSquare(m);
      scan.raceBlack = std::max<int>(scan.raceBlack, SquareDistance[s][position.KingWhite]);
    }
  }
  BlockedPawns(scan);
  const int to = scan.lastMove.To;
  const Bitboard moved = to < 120 ? SquareBit(to) : 0;
  const Bitboard white = whitePawns & ~moved, black = blackPawns & ~moved;
  const Bitboard whiteTargets = men.White & ~men.Pawns;
  const Bitboard blackTargets = men.Black & ~men.Pawns;
  // Threats are counted per pawn and target, so a man attacked by two pawns counts twice; there
  // are nearly always none or one.
  scan.whiteThreats =
      CountFewBits(UpRight(white) & blackTargets) + CountFewBits(UpLeft(white) & blackTargets);
  scan.blackThreats =
      CountFewBits(DownRight(black) & whiteTargets) + CountFewBits(DownLeft(black) & whiteTargets);
}

void WhiteKingTerms(ScanState& scan, int s) {
  NodeState& state = scan.state;
  Position& position = scan.position;
  if (scan.blackMargin > 0) {
    if (s > 40) {
      state.KingPlaceWhite -= 112;
    } else if (CastlingReadyWhite || position.CastleWhite == 0) {
      // Pawn cover on the diagonal towards the centre.
      const int near = FileOf[s] >= 5 ? 9 : 11;
      if (!(scan.At(s + near) == WhitePawn || (s < 30 && scan.At(s + 2 * near) == WhitePawn))) {
        state.KingPlaceWhite -= 6;
      }
      ShelterWhite(s < 30 ? s : s - 10, position, state);
    }
  } else {
    const int table = KingEndTableWhite[s];
    if (scan.blackMargin > -650) {
      state.KingPlaceWhite += table;
    } else {
      state.KingPlaceWhite += (state.PieceMaterialBlack == 480 ? 2 : 4) * table;
    }
    // Mating help: drive the bare king away from the centre with the own king close.
    if (state.MaterialBlack < 650 && state.PawnMaterialBlack == 0 &&
        state.PieceMaterialWhite - state.PieceMaterialBlack > 450) {
      const int kingBlack = position.KingBlack;
      state.KingPlaceWhite +=
          32 * (7 - SquareDistance[s][kingBlack]) + 32 * SquareDistance[E4][kingBlack];
    }
  }
  if (scan.withKingDanger) {
    state.KingDangerWhite = 0;
    if (state.PieceMaterialBlack > 480 && (CastlingReadyWhite || position.CastleWhite == 0)) {
      state.KingDangerWhite = KingDanger(position, true);
      if (scan.blackMargin <= -800) state.KingDangerWhite /= 2;
    }
  }
}

void BlackKingTerms(ScanState& scan, int s) {
  NodeState& state = scan.state;
  Position& position = scan.position;
  if (scan.whiteMargin > 0) {
    if (s < 80) {
      state.KingPlaceBlack -= 112;
    } else if (position.CastleBlack == 0) {
      const int near = FileOf[s] <= 4 ? 9 : 11;
      if (!(scan.At(s - near) == BlackPawn || (s > 90 && scan.At(s - 2 * near) == BlackPawn))) {
        state.KingPlaceBlack -= 6;
      }
      ShelterBlack(s > 90 ? s : s + 10, position, state);
    }
  } else {
    const int table = KingEndTableBlack[s];
    if (scan.whiteMargin > -650) {
      state.KingPlaceBlack += table;
    } else {
      state.KingPlaceBlack += (state.PieceMaterialWhite == 480 ? 2 : 4) * table;
    }
  }
  if (scan.withKingDanger) {
    state.KingDangerBlack = 0;
    if (state.PieceMaterialWhite > 480 && (CastlingReadyBlack || position.CastleBlack == 0)) {
      state.KingDangerBlack = KingDanger(position, false);
      if (scan.whiteMargin <= -800) state.KingDangerBlack /= 2;
    }
  }
}

// White knights and bishops on a line of a black rook, knights also on a diagonal of a black
// bishop, with nothing between: less when a pawn defends them.
void LinedUpPieces(ScanState& scan) {
  const Position& position = scan.position;
  if (scan.blackRooks.count == 0 && scan.blackBishops.count == 0) return;
  // The ranks, files and diagonals that hold a black rook or bishop: a piece on none of them
  // needs no look along its lines.
  std::uint32_t rookLines = 0, bishopLines = 0;
  for (int i = 0; i < scan.blackRooks.count; ++i) rookLines |= LineBits(scan.blackRooks.squares[i]);
  for (int i = 0; i < scan.blackBishops.count; ++i) {
    bishopLines |= DiagonalBits(scan.blackBishops.squares[i]);
  }
  auto penalty = [&](int s) {
    const bool defended = scan.At(s - 9) == WhitePawn || scan.At(s - 11) == WhitePawn;
    scan.state.PositionalScore -= defended ? 5 : 20;
  };
  for (int i = 0; i < scan.whiteKnights.count; ++i) {
    const int s = scan.whiteKnights.squares[i];
    if (((bishopLines & DiagonalBits(s)) != 0 &&
         BlackBishopOnDiagonals(position, s, scan.blackBishops)) ||
        ((rookLines & LineBits(s)) != 0 && BlackRookOnLines(position, s, scan.blackRooks))) {
      penalty(s);
    }
  }
  for (int i = 0; i < scan.whiteBishops.count; ++i) {
    const int s = scan.whiteBishops.squares[i];
    if ((rookLines & LineBits(s)) != 0 && BlackRookOnLines(position, s, scan.blackRooks)) {
      penalty(s);
    }
  }
}

// The pawn counts of the scan into the bishop-colour and threat terms. A piece that just moved
// is not counted as threatened: the scan counted it once for each pawn of the other colour that
// attacks its square, and that is taken off here.
void PawnCountTerms(const ScanState& scan) {
  NodeState& state = scan.state;
  const Occupancy& men = state.Men;
  if ((state.DarkBishopsWhite | state.LightBishopsWhite) != 0) {
    const int dark = CountBits(men.WhitePawns() & DarkSquareBits);
    const int light = CountBits(men.WhitePawns() & ~DarkSquareBits);
    state.PositionalScore -= 4 * (dark * state.DarkBishopsWhite + light * state.LightBishopsWhite);
  }
  if ((state.DarkBishopsBlack | state.LightBishopsBlack) != 0) {
    const int dark = CountBits(men.BlackPawns() & DarkSquareBits);
    const int light = CountBits(men.BlackPawns() & ~DarkSquareBits);
    state.PositionalScore += 4 * (dark * state.DarkBishopsBlack + light * state.LightBishopsBlack);
  }
  int whiteThreats = scan.whiteThreats, blackThreats = scan.blackThreats;
  const int to = scan.lastMove.To;
  if (to >= 21 && to <= 98) {
    const PieceCode moved = scan.At(to);
    whiteThreats -= BlackThreatTargets[moved] *
                    ((scan.At(to - 9) == WhitePawn) + (scan.At(to - 11) == WhitePawn));
    blackThreats -= WhiteThreatTargets[moved] *
                    ((scan.At(to + 9) == BlackPawn) + (scan.At(to + 11) == BlackPawn));
  }
  state.PawnThreatScore += 65 * whiteThreats - 150 * blackThreats;
}

// Turns the passed-pawn tally into PassedPawnScore. The race is deliberately lopsided:
// a white lead grows by half, a black lead shrinks by half. "/" truncates towards zero.
void ClosePassedPawns(ScanState& scan) {
  PassedPawnTally& passed = scan.passed;
  const int e = (passed.RaceWhite - passed.RaceBlack) / 2;
  if (e > 0) {
    passed.RaceWhite += e;
  } else {
    passed.RaceBlack += e;
  }
  passed.SumWhite += passed.RaceWhite;
  if (scan.whiteQueenSeen) passed.SumWhite += passed.RaceWhite / 4;
  passed.SumWhite = std::min(passed.SumWhite, 750);
  passed.SumBlack += passed.RaceBlack;
  if (scan.blackQueenSeen) passed.SumBlack += passed.RaceBlack / 4;
  passed.SumBlack = std::min(passed.SumBlack, 750);
  scan.state.PassedPawnScore += passed.SumWhite - passed.SumBlack;
}

}  // namespace

void Evaluate(Position& position, NodeState& state, bool whiteToMove, Move lastMove,
              bool pawnsChanged, bool withKingDanger) {
  assert(position.Board[position.KingWhite] == WhiteKing);
  assert(position.Board[position.KingBlack] == BlackKing);

  // 1. Margins: above 0 means that side keeps more than 1650 of piece material.
  ScanState scan(position, state, lastMove, pawnsChanged, withKingDanger);
  // 2.-4. Reset the fields this evaluation rebuilds.
  state.EscortedPassers = 0;
  state.PassedPawnScore = 0;
  if (pawnsChanged) {
    std::memset(state.PawnSquares, 0, sizeof state.PawnSquares);
    state.DoubledPawnScore = 0;
    state.PassedEndWhite = 0;
    state.PassedEndBlack = 8;
  }
  state.KingPlaceWhite = 0;
  state.KingPlaceBlack = 0;
  state.PawnThreatScore = 0;
  state.PositionalScore = 0;
  state.PieceSquareScore = 0;

  // 5. The board scan, a1 to h8, over the pieces; the pawns' terms are taken after it.
  assert(BitboardsMatch(position, state));
  const Occupancy& men = state.Men;
  for (Bitboard pieces = (men.White | men.Black) & ~men.Pawns; pieces != 0; pieces &= pieces - 1) {
    const int s = FirstSquare(pieces);
    switch (position.Board[s]) {
      case WhiteKnight:
        WhiteKnightTerms(scan, s);
        break;
      case BlackKnight:
        scan.pieceSquare -= 2 * KnightTableBlack[s];
        scan.positional -= KnightMobility(position, s, BlackKnightTargets);
        break;
      case WhiteBishop:
        WhiteBishopTerms(scan, s);
        break;
      case BlackBishop:
        BlackBishopTerms(scan, s);
        break;
      case WhiteRook:
        WhiteRookTerms(scan, s);
        break;
      case BlackRook:
        BlackRookTerms(scan, s);
        break;
      case WhiteQueen:
        WhiteQueenTerms(scan, s);
        break;
      case BlackQueen:
        BlackQueenTerms(scan, s);
        break;
      case WhiteKing:
        WhiteKingTerms(scan, s);
        break;
      case BlackKing:
        BlackKingTerms(scan, s);
        break;
      default:
        break;
    }
  }

  if (pawnsChanged) ListPawns(scan);
  PawnTerms(scan);
  state.PositionalScore = scan.positional;
  state.PieceSquareScore = scan.pieceSquare;

  // After the scan. Pawns on the bishops' colours and pawn threats.
  PawnCountTerms(scan);
  // Pieces lined up with black rooks and bishops.
  LinedUpPieces(scan);
  // 1. Bishop pairs.
  if (scan.bishopsWhite >= 2) state.PositionalScore += scan.blackMargin > 0 ? 35 : 50;
  if (scan.bishopsBlack >= 2) state.PositionalScore -= scan.whiteMargin > 0 ? 35 : 50;
  // 2. Black rooks and queens on rank 2; the white ones on rank 7 are not counted.
  if (scan.blackHeavyOnRank2 >= 2) state.PositionalScore -= position.KingWhite < 30 ? 36 : 18;
  // 3. A piece in front of the c-pawn.
  const PieceCode onC3 = position.Board[C3];
  if (IsWhitePiece(onC3) && onC3 != WhitePawn) state.PositionalScore += C3BlockPenalty;
  // 4. A king out in the open matters less without the enemy queen ("/" truncates to zero).
  if (state.KingPlaceWhite < 0 && scan.blackMargin > 0 && !scan.blackQueenSeen) {
    state.KingPlaceWhite -= state.KingPlaceWhite / 4;
  }
  if (state.KingPlaceBlack < 0 && scan.whiteMargin > 0 && !scan.whiteQueenSeen) {
    state.KingPlaceBlack -= state.KingPlaceBlack / 4;
  }
  // 5. Pawn race: the king far from the enemy pawns.
  if (scan.whiteMargin <= 0) {
    state.PositionalScore -= (state.PieceMaterialWhite <= 0 ? 32 : 8) * (scan.raceBlack - 1);
  }
  if (scan.blackMargin <= 0) {
    state.PositionalScore += (state.PieceMaterialBlack <= 0 ? 32 : 8) * (scan.raceWhite - 1);
  }
  // 6. Pawn structure, only after pawn changes.
  if (pawnsChanged) EvaluatePawnStructure(position, state);
  // 7. Passed pawns.
  if (state.PassedEndWhite > 0 || state.PassedEndBlack > 8) {
    scan.passed = PassedPawnTally{};
    EvaluatePassedPawns(position, state, scan.whiteMargin, scan.blackMargin, whiteToMove, lastMove,
                        scan.passed);
    ClosePassedPawns(scan);
  }
}

void BuildBitboards(NodeState& state, const Position& position) {
  state.Men = BoardOccupancy(position);
}

int WeightedSum(const NodeState& state) {
  // w(x) = x + x div 4, truncating towards zero.
  const auto w = [](int x) { return x + x / 4; };
  return state.PassedPawnScore + state.PawnStructureScore + w(state.KingPlaceWhite) -
         w(state.KingPlaceBlack) - w(state.KingDangerWhite) + w(state.KingDangerBlack) +
         state.PositionalScore + state.PawnThreatScore + state.PieceSquareScore +
         state.DoubledPawnScore;
}

}  // namespace korvel
