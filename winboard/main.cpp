#include "winboard/winboard.h"

int main() {
  return korvel::RunProgram(KORVEL_SECOND_BUILD ? korvel::BuildVariant::FastKorvel
                                                : korvel::BuildVariant::KorvelChess);
}
