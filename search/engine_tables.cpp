// The tables every search needs, built in one routine for the program, the tools and the tests,
// so that none of them can leave a table out or build one before the tables it reads.
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

bool InitEngineTables(int tableSizeFactor) {
  // Board, ray and step tables first: the evaluation's geometry is built from them.
  InitBoardTables();
  InitEvaluationGeometry();
  const bool fullSize = InitTransTable(tableSizeFactor);
  // The piece index and the hash keys, then the evaluation tables.
  InitHashKeys();
  InitEvaluationTables();
  return fullSize;
}

}  // namespace korvel
