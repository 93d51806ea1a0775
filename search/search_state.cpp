// The search-wide state: per-ply tables and the values the root search sets for the node.
#include <cstring>

#include "search/search.h"

namespace korvel {

// Defines the state the search functions share: tables indexed by ply, limits, the root window,
// stop flags and counters. Thread_local variables give each thread its own copy, while the atomic
// stop flags are common to all threads.
const PrincipalLine EmptyLine{};

constinit thread_local Move SearchLine[PlyTableSize]{};
// KeyAfterMove reads the entry at ply - 1, so the mover must be entered there before the key of
// ply is updated.
constinit thread_local PieceCode MovedPieceAt[PlyTableSize]{};
constinit thread_local int InCheckAt[PlyTableSize]{};
constinit thread_local std::uint64_t HashAt[PlyTableSize]{};
constinit thread_local const Position* PositionAt[PlyTableSize]{};
// A nonzero mark at ply - 1 makes StoreTable replace the score with a marker, keeping only the
// move.
constinit thread_local int ReductionMark[PlyTableSize]{};

constinit thread_local int IterationDepth = 3;
constinit thread_local int QuiesceLimit = 75;
constinit thread_local bool ExtensionsOn = false;
constinit thread_local int TableDepthLimit = 0;
constinit thread_local int ExtensionLimit = 62;
constinit thread_local int LateLimit = 3;
constinit thread_local int NullReduceLimit = 73;
constinit thread_local int EvalSkipLimit = 6;
// With RootAlpha at 100, StoreTable turns an odd-ply score of 50 into OddPlyMarker; RootBeta
// limits even plies from above.
constinit thread_local int RootAlpha = -32000;
constinit thread_local int RootBeta = 32000;
constinit thread_local int AspirationFails = 0;
constinit thread_local bool ScoreDropped = false;
int RootMaterial = 0;
int RootCastleWhite = 0;
int RootCastleBlack = 0;
BuildVariant Build = BuildVariant::KorvelChess;
int GSEL = -1;
bool OptionE = false;
int StallCounter = 0;
constinit thread_local SearchLinks SearchHooks{};

std::atomic<bool> StopSearch = false;
std::atomic<bool> StopByInput = false;
std::atomic<bool> StopByTime = false;
std::atomic<bool> MoveNowRequested = false;
constinit thread_local std::uint64_t NodeCount = 0;
constinit thread_local std::uint64_t PollCount = 0;
constinit thread_local std::uint64_t PollFromNodeCount = 0;
constinit thread_local int DeepestPly = 0;
constinit thread_local PrincipalLine RootPV{};
constinit thread_local PrincipalLine PreviousPV{};

// Resets the calling thread's tables only; counters and principal lines keep their values.
void ClearPlyTables() {
  for (int ply = 0; ply < PlyTableSize; ++ply) {
    SearchLine[ply] = NoMove;
    MovedPieceAt[ply] = Empty;
    InCheckAt[ply] = 0;
    HashAt[ply] = 0;
    PositionAt[ply] = nullptr;
    ReductionMark[ply] = 0;
  }
}

}  // namespace korvel
