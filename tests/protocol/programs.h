// The two programs under test, for tests that run the same case against both builds.
#pragma once

#include <ostream>

namespace korvel {

struct Program {
  const char* name;
  const char* path;
};

inline const Program Programs[] = {{"KorvelChess", KORVEL_CHESS_PROGRAM},
                                   {"FastKorvel", FAST_KORVEL_PROGRAM}};

// The test's name shows the program, not its path.
inline void PrintTo(const Program& program, std::ostream* stream) { *stream << program.name; }

}  // namespace korvel
