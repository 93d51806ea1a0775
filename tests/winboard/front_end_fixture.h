// Shared set-up of the front-end tests: the engine's tables are built once, standard input is an
// empty pipe the test may write to (so that a search never sees the end of input), and what the
// engine sends is caught in a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tests/support/standard_streams.h"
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
    MoveTimeLimit = 0;
    DepthCap = 0;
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
    OutputMuted = false;
    EngineHasWhite = false;
  }

  void WriteInput(const std::string& bytes) { input_.Write(bytes); }
  void CloseInput() { input_.Close(); }

  // Runs the action with standard output caught; returns the lines sent (without line feeds).
  template <typename Action>
  static std::vector<std::string> Caught(Action action) {
    return CatchStandardOutput(action);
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

  // Standard input is an empty pipe for the whole test, so that a search never sees its end.
  StandardInputPipe input_;
};

}  // namespace korvel
