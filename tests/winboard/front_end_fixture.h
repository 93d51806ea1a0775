// Shared set-up of the front-end tests: the engine's tables are built once, standard input is an
// empty pipe the test may write to (so that a search never sees the end of input), and what the
// engine sends is caught in a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"
#include "winboard/winboard.h"

namespace korvel {

class FrontEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SelectBuild(BuildVariant::KorvelChess);
    InitClock();
    InitOutputTexts();
    InitEngineTables(1);
    SetClockDefaults();
    InstallGameLinks();
    InitFrontEnd();
  }

  void SetUp() override {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    savedInput_ = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    input_ = ends[1];

    InitFrontEnd();
    InputEnded = false;
    MoveNowRequested = false;
    QuitRequested = false;
    IgnoreFirstNew = false;
    QuitAfterGame = false;
    ConsoleLogOn = false;
    KibitzOn = false;
    BookOn = false;
    TestMode = false;
    // Pondering would wait for the opponent on the empty input; shallow searches keep it quick.
    PonderEnabled = false;
    MaxHorizon = 4;
    RecordRootMoves = false;
    StopSearch = StopByInput = StopByTime = false;
    Pondering = false;
    PonderMiss = false;
    ClockOn = true;
    CommandLine.clear();
    PonderMoveCommand.clear();
    LastSetUp = SetUpRecord{};
    LastSetUpActive = false;
    EngineHasWhite = false;
    NewGame();
  }

  void TearDown() override {
    CloseInput();
    dup2(savedInput_, STDIN_FILENO);
    close(savedInput_);
    OutputMuted = false;
    EngineHasWhite = false;
  }

  void WriteInput(const std::string& bytes) {
    ASSERT_EQ(write(input_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Runs the action with standard output caught; returns the lines sent (without line feeds).
  template <typename Action>
  static std::vector<std::string> Caught(Action action) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    std::FILE* file = std::tmpfile();
    dup2(fileno(file), STDOUT_FILENO);
    action();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
    std::fclose(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back("(unterminated) " + text.substr(start));
    return lines;
  }

  // The protocol lines through the command table, as the main loop hands them over.
  static std::vector<std::string> Send(std::initializer_list<std::string> lines) {
    return Caught([&] {
      for (const std::string& line : lines) HandleProtocolLine(line);
    });
  }

  static std::vector<std::string> MoveLines(const std::vector<std::string>& lines) {
    std::vector<std::string> moves;
    for (const std::string& line : lines) {
      if (line.rfind("move ", 0) == 0) moves.push_back(line);
    }
    return moves;
  }

  // A move of the game record in real coordinates, as the interface writes it.
  static std::string Recorded(Move move) { return MoveToProtocolText(move); }

  int input_ = -1;
  int savedInput_ = -1;
};

}  // namespace korvel
