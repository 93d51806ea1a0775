// Shared set-up of the game tests: the tables built once as at start-up, a game from a FEN in
// either orientation, and the protocol lines a command makes the engine send.
#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "game/game.h"
#include "platform/platform.h"
#include "search/search.h"
#include "winboard/winboard.h"

namespace korvel::game_test {

// Standard input becomes a pipe that stays open and empty: the searches poll it and must see
// neither a line nor the end of input (which stops them as "quit").
inline int InputWriteEnd = -1;
inline void QuietStandardInput() {
#ifndef _WIN32
  int ends[2];
  if (pipe(ends) == 0) {
    dup2(ends[0], STDIN_FILENO);
    InputWriteEnd = ends[1];
  }
#endif
}

// Puts lines on standard input, as an interface would type them while the engine thinks.
inline void TypeAhead(const std::string& lines) {
#ifndef _WIN32
  ASSERT_EQ(write(InputWriteEnd, lines.data(), lines.size()), ssize_t(lines.size()));
#else
  GTEST_SKIP() << "needs a pipe on standard input";
#endif
}

// The tables every game needs, built once; then settings that keep the searches short.
inline void InitEngineOnce() {
  static bool done = false;
  if (!done) {
    QuietStandardInput();
    // The search tests of the same program may have built the tables already.
    if (OddPlyTable == nullptr) {
      InitEngineTables(1);
    }
    InitClock();
    SetClockDefaults();
    InitOutputTexts();
    InstallGameLinks();
    InitFrontEnd();
    done = true;
  }
  BookOn = false;
  KibitzOn = false;
  ConsoleLogOn = false;
  OutputMuted = false;
  TestMode = false;
  PonderEnabled = false;
  OptionE = false;
  MaxHorizon = 4;
  TimeBase = 0.5L;
  MovesPerControl = 0;
}

// A new game from the start position with the engine on the given side.
inline void StartGame(bool engineHasWhite) {
  InitEngineOnce();
  EngineHasWhite = engineHasWhite;
  NewGame();
}

// A new game from the FEN's position; the side to move is taken from the FEN. Fails the test
// when the FEN does not read.
inline void StartGameFromFen(const std::string& fen, bool engineHasWhite) {
  StartGame(engineHasWhite);
  Position position;
  bool whiteToMove = true;
  ASSERT_TRUE(ReadPerftFen(fen, !engineHasWhite, position, whiteToMove)) << fen;
  GameStartPosition = position;
  GamePosition = position;
  StartHistoryAt(position, 0);
}

// The lines the engine sends while it carries out the command.
inline std::vector<std::string> Issue(const std::string& command) {
  CommandLine = command;
  ::testing::internal::CaptureStdout();
  Dispatch();
  std::istringstream output(::testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}

// The protocol lines that do not carry thinking (a thinking line's first word is the depth).
inline std::vector<std::string> Announcements(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    std::string first = line.substr(0, line.find(' '));
    bool depth = !first.empty() && first.find_first_not_of("0123456789") == std::string::npos;
    if (!depth) result.push_back(line);
  }
  return result;
}

inline std::vector<std::string> MoveLines(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    if (line.rfind("move ", 0) == 0) result.push_back(line);
  }
  return result;
}

}  // namespace korvel::game_test
