// UCI front end: the Universal Chess Interface beside the WinBoard one. The interface keeps the
// game and sends it whole before every search; the engine answers each "go" with exactly one
// "bestmove". It shares the game, the search and the output channel with the WinBoard front end
// and reaches neither into it nor it into this one.
#pragma once

#include <cstdint>
#include <span>

#include "game/game.h"
#include "search/search.h"

namespace korvel {

// The session after the first line "uci" (start-up done, console log open): the "uci" answer,
// then commands until "quit" or the end of input.
void RunUciSession();
// One command line of the session, between searches.
void HandleUciLine(const ShortText& line);
extern bool UciQuitRequested;

// ---------------------------------------------------------------------------------------------
// Texts.

// A move of the real board (White white-coded) as UCI writes it: e2e4, e1g1, e7e8q.
ShortText RealMoveText(Move move);
// A move of the stored orientation (the engine's side white-coded) as UCI writes it.
ShortText StoredMoveText(Move move);
// A score of the side to move: "cp N", or "mate N" in moves (negative when it is mated).
ShortText UciScoreText(int score);

// ---------------------------------------------------------------------------------------------
// Options. Each option is one row of the engine's table (uci_options.cpp); its "option" line and
// "setoption" are both served from the row.

enum class UciOptionType : std::uint8_t { Spin, Check, Button, String };

// A value of an option: a spin's number, a check's state or a string's text (empty for
// "<empty>"). A button has none.
struct UciOptionValue {
  long long Number = 0;
  bool On = false;
  ShortText Text{};
};

struct UciOption {
  const char* Name = "";  // as the option line shows it; "setoption" may write it in any case
  UciOptionType Type = UciOptionType::Button;
  // A spin's range, shown on its line. "setoption" refuses a number outside it, or, with
  // ClampToRange, takes the nearer end.
  long long Min = 0;
  long long Max = 0;
  // An upper end known only when the program runs (such as the machine's threads); it takes the
  // place of Max when given.
  long long (*MaxNow)() = nullptr;
  bool ClampToRange = false;
  // The setting as it stands, which the option line shows as the default (none for a button).
  UciOptionValue (*Current)() = nullptr;
  // Takes a value that has been read for the type and fits the range; false when it refuses
  // (after an info string saying why). Empty: the value changes nothing.
  bool (*Set)(const UciOptionValue& value) = nullptr;
  // The option exists only while this is true (empty: always), such as one build's switch.
  bool (*Offered)() = nullptr;
};

// The "option" line of every option offered, in the table's order.
void SendOptionLines(std::span<const UciOption> options);
// "setoption name ID [value X]": false (with an info string) for an unknown option, a value that
// does not read for its type, one outside a strict range, or a refusal of the option's own.
bool SetOptionIn(std::span<const UciOption> options, const ShortText& line);
// The same for the engine's options.
void SendOptions();
bool SetOption(const ShortText& line);

// ---------------------------------------------------------------------------------------------
// The game: "position" and what the engine holds of it.

// The plies of a game that the parser accepts at most (the game record's pairs, one ply short),
// and the input line that holds them all after a FEN (at most 6 characters a ply).
constexpr int UciPlyLimit = 2 * GameRecordSize - 2;
constexpr std::size_t UciInputLineLength = 6 * UciPlyLimit + 256;

// "position startpos|fen FEN [moves ...]": the game is set to it, keeping the plies that extend
// the game held. An illegal move or bad FEN is refused with an info string; the game is then the
// legal one before it (or stays as it was after a bad FEN).
void PositionCommand(const ShortText& line);
// "ucinewgame": what belongs to the old game goes (table, history, the game held).
void NewUciGame();
// The engine's own moves for the side to move of the held game, in real orientation.
int LegalMovesNow(Move (&moves)[PerftMoveListSize]);
// Hands the game to the engine for a search: CommandLine gets the interface's last move or "/R".
void PrepareEngineTurn();
// After the turn: the engine's move (stored orientation), as the turn's news told it, joins the
// held game; NoMove when the turn did not end with a move of the engine's.
void RecordEngineTurn(Move engineMove);
// The engine's text of a real move, as an opponent's move or forced reply: E7E5, E7E8D.
ShortText EngineMoveText(Move realMove);
// The legal move (real orientation) of the wanted game's last position that the text names.
Move FindLegalMove(const ShortText& text);
// The reply to ponder on after the engine's best move (both stored orientation) in UCI text,
// or empty when it is not legal there.
ShortText PonderText(Move best, Move reply);
// The held game's plies in UCI text, for tests and the console log.
ShortText HeldGameText();

// ---------------------------------------------------------------------------------------------
// "go".

struct GoParameters {
  long long WhiteTime = -1;  // ms; -1 when not given
  long long BlackTime = -1;
  long long WhiteIncrement = 0;
  long long BlackIncrement = 0;
  int MovesToGo = 0;        // 0: sudden death
  long long MoveTime = -1;  // ms
  int Depth = 0;            // 0: no limit
  std::uint64_t Nodes = 0;  // 0: no limit
  bool Infinite = false;
  bool Ponder = false;
  static constexpr int SearchMovesSize = 256;
  ShortText SearchMoves[SearchMovesSize];
  int SearchMoveCount = 0;
};
// Reads the parameters after "go"; unknown words and malformed numbers are skipped.
GoParameters ParseGo(const ShortText& line);
// The time plan's inputs for the engine's side from the parameters: own clock, own increment,
// moves to the next control. Without a clock the plan gets a time no search reaches.
void ApplyTimeControl(const GoParameters& go, bool engineWhite);
// The front end's links into the game while the engine thinks (FrontEnd).
void TakeUciInput();
void WaitForUciInput();
// The turn's news: the engine's move (also the one it played before it resigned) is kept for
// "bestmove"; the rest belongs to the WinBoard dialogue, as the interface adjudicates.
void HearTurnNews(TurnNews news, Move move, const ShortText& text);
// The report as an "info" line: depth, score, nodes, speed, time and the line.
void ReportUciThinking(const ThinkingReport& report);
// Runs the search of "go" and sends its "bestmove".
void GoCommand(const ShortText& line);

}  // namespace korvel
