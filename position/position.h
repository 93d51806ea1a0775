// Position and moves: the board record, piece codes, move words, orientation and their texts;
// attack tests and the raw move list; make-move and the game history; hash keys and the board
// geometry tables built at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace korvel {

// Command lines, move texts, file lines and messages. The engine's texts are at most 255
// characters; routines that build longer ones say what they do with them.
using ShortText = std::string;
constexpr std::size_t ShortTextMax = 255;

// ---------------------------------------------------------------------------------------------
// Piece codes: colour in the low two bits (1 white-coded, 2 black-coded, 0 empty, 3 border),
// kind in code / 4. Pawns are the only codes of 32 and above.
using PieceCode = std::uint8_t;
constexpr PieceCode Empty = 0;
constexpr PieceCode WhiteKnight = 9, BlackKnight = 10;
constexpr PieceCode WhiteBishop = 13, BlackBishop = 14;
constexpr PieceCode WhiteRook = 17, BlackRook = 18;
constexpr PieceCode WhiteQueen = 21, BlackQueen = 22;
constexpr PieceCode WhiteKing = 25, BlackKing = 26;
constexpr PieceCode WhitePawn = 37, BlackPawn = 38;
constexpr PieceCode EdgeSentinel = 35;  // border squares 20 and 99
constexpr PieceCode OffBoard = 39;      // every other border square
constexpr int WhiteColour = 1, BlackColour = 2;

constexpr bool IsWhitePiece(PieceCode code) { return (code & 3) == WhiteColour; }
constexpr bool IsBlackPiece(PieceCode code) { return (code & 3) == BlackColour; }

// ---------------------------------------------------------------------------------------------
// The 128-byte board record: a 10-by-12 mailbox (a1 = 21, h1 = 28, a8 = 91, h8 = 98) and a few
// state bytes. The side to move travels beside it.
struct Position {
  PieceCode Board[120];
  std::uint8_t CastleWhite;  // 1 short (rook on 28), 2 long (rook on 21)
  std::uint8_t CastleBlack;  // 1 short (rook on 98), 2 long (rook on 91)
  std::uint8_t EpSquare;     // arrival square of a double step next to an enemy pawn, or 0
  std::uint8_t Unused123;
  std::uint8_t KingWhite;
  std::uint8_t KingBlack;
  std::uint8_t Unused126;
  std::uint8_t Unused127;
};
static_assert(sizeof(Position) == 128);

constexpr int CastleShort = 1;
constexpr int CastleLong = 2;

// ---------------------------------------------------------------------------------------------
// The 32-bit move word. Kind is a signed byte: inside raw generator lists a sliding piece's ray
// carries its step (-11..11) there.
struct Move {
  std::uint8_t From = 0;
  std::uint8_t To = 0;
  std::int8_t Kind = 0;
  std::uint8_t Promo = 0;

  friend constexpr bool operator==(const Move&, const Move&) = default;
};
static_assert(sizeof(Move) == 4);

constexpr std::int8_t KindNone = 0;
constexpr std::int8_t KindQuiet = 10;
constexpr std::int8_t KindCastle = 30;
constexpr std::int8_t KindEnPassant = 40;
constexpr std::int8_t KindCapture = 60;
constexpr std::int8_t KindPawnTarget = 90;
constexpr std::int8_t KindStepTarget = 100;
constexpr std::int8_t KindSpecial = 110;
constexpr std::int8_t KindListStart = 120;

constexpr Move NoMove{};

constexpr std::uint32_t MoveWord(Move move) {
  return std::uint32_t(move.From) | std::uint32_t(move.To) << 8 |
         std::uint32_t(std::uint8_t(move.Kind)) << 16 | std::uint32_t(move.Promo) << 24;
}
constexpr Move MoveFromWord(std::uint32_t word) {
  return Move{std::uint8_t(word), std::uint8_t(word >> 8), std::int8_t(std::uint8_t(word >> 16)),
              std::uint8_t(word >> 24)};
}

// ---------------------------------------------------------------------------------------------
// Orientation and global positions.
extern bool EngineHasWhite;  // false: the stored position is the real one mirrored, colours swapped
extern Position EmptyBoard;
extern Position StartPosition;
extern Position GamePosition;
extern Position GameStartPosition;

// Geometry and piece tables, built once at start-up. Tables indexed by a square difference are
// stored with difference 0 in the middle; use the accessors.
constexpr int DifferenceOffset = 77;
extern const std::int8_t KnightOffsets[8];  // 8, 19, 21, 12, -8, -19, -21, -12
extern const std::int8_t KingOffsets[8];    // 9, 10, 11, 1, -9, -10, -11, -1
extern int RankOf[128];
extern int FileOf[128];
extern int EdgeClass[128];
extern int PieceWeight[40];
extern int PieceIndex[40];
extern int Square64[99];
extern Move KnightMoves[99][8];
extern Move KingMoves[99][8];
extern int RayDirectionTable[2 * DifferenceOffset + 1];
extern int KnightStepTable[2 * DifferenceOffset + 1];
extern int KingStepTable[2 * DifferenceOffset + 1];
inline int RayDirection(int difference) { return RayDirectionTable[difference + DifferenceOffset]; }
inline int KnightStep(int difference) { return KnightStepTable[difference + DifferenceOffset]; }
inline int KingStep(int difference) { return KingStepTable[difference + DifferenceOffset]; }
extern std::uint64_t PieceSquareKeys[64][16];
extern std::uint64_t RandomState;
extern Move ListStartMove;
extern Move CastleMoves[4];  // 25->27, 25->23, 95->97, 95->93, Kind 110

// Start-up builders, in start-up order: the board, geometry and weight tables (steps 1 to 6 of
// the board set-up), then after the settings file the piece index, square numbers and keys.
void InitBoardTables();
void InitHashKeys();
std::uint64_t NextRandom64();

constexpr bool IsPlayingSquare(int index) {
  return index >= 21 && index <= 98 && index % 10 >= 1 && index % 10 <= 8;
}

// ---------------------------------------------------------------------------------------------
// Texts of squares, moves and numbers; every conversion applies the orientation.
ShortText NormaliseText(const ShortText& text);
ShortText SquareToText(int square);
int TextToSquare(const ShortText& text);
Move TextToMove(const ShortText& text);
ShortText MoveToText(Move move);
int TextToNumber(const ShortText& text, bool& error);

// ---------------------------------------------------------------------------------------------
// Attack tests.
bool IsAttacked(const Position& position, int square, bool byWhite);
bool IsAttackedByLesser(PieceCode code, const Position& position, int square, bool byWhite);
bool AttacksHigherPiece(const Position& position, Move move);

// The raw move list of the black-coded side (the engine's opponent) and its two passes.
constexpr int RawListSize = 128;
struct RawMoveList {
  Move Entries[RawListSize];
  int Cursor = 0;  // the last entry written
};
void GenerateOpponentMoves(const Position& position, bool includeQuiet, RawMoveList& list);
Move NextCapture(const Position& position, RawMoveList& list);
Move NextQuiet(const Position& position, RawMoveList& list);
void FindUserMove(const Position& position, Move& move);

// The root move list: (move, score) pairs numbered from 1.
constexpr int RootMoveListSize = 256;
struct RootMoveEntry {
  Move RootMove;
  int Score;
};
extern RootMoveEntry RootMoves[RootMoveListSize + 1];
extern int RootMoveCount;
extern bool RecordRootMoves;
extern Move ObviousMove;
void RecordRootMove(Move move, int score);
void SortRootMoves();
void PrepareRootOrder(Move* moves, int& flagCount);

// ---------------------------------------------------------------------------------------------
// Make-move and the game history.
void MakeMove(Move move, Position& position);

constexpr int HistorySize = 110;
struct HistoryEntry {
  Position Board;
  std::uint8_t Side;
  std::uint64_t Key;
};
extern HistoryEntry History[HistorySize + 1];  // records 1..110; record 0 holds a saved copy
extern int HistoryCount;
void PushHistory(const Position& position, int side, std::uint64_t key);
bool SamePosition(const Position& a, const Position& b);
bool SameRightsAndEp(const Position& a, const Position& b);
bool SeenBefore(const Position& position, int side, std::uint64_t key);
bool RepeatedTwice(const Position& position, int side, std::uint64_t key);
bool RepeatedThrice(const Position& position, int side, std::uint64_t key);
void ApplyMoveText(const ShortText& text, bool& error);

}  // namespace korvel
