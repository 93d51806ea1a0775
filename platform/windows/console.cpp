// Console input and output on Windows. Standard input is either a pipe (an interface), a console
// (a person typing) or a file; each needs its own test for waiting input, so the kind is decided
// once at start-up.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace korvel {

namespace {

enum class InputKind { Pipe, Console, File };

HANDLE InputHandle = INVALID_HANDLE_VALUE;
InputKind InputSource = InputKind::File;

bool WriteAll(HANDLE handle, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD count = 0;
    if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &count,
                   nullptr) ||
        count == 0) {
      return false;
    }
    done += count;
  }
  return true;
}

std::string WithLineFeed(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  return text;
}

bool ConsoleKeyWaiting() {
  DWORD events = 0;
  if (!GetNumberOfConsoleInputEvents(InputHandle, &events)) return true;
  if (events == 0) return false;
  INPUT_RECORD records[64];
  DWORD read = 0;
  if (!PeekConsoleInputA(InputHandle, records, 64, &read)) return true;
  for (DWORD i = 0; i < read; ++i) {
    if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown) return true;
  }
  return false;
}

}  // namespace

void InitConsole() {
  // No CR LF translation by the C runtime, should anything use its streams.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  InputHandle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetFileType(InputHandle) == FILE_TYPE_PIPE) {
    InputSource = InputKind::Pipe;
  } else if (GetConsoleMode(InputHandle, &mode)) {
    InputSource = InputKind::Console;
  } else {
    InputSource = InputKind::File;
  }
}

int ReadInputByte() {
  if (InputHandle == INVALID_HANDLE_VALUE) InitConsole();
  unsigned char byte = 0;
  DWORD count = 0;
  if (!ReadFile(InputHandle, &byte, 1, &count, nullptr) || count == 0) return -1;
  return byte;
}

// A broken pipe or a failed test counts as waiting, so that the reader goes on to see the end.
bool InputWaiting() {
  if (InputHandle == INVALID_HANDLE_VALUE) InitConsole();
  switch (InputSource) {
    case InputKind::Pipe: {
      DWORD available = 0;
      if (!PeekNamedPipe(InputHandle, nullptr, 0, nullptr, &available, nullptr)) return true;
      return available > 0;
    }
    case InputKind::Console:
      return ConsoleKeyWaiting();
    case InputKind::File:
      break;
  }
  return true;
}

// The interface has gone when its pipe no longer takes our lines; nothing is left to do then.
void WriteOutputLine(std::string_view line) {
  if (!WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), WithLineFeed(line))) ExitProcess(1);
}

void WriteErrorLine(std::string_view line) {
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), WithLineFeed(line));
}

}  // namespace korvel
