// Position and moves: the shared records (board, piece codes, move word, the search's node
// record), orientation and their texts; attack tests and the raw move list; make-move and the
// game history; hash keys and the board geometry tables built at start-up.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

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
constexpr int PieceCodeCount = 40;  // codes 0..39: tables indexed by a piece code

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
// Bitboards: words of squares, one bit per playing square, numbered rank by rank from a1. The
// square on rank r and file f has bit 8 * (r - 1) + (f - 1): a1 is bit 0, h1 bit 7, a2 bit 8,
// h8 bit 63. So a rank up is 8 bits on and a file to the right one bit on, and the set bits
// taken lowest first visit the squares in the order of the walk from a1 to h8 that every move
// list and the evaluation's scan follow. Every word of squares in the engine uses this layout;
// the steps below say in words what a shift does to it.
using Bitboard = std::uint64_t;

struct SquareBitTable {
  Bitboard bits[120]{};
};
constexpr SquareBitTable MakeSquareBits() {
  SquareBitTable table;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      table.bits[10 * rank + 10 + file] = Bitboard{1} << (8 * (rank - 1) + file - 1);
    }
  }
  return table;
}
inline constexpr SquareBitTable SquareBits = MakeSquareBits();
// A square's bit (square 0..119); none for the squares around the playing area.
constexpr Bitboard SquareBit(int square) { return SquareBits.bits[square]; }
// The square of a bit (0..63) and its rank (1..8).
constexpr int BitSquare(int bit) { return 21 + 10 * (bit >> 3) + (bit & 7); }
constexpr int BitRank(int bit) { return (bit >> 3) + 1; }
// The lowest set bit's square; the word must not be empty.
inline int FirstSquare(Bitboard bits) { return BitSquare(std::countr_zero(bits)); }

constexpr Bitboard RankBits(int rank) { return Bitboard{0xFF} << 8 * (rank - 1); }     // 1..8
constexpr Bitboard FileBits(int file) { return 0x0101010101010101ull << (file - 1); }  // 1..8
constexpr Bitboard FileABits = FileBits(1);
constexpr Bitboard FileHBits = FileBits(8);
constexpr Bitboard DarkSquareBits = 0xAA55AA55AA55AA55ull;  // a1 is dark

// Every man of the word one step on; a step off the board drops the man. Up is towards rank 8,
// left towards the a-file.
constexpr Bitboard RankUp(Bitboard bits) { return bits << 8; }
constexpr Bitboard RankDown(Bitboard bits) { return bits >> 8; }
constexpr Bitboard UpLeft(Bitboard bits) { return (bits << 7) & ~FileHBits; }
constexpr Bitboard UpRight(Bitboard bits) { return (bits << 9) & ~FileABits; }
constexpr Bitboard DownLeft(Bitboard bits) { return (bits >> 9) & ~FileHBits; }
constexpr Bitboard DownRight(Bitboard bits) { return (bits >> 7) & ~FileABits; }

// The number of set bits, in plain operations: the processors the package must run on may lack
// the instruction, and the library's fallback is a call.
constexpr int CountBits(Bitboard bits) {
  constexpr Bitboard ones = 0x0101010101010101ull;
  bits -= bits >> 1 & 0x55 * ones;
  bits = (bits & 0x33 * ones) + (bits >> 2 & 0x33 * ones);
  bits = (bits + (bits >> 4)) & 0x0F * ones;
  return static_cast<int>((bits * ones) >> 56);
}
// The same, one loop round per bit: the cheaper count for words that nearly always hold none or
// one.
constexpr int CountFewBits(Bitboard bits) {
  int count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

// What a man reaches from a square (0..98) on an empty board: each ray to the edge, and the
// knight's and the king's eight steps. A walk that
// looks only for captures passes over a ray or man whose reach holds no enemy man.
struct ReachTables {
  Bitboard Ray[8][99];
  Bitboard Knight[99];
  Bitboard King[99];
};
extern const ReachTables EmptyBoardReach;
// The eight ray steps in the order of the table's rows.
inline constexpr int RaySteps[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
constexpr int RayRow(int step) {
  int row = 0;
  while (row < 8 && RaySteps[row] != step) ++row;
  return row;
}
template <int step>
Bitboard RayReach(int square) {
  constexpr int row = RayRow(step);
  static_assert(row < 8, "not a ray step");
  return EmptyBoardReach.Ray[row][square];
}
inline Bitboard KnightReach(int square) { return EmptyBoardReach.Knight[square]; }
inline Bitboard KingReach(int square) { return EmptyBoardReach.King[square]; }

// The men of a position as bitboards. The search keeps them in its node record, up to date with
// every move it makes; the evaluation and the move walks read them there.
struct Occupancy {
  Bitboard White;  // white-coded men
  Bitboard Black;  // black-coded men
  Bitboard Pawns;  // the pawns of both colours

  constexpr Bitboard WhitePawns() const { return White & Pawns; }
  constexpr Bitboard BlackPawns() const { return Black & Pawns; }
  friend constexpr bool operator==(const Occupancy&, const Occupancy&) = default;
};

// The words read off the board, and the men of one colour alone (the cheaper read).
Occupancy BoardOccupancy(const Position& position);
Bitboard MenOfColour(const Position& position, int colour);
// Writes into the words what now stands on the square.
inline void PlaceOnOccupancy(Occupancy& men, int square, PieceCode code) {
  const Bitboard bit = SquareBit(square);
  const auto bitIf = [bit](bool on) { return bit & (Bitboard{0} - on); };
  men.White = (men.White & ~bit) | bitIf(IsWhitePiece(code));
  men.Black = (men.Black & ~bit) | bitIf(IsBlackPiece(code));
  men.Pawns = (men.Pawns & ~bit) | bitIf(code == WhitePawn || code == BlackPawn);
}

// ---------------------------------------------------------------------------------------------
// The search's node record, shared with the evaluation, which fills its evaluation fields.

// The search's per-node record, copied from parent to child with the Position. It carries what
// must follow the path incrementally: the key, the depth-rule counters, material, the men as
// bitboards (Men), the cached pawn-structure fields and the evaluation fields. All scores are
// from the white-coded side.
// StaticScore is the node's static score (kept apart by name from a node's running result).
struct NodeState {
  std::uint64_t HashKey;
  std::int32_t ReversiblePlies;
  std::int32_t ExtensionsUsed;
  std::int32_t ExtensionCredit;
  std::int32_t NullMoveNesting;
  std::int32_t CaptureCreditTaken;
  std::int32_t ReplyPassCount;
  std::int32_t HarmlessMoveCount;
  std::int32_t EscortedPassers;
  std::int32_t FutilityMargin;
  std::int32_t QueenBalance;
  std::int32_t RookBalance;
  std::int32_t MinorBalance;
  std::int32_t PassedEndWhite;
  std::int32_t PassedEndBlack;
  std::int8_t PawnSquares[16];    // white pawns in slots 0..7, black in 8..15
  std::int8_t PassedSquares[16];  // passers, negated when loose; white 0..7, black 8..15
  std::int32_t PawnMaterialWhite;
  std::int32_t PawnMaterialBlack;
  std::int32_t MaterialWhite;
  std::int32_t MaterialBlack;
  std::int32_t PieceMaterialWhite;
  std::int32_t PieceMaterialBlack;
  std::int32_t EvaluationSum;
  std::int32_t PathBonus;
  std::int32_t DoubledPawnScore;
  std::int32_t PawnStructureScore;
  std::int32_t PassedPawnScore;
  std::int32_t PieceSquareScore;
  std::int32_t KingPlaceWhite;
  std::int32_t KingPlaceBlack;
  std::int32_t KingDangerWhite;
  std::int32_t KingDangerBlack;
  std::int32_t PositionalScore;
  std::int32_t PawnThreatScore;
  std::int32_t StaticScore;
  std::int32_t DarkBishopsWhite;
  std::int32_t LightBishopsWhite;
  std::int32_t DarkBishopsBlack;
  std::int32_t LightBishopsBlack;
  Occupancy Men;
};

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
inline constexpr std::int8_t KnightOffsets[8] = {8, 19, 21, 12, -8, -19, -21, -12};
inline constexpr std::int8_t KingOffsets[8] = {9, 10, 11, 1, -9, -10, -11, -1};
extern int RankOf[128];
extern int FileOf[128];
extern int EdgeClass[128];
extern int PieceWeight[PieceCodeCount];
extern int PieceIndex[PieceCodeCount];
extern int Square64[99];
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

// Start-up builders, in start-up order.
// InitBoardTables: PieceWeight, ListStartMove, CastleMoves, EmptyBoard, RankOf, FileOf,
// EdgeClass, StartPosition, GamePosition and the three difference tables. It also sets
// EngineHasWhite to true (the early start-up value); the game defaults set later at start-up
// give the engine Black. The evaluation's own tables are built by its own routine, called right
// after this one.
// InitHashKeys (after the settings file): RandomState := 1001, PieceIndex, Square64, the
// platform's random seed, PieceSquareKeys.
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
// The same for the orientation given instead of the one in force.
int TextToSquare(const ShortText& text, bool engineHasWhite);
Move TextToMove(const ShortText& text);
ShortText MoveToText(Move move);
// The move as a command text: capitals, without the separators of MoveToText (E7E5, E5D6,
// E7E8D), the form in which forced replies and predicted moves are written.
ShortText CommandText(Move move);
// The white code of the piece a move text promotes to: its Dutch letter after the squares
// (T rook, L bishop, P knight), a queen for any other letter or none.
PieceCode PromotionOfText(const ShortText& text);
// One to seven digits, blanks anywhere ignored (the command language's numbers); error set and 0
// for anything else.
int TextToNumber(const ShortText& text, bool& error);

// Texts of the protocols: every front end and reader lower-cases and reads numbers with these.
// The text with A..Z made a..z, every other byte kept.
ShortText LowerCase(std::string_view text);
// A whole decimal number: an optional sign and at least one digit, nothing else (no blanks).
// False, with value untouched, for anything else and beyond the range of a long long.
bool ReadWholeNumber(std::string_view text, long long& value);

// ---------------------------------------------------------------------------------------------
// Attack tests. A square that is not a playing square (an unfilled king square, say) is never
// attacked.
bool IsAttacked(const Position& position, int square, bool byWhite);
bool IsAttackedByLesser(PieceCode code, const Position& position, int square, bool byWhite);
bool AttacksHigherPiece(const Position& position, Move move);

// The raw move list of one side. Entry 0 is the marker; a full list takes no more entries (16 men
// of a side stay far below the size).
constexpr int RawListSize = 128;
struct RawMoveList {
  Move Entries[RawListSize];
  int Cursor = 0;  // the last entry written
};
// The one generator of raw lists, for either side. includeQuiet: pawn pushes and castling
// candidates (quiet steps and rays are always there); includeEnPassant: the en-passant candidates.
void GenerateRawMoves(const Position& position, bool whiteCoded, bool includeQuiet,
                      bool includeEnPassant, RawMoveList& list);
// The entries of the full list (quiet and en passant included) that start on the square, in list
// order: what one man may do, without the cost of the other men.
void GenerateRawMovesFrom(const Position& position, bool whiteCoded, int from, RawMoveList& list);
// The black-coded side's list (the engine's opponent) and its two passes, which consume from the
// cursor down; called again after returning the marker they keep returning it. A list without
// quiet entries has no en-passant candidates either: the quiet pass is the one that yields them.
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
extern constinit thread_local RootMoveEntry RootMoves[RootMoveListSize + 1];
extern constinit thread_local int RootMoveCount;
extern bool RecordRootMoves;
extern constinit thread_local Move ObviousMove;
void RecordRootMove(Move move, int score);  // drops pairs beyond RootMoveListSize
void SortRootMoves();
// moves must have room for elements 1..RootOrderLength (element 0 is not used).
constexpr int RootOrderLength = 20;
void PrepareRootOrder(Move* moves, int& flagCount);

// ---------------------------------------------------------------------------------------------
// Make-move and the game history. MakeMove plays finished kinds only (0, 10, 30, 40, 60); a
// move whose squares are not playing squares changes nothing but clearing EpSquare.
void MakeMove(Move move, Position& position);

constexpr int HistorySize = 110;
struct HistoryEntry {
  Position Board;
  std::uint8_t Side;
  std::uint64_t Key;
};
extern HistoryEntry History[HistorySize + 1];  // records 1..110; record 0 holds a saved copy
extern int HistoryCount;
// Plies since the last pawn move, capture or NoMove; between turns
// HistoryCount = min(ReversibleCount + 1, 110). The saved copies (and History[0], the saved
// first History record) let a ponder miss restore the game as it was before the predicted move.
extern int ReversibleCount;
extern int SavedReversibleCount;
extern int SavedHistoryCount;
void PushHistory(const Position& position, int side, std::uint64_t key);
bool SamePosition(const Position& a, const Position& b);
bool SameRightsAndEp(const Position& a, const Position& b);
bool SeenBefore(const Position& position, int side, std::uint64_t key);
bool RepeatedTwice(const Position& position, int side, std::uint64_t key);
bool RepeatedThrice(const Position& position, int side, std::uint64_t key);
void ApplyMoveText(const ShortText& text, bool& error);

// ---------------------------------------------------------------------------------------------
// Perft: leaf counts of legal moves, built on the generators above. A collector fills the
// finished pseudo-legal moves (kinds 10, 30, 40, 60) of one side and returns their number; the
// white-coded side's default mirrors the board and uses the opponent generator.
constexpr int PerftMoveListSize = 256;  // a position has at most 218 moves
using MoveCollector = int (*)(const Position& position, Move (&moves)[PerftMoveListSize]);
int CollectOpponentMoves(const Position& position, Move (&moves)[PerftMoveListSize]);
int CollectWhiteCodedByMirror(const Position& position, Move (&moves)[PerftMoveListSize]);
// Whether the move, word for word, is one that the side's collector above gives, found in the
// side's raw list without mirroring or finishing the whole list: the cheap test for one move.
bool IsPseudoLegalMove(const Position& position, Move move, bool whiteCoded);
struct PerftGenerators {
  MoveCollector WhiteCoded = CollectWhiteCodedByMirror;
  MoveCollector BlackCoded = CollectOpponentMoves;
};
// The position seen from the other side: ranks mirrored, colours, rights and kings swapped.
Position MirrorPosition(const Position& position);
Move MirrorMove(Move move);
// Plays the move on a copy when it is legal: the mover's king is not attacked afterwards, and a
// castling king neither starts from nor passes over an attacked square.
bool PlayLegalMove(const Position& before, Move move, bool whiteCodedMoves, Position& after);
std::uint64_t Perft(const Position& position, bool whiteCodedToMove, int depth,
                    const PerftGenerators& generators = {});
// A FEN position for perft, the tools and the tests, read by ParseEpd without the game's limits
// on men: mirrored stores the real board mirrored with the colours swapped, as when the engine
// has Black. False unless the board is exact, on a missing side, or without one king a side.
bool ReadPerftFen(const ShortText& fen, bool mirrored, Position& position, bool& whiteCodedToMove);

// ---------------------------------------------------------------------------------------------
// Position texts: EPD/FEN lines and the engine's own position file. A reader only fills a
// record; starting a game from it is the game control's.

// A position as a text gives it, in real orientation (White's men white-coded).
struct SetUpRecord {
  Position Board;           // castling rights kept only with king and rook at home
  bool WhiteToMove = true;  // the real side to move
  int HalfMoveClock = 0;    // the FEN half-move clock, 0..100 (0 when the text has none)
  int MoveNumber = 1;       // the FEN move number (1 when the text has none)
  bool ExactBoard = true;   // the board text had eight ranks of eight squares and nothing else
};

// The record's board as the engine stores it when it has the side to move (that side
// white-coded: mirrored with the colours swapped when Black is to move).
Position StoredBoard(const SetUpRecord& record);

// One EPD or FEN line, operations and comments cut off. False when the line names no side to
// move (" w " or " b ") or its board text would run off the board (a rank of more than eight
// squares, a ninth rank); characters that mean nothing to the reader are passed over.
bool ParseEpd(const ShortText& line, SetUpRecord& record);
// The position file named (normalised, found ignoring case). False when it cannot be read.
bool ParsePositionFile(const ShortText& fileName, SetUpRecord& record);

// Drops the castling rights whose king and rook do not stand on their home squares.
void KeepHomeCastling(Position& position);
// Checks a position (stored orientation, the white-coded side to move) before a game starts from
// it: one king a side, at most 8 pawns and 16 men a side, no pawn on the first or last rank, the
// side not to move not in check. Keeps only the castling rights of men at home and writes the
// king squares. False for a position the engine cannot play.
bool CheckSetUpPosition(Position& position);

}  // namespace korvel
