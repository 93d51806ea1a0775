// The program entry: the command line, start-up, the console log, the front end the first line
// asks for, and the end.
#include <optional>
#include <string>

#include "game/game.h"
#include "platform/platform.h"
#include "winboard/winboard.h"

namespace korvel {

namespace {

// Depends on the selected build, so SelectBuild has to run before any text that carries the name.
const char* ProgramName() { return SecondBuild() ? "FastKorvel" : "KorvelChess"; }

void ShowHelp() {
  const std::string name = ProgramName();
  const std::string lines[] = {
      "Usage: " + name + " [--help | --version | bench]",
      "",
      name + " is a chess engine for interfaces that speak the xboard/WinBoard protocol",
      "(xboard, WinBoard, Arena, cutechess). Interfaces start it without arguments; it then",
      "reads protocol lines on standard input and answers on standard output. At a console,",
      "type \"xboard\", \"protover 2\", \"new\", moves such as \"e2e4\", and \"quit\". A first",
      "line \"uci\" makes it speak UCI instead (for UCI interfaces and testing tools).",
      "",
      "It reads korvelinit.txt (settings) and the books KorvelWhite.bk and KorvelBlack.bk from",
      "the first of these folders that holds korvelinit.txt:",
  };
  for (const std::string& line : lines) WriteOutputLine(line);
  for (const std::string& folder : DataFolderCandidates()) {
    WriteOutputLine("  " + FolderForMessage(folder));
  }
  const std::string options[] = {
      "",
      "  --help     show this text and exit",
      "  --version  show the program's name and version and exit",
      "  bench      run the search benchmark (node count and speed) and exit",
  };
  for (const std::string& line : options) WriteOutputLine(line);
}

// Waits for the first line; true (the line taken) when it is "uci". Any other line stays for
// the WinBoard handshake.
bool FirstLineAsksForUci() {
  while (!PollInput(true)) {
  }
  // Any other line is left in InputLine, where the handshake's own PollInput finds it; clearing it
  // here would lose an "xboard" and leave the handshake waiting for a line already sent.
  if (NormaliseText(InputLine) != "UCI") return false;
  InputLine.clear();
  return true;
}

}  // namespace

std::optional<int> HandleCommandLine(int argumentCount, const char* const* arguments) {
  // The count includes the program's own name, so 1 means no arguments.
  if (argumentCount <= 1) return std::nullopt;
  const std::string first = arguments[1];
  const bool help = first == "--help" || first == "-h";
  const bool version = first == "--version";
  if (argumentCount == 2 && help) {
    ShowHelp();
    return 0;
  }
  if (argumentCount == 2 && version) {
    WriteOutputLine(std::string(ProgramName()) + " " + VersionText);
    return 0;
  }
  const std::string name = ProgramName();
  // With help or version set, the count is at least 3 here, as 2 has returned above, so
  // arguments[2] exists: "--help x" reports 'x', while "x --help" reports 'x' as the first
  // argument.
  const std::string unknown = (help || version) ? arguments[2] : first;
  WriteErrorLine(name + ": unknown argument '" + unknown + "'");
  WriteErrorLine("Try '" + name + " --help'. Interfaces start the engine without arguments.");
  return 2;
}

int RunProgram(BuildVariant variant, int argumentCount, const char* const* arguments,
               void (*uciSession)()) {
  SelectBuild(variant);
  // Handled before StartUp, so "--help", "--version" and errors return without loading the engine
  // or opening the log.
  if (const std::optional<int> exitCode = HandleCommandLine(argumentCount, arguments)) {
    return *exitCode;
  }
  StartUp();
  // Clears InputLine, so it must come before the wait for the first line.
  InitFrontEnd();
  // RunMainLoop does this too, but the wait for the first line and a UCI session run outside it.
  IgnoreInterrupts();
  OpenConsoleLog(StatusLine);
  // The null test comes first: without a session no input is read here, and the handshake gets the
  // first line itself.
  if (uciSession != nullptr && FirstLineAsksForUci()) {
    uciSession();
  } else {
    RunMainLoop();
  }
  CloseConsoleLog();
  return 0;
}

}  // namespace korvel
