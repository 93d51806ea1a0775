// Evaluation: the tables of the static evaluation, the settings set before each
// search, and the static evaluation itself (piece terms, pawn structure, passed pawns, king
// shelter and king danger). Every score is from the white-coded side's view; a pawn is 95.
#pragma once

#include <array>
#include <cstdint>

#include "position/position.h"

namespace korvel {

// ---------------------------------------------------------------------------------------------
// Compiled-in tables. Square tables hold one value per index 0..127 and 99 on every index that
// is not a playing square, except where a comment says otherwise.
using SquareTable = std::array<std::int32_t, 128>;
using RankTable = std::array<std::int32_t, 8>;  // indexed by RankOf directly (0 and 1 unused)

extern const SquareTable KnightTableWhite, KnightTableBlack;  // counted twice
extern const SquareTable BishopTableWhite, BishopTableBlack;
extern const SquareTable RookTableWhite, RookTableBlack;
extern const SquareTable QueenTableWhite, QueenTableBlack;  // twice, minus 40 / minus 50
extern const SquareTable PawnTableWhite, PawnTableBlack;
extern const SquareTable KingEndTableWhite, KingEndTableBlack;
// Where a rook's file scan stops; also filled on the row beyond the board (101..108 for the
// white-coded table, 11..18 for the black-coded one), where the scan ends on an open file.
extern const SquareTable RookFileTableWhite, RookFileTableBlack;
extern const SquareTable NearestCorner;  // corner of the 2 x 2 corner block, else 0
extern const SquareTable DarkSquare;     // 1 on dark squares (a1 is dark)
extern const SquareTable LoneKingEdge;   // 4 on corners, 2 on other edge squares, 0 inside

extern const RankTable PassedWhiteHeavy, PassedWhiteHeavyLoose;
extern const RankTable PassedWhiteLight, PassedWhiteLightLoose;
extern const RankTable PassedBlackHeavy, PassedBlackHeavyLoose;
extern const RankTable PassedBlackLight, PassedBlackLightLoose;

extern const std::array<std::int32_t, 5> KingDangerTable;  // by the number of safe squares
extern const std::array<std::int32_t, 8> KingStepOrder;    // order of the king-zone squares

// ---------------------------------------------------------------------------------------------
// Tables built at start-up. Early group (InitEvaluationGeometry, right after InitBoardTables):
extern std::int32_t MaterialValue[PieceCodeCount];
extern std::uint8_t RookScanBlocker[PieceCodeCount];  // blocks a white rook's backward look
extern std::int32_t EdgeFile[128];                    // 1 on the a- and h-files
extern std::uint8_t WhiteCentrePawnSquares[128];      // d2, e2, d3, e3
extern std::uint8_t BlackCentrePawnSquares[128];      // d7, e7, d6, e6
extern std::uint8_t SquareDistance[128][128];         // king distance

// Later group (InitEvaluationTables):
extern std::int32_t BishopReachWhite[128];
extern std::int32_t BishopReachBlack[128];
extern std::int32_t RookCentreBonus[10];  // by file number 0..9
extern std::int32_t ZoneCentre[128];      // edge squares moved one step inward
// [j][k] is 0 when j stands on pawn k's file at or in front of it (white: towards rank 8,
// black: towards rank 1), 1 otherwise (both playing squares).
extern std::uint8_t OutsideWhitePath[128][128];
extern std::uint8_t OutsideBlackPath[128][128];

// Pawn masks over the pawn bitboards: bit 8 * (file - 1) + (rank - 1), so a1 is bit 0, a2 bit 1,
// b1 bit 8, h8 bit 63. Indexed by square 0..98; entries not defined are 0.
constexpr int PawnMaskSize = 99;
extern std::uint64_t SquareBit[PawnMaskSize];
extern std::uint64_t NorthSpan[PawnMaskSize];       // same file, ranks above, up to rank 7
extern std::uint64_t SouthSpan[PawnMaskSize];       // same file, ranks below, down to rank 2
extern std::uint64_t SideFiles3[PawnMaskSize];      // adjacent files, ranks r - 1 .. r + 1
extern std::uint64_t SideFilesBelow[PawnMaskSize];  // adjacent files, ranks r - 1 and r
extern std::uint64_t SideFilesAbove[PawnMaskSize];  // adjacent files, ranks r and r + 1
extern std::uint64_t PassedMaskWhite[PawnMaskSize];
extern std::uint64_t PassedMaskBlack[PawnMaskSize];

// Start-up builders. InitEvaluationGeometry reads PieceWeight, RankOf and FileOf;
// InitEvaluationTables runs after the hash keys and also sets the evaluation settings' defaults.
void InitEvaluationGeometry();
void InitEvaluationTables();

// ---------------------------------------------------------------------------------------------
// Evaluation settings, set before each search (SetTurnRules).
extern std::int32_t C3BlockPenalty;  // -15 while the c-pawn is on c2 and no pawn stands on e4
extern bool CastlingReadyWhite;      // a castling right with the squares to that rook empty
extern bool CastlingReadyBlack;

// Passed-pawn accumulators of one evaluation, reset before each passed-pawn pass.
extern constinit thread_local std::int32_t PassedRaceWhite, PassedRaceBlack;
extern constinit thread_local std::int32_t PassedSumWhite, PassedSumBlack;

// ---------------------------------------------------------------------------------------------
// The static evaluation. Fills the evaluation fields of state; the position must be legal and
// complete with both king squares filled in. Squares emptied for a test are always restored.
// pawnsChanged: the last move moved, captured or promoted a pawn (the pawn bitboards are already
// updated); otherwise the pawn lists and pawn scores of state are kept as received.
// withKingDanger: compute the two king-danger fields; otherwise they are kept as received.
void Evaluate(Position& position, NodeState& state, bool whiteToMove, Move lastMove,
              bool pawnsChanged, bool withKingDanger);

// The weighted sum of the evaluation fields, which the search keeps in EvaluationSum.
int WeightedSum(const NodeState& state);

// The record's bitboards, rebuilt at a search root: the men (Men, which the search's make-move
// keeps up to date) and the pawn bitboards, kept up to date after each move that changes pawns.
// captured is the code that stood on the destination or was taken en passant, 0 if none.
void BuildBitboards(NodeState& state, const Position& position);
void UpdatePawnBitboards(Move move, PieceCode captured, NodeState& state, const Position& position);

// The passes Evaluate runs after its board scan.
void EvaluatePawnStructure(const Position& position, NodeState& state);
void EvaluatePassedPawns(Position& position, NodeState& state, int whiteMargin, int blackMargin,
                         bool whiteToMove, Move lastMove);

// King shelter: kq is the king's square moved to its home rank (21..28, or 91..98).
void ShelterWhite(int kq, const Position& position, NodeState& state);
void ShelterBlack(int kq, const Position& position, NodeState& state);
// Danger round one side's king: 0, 32, 64, 96 or 128 (the worst).
int KingDanger(Position& position, bool white);
// 10 for every black-coded rook or queen on the file above x (rank 1), up to a black pawn.
int HeavyPiecesOnFile(int x, const Position& position);

}  // namespace korvel
