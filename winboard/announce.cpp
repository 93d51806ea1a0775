// The turn's news as WinBoard protocol lines.
#include "winboard/winboard.h"

namespace korvel {

void Announce(TurnNews news, Move move, const ShortText& text) {
  switch (news) {
    case TurnNews::IllegalMove:
      SendLine("Illegal move: " + text);
      break;
    case TurnNews::EngineMove:
      SendLine("move " + MoveToProtocolText(move));
      break;
    case TurnNews::EngineResigns:
      SendLine(EngineHasWhite ? "0-1 {White resigns}" : "1-0 {Black resigns}");
      break;
    case TurnNews::Stalemate:
      SendLine("1/2-1/2 {Stalemate}");
      break;
    case TurnNews::FiftyMoveDraw:
      SendLine("1/2-1/2 {Draw by 50 move rule}");
      break;
    case TurnNews::RepetitionDraw:
      SendLine("1/2-1/2 {Draw by repetition}");
      break;
    case TurnNews::EngineMates:
      SendLine(EngineHasWhite ? "1-0 {White mates}" : "0-1 {Black mates}");
      break;
    case TurnNews::Kibitz:
      SendLine("tellall " + text);
      break;
    case TurnNews::UserError:
      // Standard output carries protocol only: the interface shows this in its error window.
      SendLine("tellusererror " + text);
      break;
  }
}

}  // namespace korvel
