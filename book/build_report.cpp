// The book builders' report: what a collection held, what was used and left out, and what was
// written, as lines for standard error.
#include <string>
#include <vector>

#include "book/book.h"

namespace korvel {

namespace {

std::string Games(int count) { return std::to_string(count) + (count == 1 ? " game" : " games"); }

}  // namespace

void BookBuildReport::Skip(const std::string& reason) {
  for (auto& [text, count] : Skipped) {
    if (text == reason) {
      ++count;
      return;
    }
  }
  Skipped.emplace_back(reason, 1);
}

std::vector<std::string> BookBuildReport::Lines(const std::string& prefix) const {
  std::vector<std::string> lines;
  if (FileFailed) {
    lines.push_back(prefix + FileProblem);
    return lines;
  }
  lines.push_back(prefix + "read " + Games(GamesRead) + ", used " + std::to_string(GamesUsed));
  for (const auto& [reason, count] : Skipped) {
    lines.push_back(prefix + "left out " + Games(count) + ": " + reason);
  }
  for (const std::string& problem : Problems) lines.push_back(prefix + problem);
  for (const std::string& note : Notes) lines.push_back(prefix + note);
  if (LinesWritten > 0) {
    lines.push_back(prefix + "wrote " + std::to_string(LinesWritten) +
                    (LinesWritten == 1 ? " line" : " lines"));
    return lines;
  }
  // The reason that left out the most games is the one the user must change.
  std::string why = EmptyBecause.empty() ? "no game gave a line" : EmptyBecause;
  if (GamesRead == 0) {
    why = "the file holds no games";
  } else if (GamesUsed == 0 && !Skipped.empty()) {
    const std::pair<std::string, int>* most = &Skipped.front();
    for (const auto& skipped : Skipped) {
      if (skipped.second > most->second) most = &skipped;
    }
    why = Skipped.size() == 1 ? "every game was left out: " + most->first
                              : "every game was left out, most of them (" + Games(most->second) +
                                    "): " + most->first;
  }
  lines.push_back(prefix + "the book is empty: " + why);
  return lines;
}

}  // namespace korvel
