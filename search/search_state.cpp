// The search-wide state: per-ply tables and the values the root search sets for the node.
#include <cstring>

#include "search/search.h"

namespace korvel {

const PrincipalLine EmptyLine{};

Move SearchLine[PlyTableSize];
PieceCode MovedPieceAt[PlyTableSize];
int InCheckAt[PlyTableSize];
std::uint64_t HashAt[PlyTableSize];
const Position* PositionAt[PlyTableSize];
int ReductionMark[PlyTableSize];

int IterationDepth = 3;
int QuiesceLimit = 75;
bool ExtensionsOn = false;
int TableDepthLimit = 0;
int ExtensionLimit = 62;
int LateLimit = 3;
int NullReduceLimit = 73;
int EvalSkipLimit = 6;
int RootAlpha = -32000;
int RootBeta = 32000;
int AspirationFails = 0;
bool ScoreDropped = false;
int RootMaterial = 0;
int RootCastleWhite = 0;
int RootCastleBlack = 0;
BuildVariant Build = BuildVariant::KorvelChess;
int GSEL = -1;
bool OptionE = false;
int StallCounter = 0;
SearchLinks SearchHooks;

bool StopSearch = false;
bool StopByInput = false;
bool StopByTime = false;
bool MoveNowRequested = false;
std::uint64_t NodeCount = 0;
std::uint64_t PollCount = 0;
std::uint64_t PollFromNodeCount = 0;
int DeepestPly = 0;
PrincipalLine RootPV{};
PrincipalLine PreviousPV{};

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
