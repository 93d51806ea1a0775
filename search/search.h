// Search: the transposition table, the node record, move lists, the recursive search and the
// root search with iterative deepening.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "book/book.h"
#include "position/position.h"

namespace korvel {

// ---------------------------------------------------------------------------------------------
// The build variant and the settings the node reads.

// Both programs share every source; the variant decides the second build's depth rules.
enum class BuildVariant : std::uint8_t { KorvelChess, FastKorvel };
extern BuildVariant Build;
inline bool SecondBuild() { return Build == BuildVariant::FastKorvel; }
extern int GSEL;      // the settings file's search switch: -1 (on) or 0 (off)
extern bool OptionE;  // never skip the evaluation inside null-move probes
// Pulls the score towards a draw while the engine is ahead but makes no progress (0..150); the
// game sets it after each engine move.
extern int StallCounter;

// Set before each search from the position after the opponent's move (the evaluation's own
// settings are declared with the evaluation).
extern bool GPawnRuleWhite;
extern bool GPawnRuleBlack;
extern bool DevelopmentRules;
// Sets these three and the evaluation's settings (C3BlockPenalty, CastlingReadyWhite/Black)
// before a search from work, the position after the opponent's move; root holds its material.
void SetTurnRules(const Position& work, const NodeState& root);
// The start of every search, whoever runs it: the stop flags and node counters cleared, the
// killers, per-ply tables, root line and best score cleared; work := position with lastMove (the
// opponent's move the search answers, NoMove for none) played on it and root its record, the
// first ply's values (MovedPieceAt[0], RootCaptured) from lastMove, and the turn's rules
// (SetTurnRules). The search is then FindEngineMove(work, lastMove, root).
void StartSearch(const Position& position, Move lastMove, Position& work, NodeState& root);

// ---------------------------------------------------------------------------------------------
// How the reply is chosen: the root information, written by the first pass, read by the game.
extern ShortText ForcedReply;          // at most five characters; the engine must play this move
extern Move BookHints[BookHintCount];  // [0] the book's choice, [1..] the other book moves
extern int RootSource;    // 0 none, 1 book hints, 2 forced reply taken, 3 stored win taken
extern bool MoveDecided;  // the reply is fixed without deepening
extern bool PureBook;
// The root moves an interface allows (entries 0..count-1); with count 0 every move is searched.
extern Move AllowedRootMoves[RootMoveListSize];
extern int AllowedRootMoveCount;

// ---------------------------------------------------------------------------------------------
// The search's calls up to the game that runs it. The game installs them at start-up; the search
// names nothing above itself. An entry left empty means no input and no clock, no book, no
// thinking output, and no deepening past the first pass: tools and tests that run the search
// without a game (SearchFixedDepth) leave them so, and a search that must not read standard
// input (the bench) runs without Poll.
struct SearchLinks {
  bool (*Poll)() = nullptr;  // every PollInterval nodes; true when the node must return at once
  bool (*KeepDeepening)(Move best) = nullptr;  // before each iteration; best: the line's move 1
  bool (*RootMoveDone)() = nullptr;            // after each root move: may stop on the clock
  void (*NewBestMove)() = nullptr;             // a first or improved root move, iteration 4 on
  void (*ReplyDecided)() = nullptr;            // the first pass fixed the reply
  bool (*ConsultBook)() = nullptr;  // fills BookHints and PureBook; true when the book has moves
  // Line k (2 and up) of the iteration is done and stands in RootLines[k].
  void (*LineFound)(int line) = nullptr;
};
extern constinit thread_local SearchLinks SearchHooks;

// ---------------------------------------------------------------------------------------------
// The node record (NodeState, with the shared records of position/).

constexpr int NoFutilityMargin = 128000;

// Plays any finished move (kind 10, 30, 40 or 60, with or without promotion) for the colour of
// the piece on its from-square, keeping material, balances, bishop colours and castling terms of
// state up to date. A move of kind 0 only clears the en-passant square.
void MakeSearchMove(Move move, Position& position, NodeState& state);
// The node's static score from the evaluation fields, material and the search's own terms.
// ply is the node's ply (the stall rule does not act at the root); sumFrozen keeps the cached
// EvaluationSum (inside null-move probes deep enough to skip the evaluation).
void AssembleScore(const Position& position, NodeState& state, int ply, bool sumFrozen = false);
void EndgameCorrection(const Position& position, NodeState& state);
bool OppositeBishops(const Position& position);
// The root record as the game loop builds it: all zero, then the men, material, balances and
// bishop colours from a scan of the position; the king squares are written into the position.
void ScanRootMaterial(Position& position, NodeState& state);

// ---------------------------------------------------------------------------------------------
// Principal lines: moves 1..45, entry 0 unused; entries past the end of a line are NoMove.
// Length bounds the entries in use (every entry past it is NoMove), so that the search clears
// and copies only those; code that writes moves one by one need not keep it, but such a line
// must not be handed to the search as a child's line.
constexpr int PvLength = 45;
struct PrincipalLine {
  Move Moves[PvLength + 1];
  int Length = 0;
};
extern const PrincipalLine EmptyLine;

// ---------------------------------------------------------------------------------------------
// Transposition table: two tables of two-slot buckets, one for odd and one for even plies.

// One entry of 16 bytes, so that a bucket is half a cache line and never straddles two. The key's
// low 16 bits are not stored: they are part of the bucket's number at every table size, so two
// keys in one bucket that agree in the stored 48 bits are equal.
struct TableEntry {
  std::uint32_t StoredMove;     // Move word; 0 means empty
  std::uint32_t StoredKeyLow;   // key bits 16..47
  std::uint16_t StoredKeyHigh;  // key bits 48..63
  std::int16_t StoredScore;     // -31000..31000, or a marker
  std::int16_t Generation;
  std::int8_t Draft;
  std::uint8_t Signature;
};
static_assert(sizeof(TableEntry) == 16);
struct alignas(32) TableBucket {
  TableEntry Slot[2];  // slot 0 prefers depth, slot 1 holds the latest store
};

constexpr int OddPlyMarker = -32001;  // odd-ply entry that may give its move but proves nothing
constexpr int EvenPlyMarker = 32001;  // the same for the even-ply table
constexpr int TableScoreLimit = 31000;
constexpr int NoMargin = -32000;

extern TableBucket* OddPlyTable;
extern TableBucket* EvenPlyTable;
extern std::uint32_t BucketMask;
extern std::int16_t TableGeneration;  // the game loop's search count: one name for both

// The tables' size: factor × 65536 buckets in each of the two, the factor a power of two from 1
// to 64. The settings file gives the factor ("HASH="), the UCI option Hash megabytes; the
// arithmetic between the two is the table's own.
constexpr int SmallestTableFactor = 1;
constexpr int LargestTableFactor = 64;
constexpr std::uint32_t BucketsPerFactor = 65536;
constexpr bool IsTableFactor(int factor) {
  return factor >= SmallestTableFactor && factor <= LargestTableFactor &&
         (factor & (factor - 1)) == 0;
}
// The memory of both tables at a factor, in MB (4 MB a factor).
constexpr int TableMegabytes(int factor) {
  return int(2LL * factor * BucketsPerFactor * sizeof(TableBucket) / (1024 * 1024));
}
// The largest factor whose tables fit in the megabytes given; the smallest for anything less.
int TableFactorFor(long long megabytes);
// The factor the tables were allocated with (the one fact of their size), and whether it is
// smaller than the one asked for because memory ran short (TableAllocationText says so).
extern int TableSizeFactor;
extern bool TableSizeReduced;

// Allocates both tables, empty, with the factor's size, freeing the tables before. Start-up
// calls it (through InitEngineTables), and so does ResizeTransTable between searches; tools and
// tests may call it again at any time no search runs. The factor is rounded down to a power of
// two within 1..64 (anything below 1 gives 1); when the memory cannot be had the size is halved
// until it can, and false is returned. Without memory even for factor 1 the process ends.
bool InitTransTable(int factor);
// The tables made the largest size that fits in the megabytes given (the UCI option Hash). Tables
// that already have that size are kept with what they hold. False when memory ran short and a
// smaller size was taken.
bool ResizeTransTable(long long megabytes);
ShortText TableAllocationText();
// Start-up of every table a search reads: the board tables and the evaluation's geometry, the
// transposition tables (as InitTransTable, whose result it returns), the hash keys and the
// evaluation tables.
bool InitEngineTables(int tableSizeFactor);

std::uint64_t FullKey(const Position& position);
void UpdateKey(int ply, NodeState& state, const Position& position, PieceCode captured, Move move);
// The key UpdateKey would give, from the parent's key.
std::uint64_t KeyAfterMove(int ply, std::uint64_t parentKey, const Position& position,
                           PieceCode captured, Move move);
// Starts loading the bucket of a key that is about to be probed.
void PrefetchBucket(std::uint64_t key, int ply);
// The key KeyAfterMove gives the child a move leads to, from the parent's position and key
// before the move is made (childPly >= 2).
std::uint64_t ChildKey(const Position& parent, std::uint64_t parentKey, int childPly, Move move);
int PositionSignature(const Position& position);
Move ProbeTable(const Position& position, const NodeState& state, int ply, int bound, int& margin,
                int remainingDepth);
void StoreTable(const Position& position, const NodeState& state, int ply,
                const PrincipalLine& line, int remainingDepth, int score);
bool ProbeRootMate(const Position& position, const NodeState& state, Move& move);
void ClearTransTable();
// TableGeneration + 1 before a new search; past 32000 the table is cleared (generation 2).
void AdvanceTableGeneration();
ShortText TableStatistics();
// The share of the table in use, per mille, from its first 1000 buckets of either ply: the
// entries a probe would still take (this search's generation or the last one's).
int TableFullPerMille();
// Whether the tables are shared by the threads of a search: entries are then written and read so
// that one torn by two threads at once is not taken for a match, and their moves are checked
// before use. Set with the number of threads (SetSearchThreads), never during a search.
extern bool TableShared;
void SetTableSharing(bool shared);

// ---------------------------------------------------------------------------------------------
// Per-ply tables of the search (plies 0..75). Plies never pass MaxPly: a node at MaxPly makes
// no moves.
constexpr int MaxPly = 73;
constexpr int PlyTableSize = 76;
// Like every value a node or the root writes, each search thread has its own (thread_local);
// the main thread's are the ones the game reads.
// SearchLine: the move made at each ply (index parentPly); MovedPieceAt: the piece that move
// moved (index ply - 1); PositionAt: the node's own copy, live while it runs.
extern constinit thread_local Move SearchLine[PlyTableSize];
extern constinit thread_local PieceCode MovedPieceAt[PlyTableSize];
extern constinit thread_local int InCheckAt[PlyTableSize];
extern constinit thread_local std::uint64_t HashAt[PlyTableSize];
extern constinit thread_local const Position* PositionAt[PlyTableSize];
extern constinit thread_local int ReductionMark[PlyTableSize];
// Zeroes every per-ply table; every search starts with it (StartSearch).
void ClearPlyTables();

// ---------------------------------------------------------------------------------------------
// Search-wide values. The root search sets them per search and per iteration; the node reads
// them.
extern constinit thread_local int IterationDepth;
extern constinit thread_local int QuiesceLimit;
extern constinit thread_local bool ExtensionsOn;
extern constinit thread_local int TableDepthLimit;
extern constinit thread_local int ExtensionLimit;
extern constinit thread_local int LateLimit;
extern constinit thread_local int NullReduceLimit;
extern constinit thread_local int EvalSkipLimit;
extern constinit thread_local int RootAlpha;
extern constinit thread_local int RootBeta;
extern constinit thread_local int AspirationFails;
extern constinit thread_local bool ScoreDropped;
extern int RootMaterial;
extern int RootCastleWhite;
extern int RootCastleBlack;
// The stop flags of the running search. StopSearch ends it; the other three say why: a command
// read during it, or the clock. MoveNowRequested is set with a stop that asks for the move found
// so far ("?"); every other stop command leaves it clear and the search's result is dropped.
extern std::atomic<bool> StopSearch;
extern std::atomic<bool> StopByInput;
extern std::atomic<bool> StopByTime;
extern std::atomic<bool> MoveNowRequested;
extern constinit thread_local std::uint64_t NodeCount;
extern constinit thread_local std::uint64_t PollCount;
// The ply of the deepest node of the running iteration (the root is ply 1), for the interface;
// nothing in the search reads it.
extern constinit thread_local int DeepestPly;
extern constinit thread_local PrincipalLine RootPV;
extern constinit thread_local PrincipalLine PreviousPV;
constexpr int PollInterval = 32768;
// The node polls when PollCount & PollMask is 0: every PollInterval nodes, or more often while
// the speed is held down (a slower engine must still see its clock in time).
extern constinit thread_local std::uint64_t PollMask;
constexpr std::uint64_t FinePollMask = 1023;
// 0, or a node count from which every node polls, so that a front end that limits the nodes can
// stop the search within a few nodes of its limit. Left at 0, the poll keeps to PollInterval.
extern constinit thread_local std::uint64_t PollFromNodeCount;

// ---------------------------------------------------------------------------------------------
// Move lists of the search.

// Captures in ascending order of value (pairs 1..Top; pair 0 holds the list-start marker).
// A capture list never holds more pairs than the raw list has entries.
struct CaptureEntry {
  Move CaptureMove;
  int Value;
};
struct CaptureList {
  CaptureEntry Pairs[RawListSize];
  int Cursor = 0;
  int SavedCursor = 0;
};

// Moves a node has already tried (its first moves and killers); the pickers skip them.
constexpr int MaxTriedMoves = 127;
struct TriedMoves {
  Move Moves[MaxTriedMoves];
  int Count = 0;
  bool Contains(Move move) const {
    for (int i = 0; i < Count; ++i) {
      if (Moves[i] == move) return true;
    }
    return false;
  }
  void Append(Move move) {
    if (Count < MaxTriedMoves) Moves[Count++] = move;
  }
};

// A node's moves: the captures (en passant included, the tried moves left out) into the ordered
// capture list, the quiet entries (only when includeQuiet) into the raw list, in the order of
// the raw generator's list of position/. men: the node record's words of squares, which must
// match the board; the forms without them read them off the board.
void GenerateNodeMoves(const Position& position, const Occupancy& men, bool whiteToMove,
                       bool includeQuiet, const TriedMoves& tried, RawMoveList& raw,
                       CaptureList& captures);
void GenerateNodeMoves(const Position& position, bool whiteToMove, bool includeQuiet,
                       const TriedMoves& tried, RawMoveList& raw, CaptureList& captures);
// The raw list alone, the same as GenerateNodeMoves with includeQuiet writes.
void GenerateQuietMoves(const Position& position, const Occupancy& men, bool whiteToMove,
                        RawMoveList& raw);
void GenerateQuietMoves(const Position& position, bool whiteToMove, RawMoveList& raw);
// The next capture, or ListStartMove at the end. recaptureSquare: where the node's move arrived.
Move NextListedCapture(CaptureList& captures, bool recapturesOnly, int recaptureSquare);
Move NextGoodCapture(const Position& position, bool whiteToMove, CaptureList& captures,
                     int recaptureSquare);
Move NextQuietMove(RawMoveList& raw, const TriedMoves& tried);
bool SafeCapture(const Position& position, Move move, bool whiteToMove);
// A quiet move considered in check: whether it may answer the check. moveIntoNode is the move
// that gave check.
bool EvasionPlausible(const Position& position, Move move, bool whiteToMove, Move moveIntoNode);

// Killers: four slots per ply 1..45, slot 3 the best; each with the piece that made the move.
constexpr int KillerPlies = 45;
struct KillerSlot {
  Move KillerMove;
  PieceCode Piece;
};
extern constinit thread_local KillerSlot Killers[KillerPlies + 1][4];
extern constinit thread_local std::uint8_t ShallowKillers[99][99];
void ClearKillers();
void ClearShallowKillers();
void RecordKiller(const Position& position, Move move, int ply);
// The killer in the slot when it fits the position and is not yet tried (then it is appended to
// tried); otherwise NoMove.
Move TryKiller(const Position& position, int slot, int killerPly, TriedMoves& tried);

// ---------------------------------------------------------------------------------------------
// The recursive search.

void SearchNode(const Position& position, int parentPly, int depthUsed, int moveNumber, int bound,
                int ownBound, const NodeState& state, Move move, PrincipalLine& line, int& score,
                bool& legal);

// Tests of the node. position is the one after move; moverWhite the colour that made it.
bool MoveIsLegal(const Position& position, Move move, bool moverWhite, bool moverWasInCheck);
bool GivesCheck(const Position& position, Move move, bool moverWhite);
bool RepeatedInSearch(const Position& position, int ply, std::uint64_t key, int reversiblePlies);

// Tests of the depth rules. whiteToMove is the side to move at the node; move the move that led
// to it (already made on position). Tests that lift a piece put it back before they return.
bool KingNetAttacked(const Position& position, bool whiteToMove, int count);
bool KingNetSafe(const Position& position, bool whiteToMove, int count);
bool OwnKingSafe(Position& position, bool whiteToMove, int count);
bool PassedPawnMove(const Position& position, Move move);
bool AdvancedPawnPush(const Position& position, Move move);
bool ThreatEvasion(Position& position, Move move, bool whiteToMove);
bool BearsOnKingZone(const Position& position, Move move, bool whiteToMove);
bool TempoLoss(const Position& position, Move move, int ply);
bool NothingHangs(const Position& position, const NodeState& state, bool whiteToMove, int bound);

// Steps of the node that belong to the root search (root_*.cpp).
// At ply 1: the root set-up; sets captured (the piece the game's last move took), inCheck and
// legal (cleared for an illegal root), the per-iteration limits and, in the first pass, the root
// evaluation and the game's history.
void RootSetUp(Position& position, NodeState& state, Move lastMove, PieceCode& captured,
               int& inCheck, bool& legal);
// The root's values the node's rules compare with (material, castling) and its static score,
// as the first pass makes them; lastMove is the game's move into the position.
void ScoreRootPosition(Position& position, NodeState& state, Move lastMove);
// At ply 1 after the general result update of a root move; firstOrImproved tells whether the
// move was the first or improved the best.
void RootBookkeeping(Move move, const PrincipalLine& childLine, const NodeState& rootState,
                     bool firstOrImproved, PrincipalLine& line, int& score, bool& cutoff);
// At ply 2 after the evaluation; true when the node returns at once with score set.
bool RootMoveRules(const Position& position, NodeState& state, Move rootMove, int inCheck,
                   int& score);

// Leaf count of legal moves through the search's generators, pickers, make-move and legality
// test (whiteToMove: the white-coded side moves first).
std::uint64_t SearchPerft(const Position& position, bool whiteToMove, int depth);

// The static evaluation of a position (stored orientation, the side to move white-coded, checked
// by CheckSetUpPosition) as the root computes it before the first pass: one named value per
// evaluation field, then the weighted sum, the material and the root's score, all from the side
// to move's view. The search's root values are left as they were.
struct EvaluationField {
  const char* Name;
  std::int32_t Value;
};
constexpr int EvaluationFieldCount = 15;
using EvaluationFields = std::array<EvaluationField, EvaluationFieldCount>;
EvaluationFields RootEvaluation(Position position);

// A search at a fixed iteration depth without the game loop: the first pass at depth 3, then one
// full-window iteration per depth up to depth, each following the previous line. For tests,
// tools and benchmarks. lastMove, when given, is played on position first, as the opponent's
// move the search answers. No link of the game is called (SearchHooks are set aside meanwhile)
// except, when withPolling is set, its poll of input and clock.
struct FixedDepthResult {
  int Score = 0;
  PrincipalLine Line{};
  std::uint64_t Nodes = 0;
  bool Legal = true;
};
FixedDepthResult SearchFixedDepth(const Position& position, int depth, Move lastMove = NoMove,
                                  bool withPolling = false);

// ---------------------------------------------------------------------------------------------
// Threads. One thread, the default, searches as the engine always has. With more, the main
// thread runs the first pass alone (it records the opponent's move and consults the book), then
// SearchThreads - 1 helpers run the same deepening on the same root beside it, each with its own
// search state (the thread_local values above) and no link of the game; what they store in the
// shared tables lets the main thread's search go deeper sooner. The main thread's line is the
// answer; it alone polls input and clock, and a stop it sees ends the helpers too.
constexpr int MaxSearchThreads = 256;
extern int SearchThreads;  // 1..ThreadsAvailable(); the UCI option Threads, the key THREADS=
// The machine's hardware threads, within 1..MaxSearchThreads.
int ThreadsAvailable();
// Sets SearchThreads, the count brought into 1..ThreadsAvailable(), and shares the tables when it
// is above 1. Only between searches.
void SetSearchThreads(int count);
// The nodes of the running or last search over all its threads (NodeCount with one thread);
// a helper's count is brought up to date every PollInterval of its nodes and when it ends.
std::uint64_t SearchedNodes();
// The helpers of one search, from the end of the first pass to the end of the deepening: the
// constructor starts them (none with one thread, or without a game deepening the search), the
// destructor stops them through StopSearch and waits for them, and StopSearch is as before.
class SearchHelpers {
 public:
  SearchHelpers(const Position& root, Move lastMove, const NodeState& rootState);
  ~SearchHelpers();
  SearchHelpers(const SearchHelpers&) = delete;
  SearchHelpers& operator=(const SearchHelpers&) = delete;
};
// Clears the helpers' node counts; every search starts with it (StartSearch).
void ClearHelperNodes();
// Depths a helper leaves out: blocks of Size depths, every other block, shifted by Phase.
struct DepthSkip {
  int Size;
  int Phase;
};
// A helper's deepening: the main thread's iterations, from the depth its state holds on, without
// the depths its skip leaves out, until StopSearch or the deepest depth.
void DeepenAsHelper(const Position& root, Move lastMove, const NodeState& rootState,
                    DepthSkip skip);

// ---------------------------------------------------------------------------------------------
// Root search: the values set before the first pass, the iterative deepening with its
// aspiration windows, and the values of the root steps above. Every score is the root side's
// (white-coded) view.
// RootBest: the best root score of the running iteration, -32000 at its start; PrevRootBest:
// RootBest of the previous iteration; IterationScores: the final RootBest per depth ([0..3]
// start at 32000); FailedLow: the last window failure was below the window; RootMovesSearched:
// the root moves searched so far in the iteration.
extern constinit thread_local int RootBest;
extern constinit thread_local int PrevRootBest;
constexpr int IterationScoresSize = 52;  // depths 0..MaxHorizon + 1
extern constinit thread_local int IterationScores[IterationScoresSize];
extern constinit thread_local bool FailedLow;
extern constinit thread_local int RootMovesSearched;
extern bool Middlegame;         // both sides' piece material above 960 at the root
extern int BookHintsSeen;       // book hints met among the root moves in the first pass
extern PieceCode RootCaptured;  // the piece the last move took (set by StartSearch)
// The score and line of the last iteration whose window failed: a mate found there is kept
// when the repeat of the depth finds less with its first move.
extern constinit thread_local int SavedResultScore;
extern constinit thread_local PrincipalLine SavedResultLine;

// The root's first moves from the second iteration on, in moves[1..count] (searched from the
// last down): the previous best move last, before it the best-scored moves of the first pass.
int RootFirstMoves(Move (&moves)[RootOrderLength + 1]);

// A move of the previous line fits a node only when the side to move has a piece on its
// from-square; anything else belongs to another position.
bool FirstMoveFits(const Position& position, Move move, bool whiteToMove);

// The engine's search of one turn: the first pass (which also checks and records the opponent's
// last move in the game), the book or forced reply, then the deepening while the clock allows.
// The result is in RootPV and RootBest.
enum class EngineSearchResult {
  Done,
  IllegalLastMove,  // the opponent's move left his king attacked or castled through check
  StoppedByCommand  // a stop command waits for the main loop; the turn must leave no trace
};
EngineSearchResult FindEngineMove(const Position& position, Move lastMove,
                                  const NodeState& rootState);

// ---------------------------------------------------------------------------------------------
// Several best lines. After an iteration settles, line 2 is the same depth searched again with
// the full window and line 1's move left out of the root, line 3 without both, and so on. Line 1
// is the main line: RootPV, RootBest and the iteration scores stay its own.
constexpr int MaxMultiPv = 64;
extern int MultiPvCount;  // the lines the interface asked for, 1..MaxMultiPv
struct RootLine {
  PrincipalLine Line{};
  int Score = 0;
};
// Lines 1..RootLineCount of the last iteration (entry 0 unused); the count is reset at the start
// of each search, and line 1 is copied in when its iteration settles.
extern RootLine RootLines[MaxMultiPv + 1];
extern int RootLineCount;
extern constinit thread_local int SearchingLine;  // the line being searched: 1 for the main line
// Root moves that count for nothing, on top of AllowedRootMoves: the lines already found.
extern constinit thread_local Move ExcludedRootMoves[MaxMultiPv];
extern constinit thread_local int ExcludedRootMoveCount;
// The lines each iteration searches: the interface's count, or more for a limited strength.
int SearchedLineCount();

// ---------------------------------------------------------------------------------------------
// A chosen strength. Off by default; when on and below full strength, the engine runs slower,
// leaves the book earlier and plays one of its best lines with an error that grows as the rating
// falls. Ratings are on the scale of the match opponents the levels were measured against.
constexpr int WeakestElo = 1000;
constexpr int FullStrengthElo = 2000;
extern bool StrengthLimited;  // UCI_LimitStrength
extern int StrengthElo;       // UCI_Elo, WeakestElo..FullStrengthElo
struct StrengthRules {
  int Lines = 1;            // root lines searched to choose among
  int Margin = 0;           // a line this far below the best (centipawns) may be played
  int Noise = 0;            // random centipawns 0..Noise added to each line's score
  int BlunderPermille = 0;  // the chance per move of a wider margin
  int BlunderMargin = 0;    // that wider margin
  int NodesPerSecond = 0;   // 0: full speed
  int BookMoves = 1000;     // the book is consulted for this many engine moves of a game
};
// The rules at a rating (clamped to the range); FullStrengthElo and above give the plain engine.
StrengthRules StrengthRulesAt(int elo);
// The rules in force now: the plain engine unless the limit is on.
StrengthRules CurrentStrengthRules();
// Index (1..count) of the line a player with the rules plays among lines[1..count], line 1 the
// best found. Draws on the platform's random numbers when the rules leave a choice.
int ChooseLine(const RootLine* lines, int count, const StrengthRules& rules);

}  // namespace korvel
