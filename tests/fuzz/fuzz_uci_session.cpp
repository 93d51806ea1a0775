// UCI sessions of arbitrary lines (position, go, setoption, stop, ponderhit, isready and anything
// else, in any order) through the platform's console: the input is written to a file that
// becomes standard input, and what the engine sends goes to a file that is read back. Each "go"
// the session carries out must be answered by exactly one bestmove, the last line it sends, after
// an info line, and legal in the position searched. Lines read during a search reach the search,
// as an interface's do. Every "go" gets a small depth, so that searches take a moment; lines
// that would load files or large tables are made harmless.
#include <algorithm>
#include <cctype>

#include "tests/fuzz/fuzz_support.h"
#include "uci/uci.h"

using namespace korvel;

namespace {

int OutputFile = -1;

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string FirstWord(const std::string& line) {
  const std::vector<std::string_view> words = UciWords(line);
  return words.empty() ? std::string() : Lower(std::string(words[0]));
}

// The line as the session gets it.
std::string Tamed(const std::string& line) {
  const std::string word = FirstWord(line);
  if (word == "go") return line + " depth 3";
  if (word == "setoption") {
    const std::string lower = Lower(line);
    if (lower.find("hash") != std::string::npos) return "setoption name Hash value 4";
    if (lower.find("book") != std::string::npos) return "setoption name BookFile value <empty>";
  }
  return line;
}

// What the engine sent since the offset, as lines.
std::vector<std::string> SentSince(off_t offset) {
  std::vector<std::string> lines;
  const off_t end = lseek(OutputFile, 0, SEEK_END);
  std::string text(std::size_t(end - offset), '\0');
  if (pread(OutputFile, text.data(), text.size(), offset) != ssize_t(text.size())) __builtin_trap();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string::npos) __builtin_trap();  // every line ends with its line feed
    lines.push_back(text.substr(at, newline - at));
    at = newline + 1;
  }
  return lines;
}

bool IsUciAnswer(const std::string& line) {
  for (const char* start : {"info ", "bestmove ", "readyok", "id ", "option name ", "uciok"}) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

void CheckGoAnswer(const std::vector<std::string>& lines) {
  int bestMoves = 0;
  for (const std::string& line : lines) {
    if (!IsUciAnswer(line)) __builtin_trap();
    bestMoves += line.rfind("bestmove ", 0) == 0;
  }
  if (bestMoves != 1 || lines.size() < 2) __builtin_trap();
  const std::string& best = lines.back();
  if (best.rfind("bestmove ", 0) != 0 || lines[lines.size() - 2].rfind("info depth ", 0) != 0) {
    __builtin_trap();
  }
  const std::string move = best.substr(9, best.find(' ', 9) - 9);
  Move legal[PerftMoveListSize];
  if (move == "0000") {
    if (LegalMovesNow(legal) != 0) __builtin_trap();
  } else if (FindLegalMove(move) == NoMove) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  // Appending, so that the engine's writes land at the end after every truncation.
  OutputFile = open("output.txt", O_RDWR | O_CREAT | O_TRUNC | O_APPEND, 0600);
  if (OutputFile < 0) std::abort();
  dup2(OutputFile, STDOUT_FILENO);
  // The session's start: its front end, the start position and the identification, with the
  // settings a UCI session starts with (the shared start-up sets a test horizon).
  TestMode = false;
  MaxHorizon = 50;
  fuzz::WriteWholeFile("input.txt", "quit\n");
  const int input = open("input.txt", O_RDONLY);
  if (input < 0) std::abort();
  dup2(input, STDIN_FILENO);
  close(input);
  RunUciSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FeedLines("", data, size, Tamed);
  if (ftruncate(OutputFile, 0) != 0) __builtin_trap();

  // Each input is a session of its own: a new game, the options as they start.
  InputLine.clear();
  InputEnded = false;
  UciQuitRequested = false;
  AnalyseModeOn = false;
  HandleUciLine("setoption name OwnBook value false");
  HandleUciLine("setoption name Ponder value false");
  HandleUciLine("ucinewgame");

  // The session's loop, with each "go" it carries out checked.
  while (!UciQuitRequested) {
    if (!PollInput(true)) continue;
    const ShortText command = InputLine;
    InputLine.clear();
    const off_t before = lseek(OutputFile, 0, SEEK_END);
    HandleUciLine(command);
    if (InputLineDropped == 0 && FirstWord(command) == "go") CheckGoAnswer(SentSince(before));
  }
  return 0;
}
