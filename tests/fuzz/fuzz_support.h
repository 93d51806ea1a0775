// Shared set-up of the fuzz targets: the engine started once, as the program starts it, in a
// scratch folder of its own, with standard output thrown away and standard input an open, empty
// pipe (the searches poll it and must see neither a line nor the end of input).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "book/book.h"
#include "game/game.h"
#include "platform/platform.h"
#include "position/position.h"
#include "winboard/winboard.h"

namespace korvel::fuzz {

inline int InputWriteEnd = -1;
inline std::string ScratchFolder;

inline void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
  WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The fuzzer's bytes as a script of lines, each passed through tame (which keeps a line from
// making a run too long), made the program's standard input.
template <typename Tame>
void FeedLines(const std::string& prefix, const std::uint8_t* data, std::size_t size, Tame tame) {
  std::string script = prefix;
  std::string line;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      script += tame(line);
      if (i < size) script += '\n';
      line.clear();
    } else {
      line.push_back(char(data[i]));
    }
  }
  WriteWholeFile("input.txt", script);
  const int input = open("input.txt", O_RDONLY);
  if (input < 0) __builtin_trap();
  dup2(input, STDIN_FILENO);
  close(input);
}

inline void QuietStandardInput() {
  int ends[2];
  if (pipe(ends) != 0) std::abort();
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  InputWriteEnd = ends[1];
}

// The engine's start-up in a fresh scratch folder holding only a small settings file. Searches
// run in test mode at horizon 1, so that every engine move takes a moment.
inline void StartEngine() {
  char folder[] = "/tmp/korvel-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
  ScratchFolder = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder, ignored);
  });
  WriteWholeFile("korvelinit.txt", "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n");
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull < 0) std::abort();
  dup2(devNull, STDOUT_FILENO);
  close(devNull);
  QuietStandardInput();
  SelectBuild(BuildVariant::KorvelChess);
  StartUp();
  InitFrontEnd();
  HandleProtocolLine("/H=1");
}

// A new game from the start position with the engine on the given side, the book off.
inline void ResetGame(bool engineHasWhite) {
  BookOn = false;
  ForceMode = false;
  ForceCount = 0;
  InputLine.clear();
  InputEnded = false;
  EngineHasWhite = engineHasWhite;
  LastSetUpActive = false;
  NewGame();
}

// The engine plays one move on the game position, as after "/R".
inline void EngineMove() { HandleProtocolLine("/R"); }

}  // namespace korvel::fuzz
