/*
 * Starts the program for the build chosen at compile time, without a UCI session.
 */
#include "winboard/winboard.h"

int main(int argumentCount, char** arguments) {
  return korvel::RunProgram(
      KORVEL_SECOND_BUILD ? korvel::BuildVariant::FastKorvel : korvel::BuildVariant::KorvelChess,
      argumentCount, arguments);
}
