// WinBoard front end: the program's main loop, the protocol handshake, force mode and the
// protocol move notation; reading input while the engine thinks.
#pragma once

#include <optional>

#include "game/game.h"

namespace korvel {

// Runs the whole program for the selected build: the command line, start-up, the front end, and
// the end. When the first input line is "uci" and the program entry gave a UCI session, that runs
// instead of the WinBoard main loop. Returns the process's exit code.
int RunProgram(BuildVariant variant, int argumentCount, const char* const* arguments,
               void (*uciSession)() = nullptr);
// The command line (after SelectBuild): nothing when the engine is to start as interfaces start
// it, without arguments; otherwise the exit code after "--help" or "--version" has been shown,
// or 2 after an error message on standard error for anything else. ("bench" is the program
// entry's.)
std::optional<int> HandleCommandLine(int argumentCount, const char* const* arguments);

// ---------------------------------------------------------------------------------------------
// Protocol adapter.

extern bool QuitRequested;
extern bool IgnoreFirstNew;  // the first "new" of an interface changes nothing

// Force mode: the engine plays neither side and collects the game's moves. ForceMoves holds the
// plies of the game from its start (the ones already played when force mode began, then the
// collected ones) as engine move texts (E2E4, E7E8D), entries 1..ForceCount.
constexpr int ForceMovesSize = 2000;
extern bool ForceMode;
extern int ForceCount;
extern ShortText ForceMoves[ForceMovesSize + 1];
// Every ply of the game in force mode, also those ForceMoves has no room for (past the game
// record or past the list). ForceMoves holds exactly the first ForceCount of them, so the game
// fits, and "go" replays it, when ForceCount == ForcePlies.
extern int ForcePlies;

// After start-up: the front end's state (ForceMode, ForceCount, the channel's OutputMuted and
// InputLine) and its links into the game (FrontEnd).
void InitFrontEnd();
// Ignores SIGINT, clears QuitRequested, sets IgnoreFirstNew, then the handshake and the loop
// until "quit" or the end of input. Needs the whole start-up done (tables, settings, the new
// game, the console log opened); closing the log is left to the caller.
void RunMainLoop();
// Discards lines up to "xboard" or "protover" and answers "protover" with the features. False at
// the end of input or on "quit".
bool Handshake();
// "protover N" (normalised), at any time: the interface speaks protocol 2 and gets the ten feature
// lines.
bool IsProtocolVersion(const ShortText& command);
void SendFeatures();
// One protocol line through the command table, then Dispatch of the command it gave.
void HandleProtocolLine(const ShortText& line);

// Move texts: e7e8Q on the protocol side, E7E8D inside the engine.
ShortText MoveToProtocolText(Move move);
ShortText ProtocolToMoveText(const ShortText& text);
// A normalised text that starts with a coordinate move gets "USERMOVE" put in front of it.
bool IsBareMove(ShortText& text);

// Force mode (line: a normalised line beginning with "USERMOVE"). A move that is illegal in the
// game, or out of turn, is answered "Illegal move" and left out.
void CollectForceMove(const ShortText& line);
// ForceMoves := the plies of the game as it stands (the game record's moves in order), and the
// real board of force mode starts from its position.
void LoadGamePlies();
// "undo" in force mode ("remove" is two): the game's last ply goes.
void TakeBackForceMove();
// True when no move has been played since the game began and the engine's side is to move.
bool EngineToMove();
// A move that arrives while the engine's side is to move (after "setboard", or after a take-back
// to the start) is the other side's: the game restarts with the engine on the other side.
void SwitchSidesBeforeOpponentMove();
// The "go" command: the game is rebuilt from its start with every ply of ForceMoves (replayed
// silently), the engine takes the side to move and CommandLine holds what makes it move. A move
// the game cannot follow (collected while the board was not known) is reported with
// "tellusererror", and the engine then takes the side to move of the game before that move. The
// engine's clock for its move starts at "go".
void ReplayForceMoves();

// The real board of force mode: the interface's game as it stands, which judges the collected
// moves and stands in for games that ForceMoves cannot hold. TrackGameFrom starts it at a
// position, the game's plies-th, and sets ForcePlies; TrackForceMove plays a collected ply on it,
// false (nothing played) when the move is illegal there; UntrackForceMove takes the last one
// back. Once taken back further than it keeps, the board is not known: it takes every move then.
void TrackGameFrom(const SetUpRecord& now, int plies);
bool TrackForceMove(const ShortText& text);
void UntrackForceMove();
// Starts the game from the board's position with the engine to move and leaves in CommandLine
// what makes the engine move. False, with nothing changed, when the position is not known or the
// game refuses it.
bool StartFromTrackedBoard();

// ---------------------------------------------------------------------------------------------
// Input polling and command peeking during the search.

// Handles InputLine while the engine thinks: moves, time reports, "?" and the stop commands.
void PeekCommand();
// FrontEnd.StopCommandWaiting: true when a stop command waits in the input; it stays in
// InputLine for the main loop. Waiting lines are read without blocking, the others dropped.
bool StopCommandWaiting();
// The front end's input links (FrontEnd.TakeInput, FrontEnd.WaitForInput): every line waiting
// (none during the first pass, whose lines wait for the first poll after it); one line, blocking.
void TakeWaitingCommands();
void WaitForCommand();
// FrontEnd.Announce: the turn's news as protocol lines.
void Announce(TurnNews news, Move move, const ShortText& text);

}  // namespace korvel
