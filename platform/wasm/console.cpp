// Console input and output in a web browser. The engine runs in a Web Worker and the page is its
// interface. The bytes come and the lines go through three functions of the build's JavaScript
// console library: console_shared.js reads a ring in shared memory, console_asyncify.js (for
// pages that cannot share memory) takes the page's messages while the engine yields.
#include <cstddef>

#include "platform/platform.h"

extern "C" {
int KorvelConsoleReadByte();
int KorvelConsoleInputWaiting();
void KorvelConsoleWriteLine(const char* text, std::size_t length, int stream);
}

namespace korvel {

void InitConsole() {}

// Blocks until the page writes; -1 once the page has closed the input.
int ReadInputByte() { return KorvelConsoleReadByte(); }

bool InputWaiting() { return KorvelConsoleInputWaiting() != 0; }

// Each line reaches the page whole, as one message; the page cannot go away while the worker
// runs, so there is no failed write to end the program for.
void WriteOutputLine(std::string_view line) { KorvelConsoleWriteLine(line.data(), line.size(), 1); }

void WriteErrorLine(std::string_view line) { KorvelConsoleWriteLine(line.data(), line.size(), 2); }

}  // namespace korvel
