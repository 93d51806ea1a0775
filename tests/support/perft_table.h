// The published perft counts of tests/data/perft.tsv ("fen<TAB>depth<TAB>nodes", one count a
// line under a heading line), which the perft tests of the console's and of the search's move
// generators both check, and the perft tool checks with --table.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvel {

struct PerftCount {
  std::string Fen;
  int Depth = 0;
  std::uint64_t Nodes = 0;
};

// The counts of at most maxNodes leaves, in file order; empty when the file is missing.
inline std::vector<PerftCount> LoadPerftCounts(std::uint64_t maxNodes) {
  std::vector<PerftCount> counts;
  std::ifstream file(KORVEL_SOURCE_DIR "/tests/data/perft.tsv");
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string fen, depth, nodes;
    if (!std::getline(fields, fen, '\t') || !std::getline(fields, depth, '\t') ||
        !std::getline(fields, nodes) || depth == "depth") {
      continue;
    }
    const PerftCount count{fen, std::stoi(depth), std::stoull(nodes)};
    if (count.Nodes <= maxNodes) counts.push_back(count);
  }
  return counts;
}

}  // namespace korvel
