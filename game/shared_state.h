// Values read across subsystems whose owning module has not landed yet. Each entry moves to the
// header of its owner when that module arrives; append only.
#pragma once

#include "position/position.h"

namespace korvel {

// --- Root search (search/): read by the clock and the thinking output. ---
constexpr int IterationScoresSize = 52;  // depths 0..MaxHorizon + 1
extern int RootBest;
extern int PrevRootBest;
extern int IterationScores[IterationScoresSize];
extern int BookHintsSeen;
extern int RootMovesSearched;
// --- Input polling (winboard/): set with StopSearch when the clock stopped the search. ---
extern bool StopByTime;

// --- WinBoard front end (winboard/): every protocol line goes out through it. ---
void SendLine(const ShortText& text);

}  // namespace korvel
