// The evaluation tables computed at start-up from the board geometry, and the evaluation
// settings with their defaults.
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"

namespace korvel {

// Fills the lookup tables that the evaluation indexes by square, file or piece code, so that
// scoring needs no geometry work of its own. Two start-up calls do it: the geometry builder needs
// PieceWeight, RankOf and FileOf filled beforehand, and the later builder derives the reach, path
// and pawn mask tables. The pawn masks build on each other, the spans first and the passed-pawn
// masks from them. The later builder also resets the three settings, so a value set before it runs
// is lost.
std::int32_t MaterialValue[PieceCodeCount];
std::uint8_t RookScanBlocker[PieceCodeCount];
std::int32_t EdgeFile[128];
std::uint8_t WhiteCentrePawnSquares[128];
std::uint8_t BlackCentrePawnSquares[128];
std::uint8_t SquareDistance[128][128];

std::int32_t BishopReachWhite[128];
std::int32_t BishopReachBlack[128];
std::int32_t RookCentreBonus[10];
std::int32_t ZoneCentre[128];
std::uint8_t OutsideWhitePath[128][128];
std::uint8_t OutsideBlackPath[128][128];

Bitboard NorthSpan[PawnMaskSize];
Bitboard SouthSpan[PawnMaskSize];
Bitboard SideFiles3[PawnMaskSize];
Bitboard SideFilesBelow[PawnMaskSize];
Bitboard SideFilesAbove[PawnMaskSize];
Bitboard PassedMaskWhite[PawnMaskSize];
Bitboard PassedMaskBlack[PawnMaskSize];

// Plain globals, unlike the thread_local passed-pawn accumulators: every thread reads the same
// three values, so they must not change while any thread evaluates.
std::int32_t C3BlockPenalty = 0;
bool CastlingReadyWhite = false;
bool CastlingReadyBlack = false;

namespace {

void BuildPawnMasks() {
  std::memset(NorthSpan, 0, sizeof NorthSpan);
  std::memset(SouthSpan, 0, sizeof SouthSpan);
  std::memset(SideFiles3, 0, sizeof SideFiles3);
  std::memset(SideFilesBelow, 0, sizeof SideFilesBelow);
  std::memset(SideFilesAbove, 0, sizeof SideFilesAbove);
  std::memset(PassedMaskWhite, 0, sizeof PassedMaskWhite);
  std::memset(PassedMaskBlack, 0, sizeof PassedMaskBlack);

  // The spans stop at rank 7 and rank 2: a pawn never stands on the last ranks.
  for (int s = 88; s >= 31; --s) {
    // Going down the board lets each square extend the finished span of the square above it: e4
    // (55) gets e5, e6 and e7. In rising order the spans read here would still be empty.
    if (IsPlayingSquare(s)) NorthSpan[s - 10] = NorthSpan[s] | SquareBit(s);
  }
  for (int s = 41; s <= 98; ++s) {
    if (IsPlayingSquare(s)) SouthSpan[s] = SouthSpan[s - 10] | SquareBit(s - 10);
  }
  // Stopping at ranks 2 and 7 keeps side - 10 and side + 10 on the board. For e4 the white passed
  // mask becomes d5 to d7, e5 to e7 and f5 to f7.
  for (int s = 31; s <= 88; ++s) {
    if (!IsPlayingSquare(s)) continue;
    PassedMaskWhite[s] = NorthSpan[s];
    PassedMaskBlack[s] = SouthSpan[s];
    for (const int side : {s - 1, s + 1}) {
      if (!IsPlayingSquare(side)) continue;  // an a- or h-file square has one neighbour file
      SideFiles3[s] |= SquareBit(side - 10) | SquareBit(side) | SquareBit(side + 10);
      SideFilesBelow[s] |= SquareBit(side - 10) | SquareBit(side);
      SideFilesAbove[s] |= SquareBit(side) | SquareBit(side + 10);
      PassedMaskWhite[s] |= NorthSpan[side];
      PassedMaskBlack[s] |= SouthSpan[side];
    }
  }
}

}  // namespace

void InitEvaluationGeometry() {
  std::memset(MaterialValue, 0, sizeof MaterialValue);
  MaterialValue[WhitePawn] = MaterialValue[BlackPawn] = 95;
  MaterialValue[WhiteKnight] = MaterialValue[BlackKnight] = 305;
  MaterialValue[WhiteBishop] = MaterialValue[BlackBishop] = 310;
  MaterialValue[WhiteRook] = MaterialValue[BlackRook] = 480;
  MaterialValue[WhiteQueen] = MaterialValue[BlackQueen] = 900;
  MaterialValue[WhiteKing] = MaterialValue[BlackKing] = 1000;

  // A white rook looks back through its own rooks and queens only.
  for (int code = 0; code < PieceCodeCount; ++code) {
    RookScanBlocker[code] = PieceWeight[code] > 0 && code != WhiteRook && code != WhiteQueen;
  }

  for (int index = 0; index < 128; ++index) {
    EdgeFile[index] = FileOf[index] == 1 || FileOf[index] == 8;
    WhiteCentrePawnSquares[index] = index == 34 || index == 35 || index == 44 || index == 45;
    BlackCentrePawnSquares[index] = index == 84 || index == 85 || index == 74 || index == 75;
  }

  for (int a = 0; a < 128; ++a) {
    for (int b = 0; b < 128; ++b) {
      const int files = std::abs(FileOf[a] - FileOf[b]);
      const int ranks = std::abs(RankOf[a] - RankOf[b]);
      // The larger difference counts because one king step can change file and rank together: a1
      // to c4 is 2 files and 3 ranks, hence 3.
      SquareDistance[a][b] = static_cast<std::uint8_t>(files > ranks ? files : ranks);
    }
  }
}

void InitEvaluationTables() {
  // 1. Bishop reach by rank.
  for (int index = 0; index < 128; ++index) {
    BishopReachWhite[index] = 6 * RankOf[index] - 12;
    BishopReachBlack[index] = 42 - 6 * RankOf[index];
  }
  // 2. Rook rank freedom by file.
  for (int file = 0; file <= 9; ++file) {
    // Files a to h get 0, 8, 16, 24, 24, 16, 8, 0; the border entries 0 and 9 come out as -8.
    RookCentreBonus[file] = file <= 4 ? 8 * (file - 1) : 8 * (8 - file);
  }
  // 3. King-zone centre: every square round it is a playing square.
  for (int index = 0; index < 128; ++index) {
    int centre = index;
    // The file and rank tests are independent, so a corner moves twice: a1 (21) goes to 22 and
    // then to 32, which is b2.
    if (FileOf[index] == 1) centre += 1;
    if (FileOf[index] == 8) centre -= 1;
    if (RankOf[index] == 1) centre += 10;
    if (RankOf[index] == 8) centre -= 10;
    ZoneCentre[index] = centre;
  }
  // 4. Whether a square is off a pawn's path.
  for (int j = 0; j < 128; ++j) {
    for (int k = 0; k < 128; ++k) {
      const bool both = IsPlayingSquare(j) && IsPlayingSquare(k);
      const bool otherFile = FileOf[j] != FileOf[k];
      // The order of the indices matters: j is the tested square, k the pawn. With a white pawn on
      // e4, e6 gives 0 while e3 and d6 give 1. Pairs with an index off the board also give 0.
      OutsideWhitePath[j][k] = both && (RankOf[j] < RankOf[k] || otherFile);
      OutsideBlackPath[j][k] = both && (RankOf[j] > RankOf[k] || otherFile);
    }
  }
  // 5. Pawn masks.
  BuildPawnMasks();

  C3BlockPenalty = 0;
  CastlingReadyWhite = false;
  CastlingReadyBlack = false;
}

}  // namespace korvel
