// eval_inspect "FEN"
// eval_inspect < file-of-FENs
// Prints the static evaluation of a position exactly as the engine's root computes it before a
// search: one "Name value" line per evaluation field, then the weighted sum, the material and
// the root's score, all from the side to move's view (the engine's side). Without an argument
// every line of standard input is one FEN, and the blocks are separated by an empty line.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/eval_inspect_report.h"

using namespace korvel;

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: eval_inspect [\"FEN\"]   (no FEN: one FEN per line on input)\n");
    return 2;
  }
  // The start-up steps the evaluation needs.
  InitEngineTables(1);

  if (argc == 1) return InspectLines(std::cin, std::cout, std::cerr);
  std::vector<EvaluationField> fields;
  std::string error;
  if (!InspectEvaluation(argv[1], fields, error)) {
    std::fprintf(stderr, "eval_inspect: %s\n", error.c_str());
    return 1;
  }
  WriteEvaluationFields(fields, std::cout);
  return 0;
}
