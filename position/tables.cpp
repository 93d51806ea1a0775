// The board record templates, the geometry tables and the constant move words, built once at
// start-up before any position is used.
#include "position/position.h"

namespace korvel {

bool EngineHasWhite = true;
Position EmptyBoard;
Position StartPosition;
Position GamePosition;
Position GameStartPosition;

// Indexed by square in a board ten wide: 21 to 28 is the first rank and 91 to 98 the eighth, so 25
// gives rank 25 / 10 - 1 = 1 and file 25 % 10 = 5. Border indexes get values too, but these
// describe no square.
int RankOf[128];
int FileOf[128];
int EdgeClass[128];
int PieceWeight[PieceCodeCount];
// The three tables are indexed by a square difference plus DifferenceOffset, so negative
// differences fit as well.
int RayDirectionTable[2 * DifferenceOffset + 1];
int KnightStepTable[2 * DifferenceOffset + 1];
int KingStepTable[2 * DifferenceOffset + 1];
// Generate puts this in entry 0 of a raw list, so a list without moves has its cursor at 0.
Move ListStartMove;
Move CastleMoves[4];

namespace {

void BuildPieceWeights() {
  for (int& weight : PieceWeight) weight = 0;
  PieceWeight[WhitePawn] = PieceWeight[BlackPawn] = 1;
  PieceWeight[WhiteKnight] = PieceWeight[BlackKnight] = 2;
  PieceWeight[WhiteBishop] = PieceWeight[BlackBishop] = 2;
  PieceWeight[WhiteRook] = PieceWeight[BlackRook] = 4;
  PieceWeight[WhiteQueen] = PieceWeight[BlackQueen] = 9;
  PieceWeight[WhiteKing] = PieceWeight[BlackKing] = 10;
}

void BuildConstantMoves() {
  ListStartMove = Move{0, 0, KindListStart, 0};
  // King moves, white-coded pair first and short before long in each pair: 25 to 27 is short, 25
  // to 23 long.
  CastleMoves[0] = Move{25, 27, KindSpecial, 0};
  CastleMoves[1] = Move{25, 23, KindSpecial, 0};
  CastleMoves[2] = Move{95, 97, KindSpecial, 0};
  CastleMoves[3] = Move{95, 93, KindSpecial, 0};
}

void BuildEmptyBoard() {
  auto* bytes = reinterpret_cast<std::uint8_t*>(&EmptyBoard);
  // The fill goes by byte offset from the start of the record, not by field, so the assignments
  // below must stay after it.
  for (int index = 0; index < 128; ++index)
    bytes[index] = IsPlayingSquare(index) ? Empty : OffBoard;
  EmptyBoard.Board[20] = EdgeSentinel;
  EmptyBoard.Board[99] = EdgeSentinel;
  EmptyBoard.CastleWhite = 0;
  EmptyBoard.CastleBlack = 0;
  EmptyBoard.EpSquare = 0;
}

void BuildRanksAndFiles() {
  for (int index = 0; index < 128; ++index) {
    RankOf[index] = index / 10 - 1;
    FileOf[index] = index % 10;
    if (index == 21 || index == 28 || index == 91 || index == 98) {
      EdgeClass[index] = 2;
    } else if (RankOf[index] == 1 || RankOf[index] == 8 || FileOf[index] == 1 ||
               FileOf[index] == 8) {
      EdgeClass[index] = 1;
    } else {
      EdgeClass[index] = 0;
    }
  }
}

void BuildStartPosition() {
  static constexpr PieceCode backRank[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                            WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
  StartPosition = EmptyBoard;
  for (int file = 0; file < 8; ++file) {
    StartPosition.Board[21 + file] = backRank[file];
    StartPosition.Board[31 + file] = WhitePawn;
    StartPosition.Board[81 + file] = BlackPawn;
    StartPosition.Board[91 + file] = PieceCode(backRank[file] + 1);  // same kind, black-coded
  }
  StartPosition.CastleWhite = CastleShort + CastleLong;
  StartPosition.CastleBlack = CastleShort + CastleLong;
  StartPosition.EpSquare = 0;
  GamePosition = StartPosition;
}

void BuildDifferenceTables() {
  for (int d = 0; d <= 2 * DifferenceOffset; ++d) {
    RayDirectionTable[d] = KnightStepTable[d] = KingStepTable[d] = 0;
  }
  for (int d = 1; d <= DifferenceOffset; ++d) {
    int ray = 0;
    // Two squares of one rank differ by at most 7. A nonzero entry alone does not prove that
    // squares share a line: 24 and 31 also differ by 7, yet lie on different ranks.
    if (d <= 7) {
      ray = 1;
    } else if (d % 10 == 0) {
      ray = 10;
    } else if (d % 9 == 0) {
      ray = 9;
    } else if (d % 11 == 0) {
      ray = 11;
    }
    RayDirectionTable[DifferenceOffset + d] = ray;
    KnightStepTable[DifferenceOffset + d] = (d == 8 || d == 12 || d == 19 || d == 21) ? d : 0;
    KingStepTable[DifferenceOffset + d] = (d == 1 || d == 9 || d == 10 || d == 11) ? d : 0;
  }
  // The lower half is the upper half negated, so swapping the two squares reverses the step. The
  // middle entry, difference 0, keeps the zero set above.
  for (int d = 1; d <= DifferenceOffset; ++d) {
    RayDirectionTable[DifferenceOffset - d] = -RayDirectionTable[DifferenceOffset + d];
    KnightStepTable[DifferenceOffset - d] = -KnightStepTable[DifferenceOffset + d];
    KingStepTable[DifferenceOffset - d] = -KingStepTable[DifferenceOffset + d];
  }
}

}  // namespace

// BuildEmptyBoard must run before BuildStartPosition, which copies its border. A later call would
// also put GamePosition back to the start position.
void InitBoardTables() {
  BuildPieceWeights();
  BuildConstantMoves();
  BuildEmptyBoard();
  BuildRanksAndFiles();
  BuildStartPosition();
  BuildDifferenceTables();
  // The early start-up value; the game defaults set later at start-up give the engine Black.
  EngineHasWhite = true;
}

}  // namespace korvel
