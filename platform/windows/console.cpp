// Console input and output on Windows. Standard input is either a pipe (an interface), a console
// (a person typing) or a file; each needs its own test for waiting input, so the kind is decided
// once at start-up. A pipe is read by a thread of its own into a buffer, so that the test never
// blocks: PeekNamedPipe is not available on every pipe (Wine refuses it on the pipes of POSIX
// programs, and a test that fails must not turn into a read that waits for the next line). A
// console is read directly: a thread blocked in a console read can hold up the writes of the
// engine's lines (as under Wine).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace korvel {

namespace {

enum class InputKind { Pipe, Console, File };

bool ConsoleReady = false;
HANDLE InputHandle = INVALID_HANDLE_VALUE;
InputKind InputSource = InputKind::File;

// The bytes the reader thread has read and the engine has not yet taken; Arrived is set while
// there is something to take (bytes or the end of input). The buffer is never destroyed: the
// thread may still be reading while the process runs its exit handlers.
CRITICAL_SECTION BufferLock;
HANDLE Arrived = nullptr;
std::string& Buffered = *new std::string;
std::size_t BufferedNext = 0;
bool BufferEnded = false;

DWORD WINAPI ReadInputThread(void*) {
  char block[4096];
  for (;;) {
    DWORD count = 0;
    const bool read = ReadFile(InputHandle, block, sizeof block, &count, nullptr) && count > 0;
    EnterCriticalSection(&BufferLock);
    if (read) {
      Buffered.append(block, count);
    } else {
      BufferEnded = true;
    }
    SetEvent(Arrived);
    LeaveCriticalSection(&BufferLock);
    if (!read) return 0;
  }
}

bool StartReaderThread() {
  InitializeCriticalSection(&BufferLock);
  Arrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (Arrived == nullptr) return false;
  HANDLE thread = CreateThread(nullptr, 0, ReadInputThread, nullptr, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

int TakeBufferedByte() {
  for (;;) {
    EnterCriticalSection(&BufferLock);
    if (BufferedNext < Buffered.size()) {
      const int byte = static_cast<unsigned char>(Buffered[BufferedNext++]);
      if (BufferedNext == Buffered.size()) {
        Buffered.clear();
        BufferedNext = 0;
        if (!BufferEnded) ResetEvent(Arrived);
      }
      LeaveCriticalSection(&BufferLock);
      return byte;
    }
    const bool ended = BufferEnded;
    LeaveCriticalSection(&BufferLock);
    if (ended) return -1;
    WaitForSingleObject(Arrived, INFINITE);
  }
}

bool BufferWaiting() {
  EnterCriticalSection(&BufferLock);
  const bool waiting = BufferedNext < Buffered.size() || BufferEnded;
  LeaveCriticalSection(&BufferLock);
  return waiting;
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

}  // namespace

void InitConsole() {
  if (ConsoleReady) return;
  ConsoleReady = true;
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
  // Without the thread a pipe is read directly; a poll may then wait for a line.
  if (InputSource == InputKind::Pipe && !StartReaderThread()) InputSource = InputKind::File;
}

int ReadInputByte() {
  InitConsole();
  if (InputSource == InputKind::Pipe) return TakeBufferedByte();
  unsigned char byte = 0;
  DWORD count = 0;
  if (!ReadFile(InputHandle, &byte, 1, &count, nullptr) || count == 0) return -1;
  return byte;
}

// A file always has its next byte or its end ready; a failed console test counts as waiting, so
// that the reader goes on to see the end.
bool InputWaiting() {
  InitConsole();
  switch (InputSource) {
    case InputKind::Pipe:
      return BufferWaiting();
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
