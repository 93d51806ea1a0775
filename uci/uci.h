// UCI front end: the Universal Chess Interface beside the WinBoard one. The interface keeps the
// game and sends it whole before every search; the engine answers each "go" with exactly one
// "bestmove". It shares the game, the search and the output channel with the WinBoard front end
// and reaches neither into it nor it into this one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "search/search.h"

namespace korvel {

// The session after the first line "uci" (start-up done, console log open): the "uci" answer,
// then commands until "quit" or the end of input.
void RunUciSession();
// One command line of the session, between searches; the line last read when the console could
// not read it whole is refused.
void HandleUciLine(const ShortText& line);
extern bool UciQuitRequested;

// ---------------------------------------------------------------------------------------------
// Texts.

// The words of a line: any run of blanks, tabs or other control characters separates them.
std::vector<std::string_view> UciWords(std::string_view line);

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

// The interface's UCI_AnalyseMode: it analyses, and every "go" is an analysis search.
extern bool AnalyseModeOn;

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

// The plies of a game that the engine's game record holds (its pairs, one ply short). A longer
// game starts from a later position of it, so that its last plies fit.
constexpr int UciPlyLimit = 2 * GameRecordSize - 2;
// The longest input line: room for any game the seventy-five-move rule allows (under 18,000
// plies of at most six characters) after a FEN. A longer line is refused whole.
constexpr std::size_t UciInputLineLength = 131072;

// "position startpos|fen FEN [moves ...]": the game is set to it, keeping the plies that extend
// the game held. A FEN has 2, 4 or 6 fields (the castling and en-passant fields "-" and the
// counters "0 1" when left out). An illegal move or bad FEN is refused with an info string; the
// game is then the legal one before it (or stays as it was after a bad FEN).
void PositionCommand(const ShortText& line);
// "ucinewgame": what belongs to the old game goes (table, history, the game held).
void NewUciGame();
// The engine's own moves for the side to move of the held game, in real orientation.
int LegalMovesNow(Move (&moves)[PerftMoveListSize]);
// The board of the last "position" in real orientation, with what its FEN says beside it.
struct UciBoard {
  Position Board{};
  bool WhiteToMove = true;
  int HalfMoveClock = 0;
  int MoveNumber = 1;
};
UciBoard BoardNow();
// Hands the game to the engine for a search: CommandLine gets the interface's last move or "/R".
void PrepareEngineTurn();
// After PrepareEngineTurn: true when the game goes on from the last turn with only the
// interface's move new (opponentMove, real orientation); NoMove when there is none.
bool TurnFollowsLastTurn(Move& opponentMove);
// The position the engine searches (the held game's last, stored orientation).
Position BoardToSearch();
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

// ---------------------------------------------------------------------------------------------
// "info" lines.

// The start of a turn: whether it goes on from the last one, with the interface's move since
// (real orientation), which decides what a win taken from the table shows.
void StartTurnInfo(bool followsLastTurn, Move opponentMove);
// A report of the search as an "info" line: depth, seldepth, the score with its bound, nodes,
// speed, the table's use, time and the line, which ends where the game would end by rule (a
// third repetition, the fifty-move rule).
void SendThinkingInfo(const ThinkingReport& report);
// "info ... currmove ... currmovenumber ...": the root move being searched, once a second from
// the first second on.
void SendCurrentMove(long long millisecondsSinceGo);
// The last line before "bestmove": the report the move rests on; afterTurn when its first move
// has been played on the game.
void SendFinalInfo(const ThinkingReport& report, bool afterTurn);
// The last line without a legal move: mated, or stalemate.
void SendNoMoveInfo(bool mated);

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
  int Mate = 0;             // moves: the search ends once it has such a mate; 0: no limit
  bool Infinite = false;
  bool Ponder = false;
  static constexpr int SearchMovesSize = 256;
  ShortText SearchMoves[SearchMovesSize];
  int SearchMoveCount = 0;
};
// Reads the parameters after "go"; unknown words and malformed numbers are skipped.
GoParameters ParseGo(const ShortText& line);
// The time plan's inputs for the engine's side from the parameters: own clock, own increment,
// moves to the next control. Without clocks the plan gets a time no search reaches; with clocks
// but none of the engine's own, no time at all (the first pass answers).
void ApplyTimeControl(const GoParameters& go, bool engineWhite);
// An analysis: "go infinite", or any "go" while the interface analyses (UCI_AnalyseMode). It
// searches without the book and keeps deepening.
bool IsAnalysis(const GoParameters& go);
// The front end's links into the game while the engine thinks (FrontEnd).
void TakeUciInput();
void WaitForUciInput();
// The turn's news: the engine's move (also the one it played before it resigned) is kept for
// "bestmove"; the rest belongs to the WinBoard dialogue, as the interface adjudicates.
void HearTurnNews(TurnNews news, Move move, const ShortText& text);
// The search's report (an "info" line), and the end of a "go mate" search once it has its mate.
void ReportUciThinking(const ThinkingReport& report);
// Runs the search of "go" and sends its "bestmove".
void GoCommand(const ShortText& line);

// ---------------------------------------------------------------------------------------------
// Debug commands for the console and interface authors (uci_debug.cpp); none of them searches.

// "go perft N": the leaf count of each legal move of the position at depth N, then the total.
void GoPerftCommand(const ShortText& line);
// "d": the board as text, its FEN and its keys.
void ShowBoardCommand();
// "eval": the static evaluation of the position, field by field, as the root computes it.
void EvalCommand();
// "flip": the position with the colours swapped and the board mirrored; the moves are dropped.
void FlipCommand();

}  // namespace korvel
