// search_perft "FEN" DEPTH [--mirror]
// search_perft --table FILE [--max-nodes N]
// Counts leaf positions through the search's own generators, pickers, make-move and legality
// test. With --table it checks every line "fen<TAB>depth<TAB>nodes" of FILE whose count is at
// most N (default 10 million) in both orientations and prints one result line per check.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"

using namespace korvel;

namespace {

// Counts leaf positions with SearchPerft, either for one FEN or for a table of expected counts.
// Both modes go through Count, which reads the FEN in the wanted orientation and then runs the
// search's counter; RunTable compares its result with the table, while main prints it with the
// time taken. The table sets up must be ready before Count is called, so main does that ahead of
// choosing the mode.
int Usage() {
  std::fprintf(stderr,
               "usage: search_perft \"FEN\" DEPTH [--mirror]\n"
               "       search_perft --table FILE [--max-nodes N]\n");
  return 2;
}

// False means the FEN could not be read, and nodes is then left as the caller set it.
bool Count(const std::string& fen, int depth, bool mirrored, std::uint64_t& nodes) {
  Position position;
  bool whiteToMove = true;
  if (!ReadPerftFen(fen, mirrored, position, whiteToMove)) return false;
  nodes = SearchPerft(position, whiteToMove, depth);
  return true;
}

// Returns 2 when the file cannot be opened, 1 when a check failed and 0 otherwise, also when no
// line qualified.
int RunTable(const char* path, std::uint64_t maxNodes) {
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  std::string line;
  int passed = 0, failed = 0;
  while (std::getline(file, line)) {
    const std::size_t tab1 = line.find('\t');
    // Without a first tab, tab1 + 1 wraps round to 0 and this search finds nothing either, so both
    // results can be tested together afterwards.
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
    const std::string fen = line.substr(0, tab1);
    // For "F<TAB>3<TAB>8902" the tabs are at 1 and 3, so the depth is the one character at 2 and
    // the count starts at 4. A heading word gives depth 0 and is skipped below.
    const int depth = std::atoi(line.substr(tab1 + 1, tab2 - tab1 - 1).c_str());
    const std::uint64_t expected = std::strtoull(line.substr(tab2 + 1).c_str(), nullptr, 10);
    if (depth <= 0 || expected > maxNodes) continue;
    // Mirroring the board and swapping the colours does not change the number of legal lines, so
    // both runs share one expected count.
    for (bool mirrored : {false, true}) {
      std::uint64_t nodes = 0;
      // An unreadable FEN counts as a failure and is printed with 0 nodes.
      const bool ok = Count(fen, depth, mirrored, nodes) && nodes == expected;
      std::printf("%s %s depth %d: %llu (expected %llu)%s\n", ok ? "ok  " : "FAIL", fen.c_str(),
                  depth, static_cast<unsigned long long>(nodes),
                  static_cast<unsigned long long>(expected), mirrored ? " mirrored" : "");
      ok ? ++passed : ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  InitBoardTables();
  InitEvaluationGeometry();
  // Options are recognised by position: --max-nodes counts only directly after the table's file
  // name, and --mirror only after the depth.
  if (argc >= 3 && std::strcmp(argv[1], "--table") == 0) {
    std::uint64_t maxNodes = 10'000'000;
    if (argc >= 5 && std::strcmp(argv[3], "--max-nodes") == 0) {
      maxNodes = std::strtoull(argv[4], nullptr, 10);
    }
    return RunTable(argv[2], maxNodes);
  }
  if (argc < 3) return Usage();
  const int depth = std::atoi(argv[2]);
  const bool mirrored = argc >= 4 && std::strcmp(argv[3], "--mirror") == 0;
  std::uint64_t nodes = 0;
  // The measured time includes reading the FEN. It goes to standard error, so standard output
  // holds just the count.
  const auto start = std::chrono::steady_clock::now();
  if (!Count(argv[1], depth, mirrored, nodes)) {
    std::fprintf(stderr, "cannot read the position\n");
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu\n", static_cast<unsigned long long>(nodes));
  std::fprintf(stderr, "%.3f s\n", seconds);
  return 0;
}
