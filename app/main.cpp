// The program entry above both front ends: "bench" on the command line runs the search
// benchmark; otherwise the first input line picks the front end ("uci", or WinBoard).
#include <cstring>

#include "game/game.h"
#include "uci/uci.h"
#include "winboard/winboard.h"

int main(int argumentCount, char** arguments) {
  const korvel::BuildVariant variant =
      KORVEL_SECOND_BUILD ? korvel::BuildVariant::FastKorvel : korvel::BuildVariant::KorvelChess;
  if (argumentCount == 2 && std::strcmp(arguments[1], "bench") == 0) {
    return korvel::RunBenchCommand(variant, korvel::BenchDefaultDepth, false);
  }
  return korvel::RunProgram(variant, argumentCount, arguments, korvel::RunUciSession);
}
