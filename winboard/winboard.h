// WinBoard front end: the program's main loop, the protocol handshake, force mode and the
// protocol move notation; reading input while the engine thinks.
#pragma once

#include "game/game.h"

namespace korvel {

// Runs the whole program for the selected build: start-up, the main loop, and the end.
int RunProgram(BuildVariant variant);

// ---------------------------------------------------------------------------------------------
// Protocol adapter.

// The line last read from standard input (at most 250 characters, without its line end and
// trailing blanks). A stop command that a search left here is acted on by the main loop without
// a new read.
constexpr std::size_t InputLineLength = 250;
extern ShortText InputLine;

extern bool QuitRequested;
extern bool IgnoreFirstNew;  // the first "new" of an interface changes nothing
extern bool OutputMuted;     // set while force-mode moves are replayed

// Force mode: the engine plays neither side and collects the game's moves. ForceMoves holds the
// plies of the game from its start (the ones already played when force mode began, then the
// collected ones) as engine move texts (E2E4, E7E8D), entries 1..ForceCount.
constexpr int ForceMovesSize = 2000;
extern bool ForceMode;
extern int ForceCount;
extern ShortText ForceMoves[ForceMovesSize + 1];

// Why a search was stopped: by a command read during it, or by the clock (with StopSearch).
extern bool StopByInput;
extern bool StopByTime;
// Set by "?" together with the stop: the stopped search must send its move. Every other stop
// command leaves it clear and stays in InputLine for the main loop.
extern bool MoveNowRequested;
// Standard input has ended or cannot be read; every later read gives "quit".
extern bool InputEnded;

// Start-up: the front end's state (OutputMuted, ForceMode, ForceCount, InputLine), and the new
// game the position readers start.
void InitFrontEnd();
// Ignores SIGINT, clears QuitRequested, sets IgnoreFirstNew, then the handshake and the loop
// until "quit" or the end of input. Needs the whole start-up done (tables, settings, the new
// game, the console log opened); closing the log is left to the caller.
void RunMainLoop();
// Discards lines up to "protover", then sends the ten feature lines. False at the end of input.
bool Handshake();
// One protocol line through the command table, then Dispatch of the command it gave.
void HandleProtocolLine(const ShortText& line);

// A new game from a set-up position (stored orientation): what the position readers end with.
void StartGameFromPosition(const Position& position, int halfMoveClock);
// A new game from LastSetUp with the engine on the given real side.
void RestartFromSetUp(bool engineHasWhite);

// Every line the engine sends: cut to 249 characters, one line feed, flushed, and logged.
void SendLine(const ShortText& text);

// Move texts: e7e8Q on the protocol side, E7E8D inside the engine.
ShortText MoveToProtocolText(Move move);
ShortText ProtocolToMoveText(const ShortText& text);
// A normalised text that starts with a coordinate move gets "USERMOVE" put in front of it.
bool IsBareMove(ShortText& text);

// Force mode (line: a normalised line beginning with "USERMOVE").
void CollectForceMove(const ShortText& line);
// ForceMoves := the plies of the game as it stands (the game record's moves in order).
void LoadGamePlies();
// True when no move has been played since the game began and the engine's side is to move.
bool EngineToMove();
// A move that arrives while the engine's side is to move (after "setboard", or after a take-back
// to the start) is the other side's: the game restarts with the engine on the other side.
void SwitchSidesBeforeOpponentMove();
// The "go" command: the game is rebuilt from its start with every ply of ForceMoves (replayed
// silently), the engine takes the side to move and CommandLine holds what makes it move. A move
// the game cannot follow is reported with "tellusererror", and the engine then takes the side
// to move of the game before that move. The engine's clock for its move starts at "go".
void ReplayForceMoves();

// ---------------------------------------------------------------------------------------------
// Input polling and command peeking during the search.

// True when InputLine holds a line. Reads a whole line when blocking, or when not blocking only
// if input is waiting; the end of input gives the line "quit".
bool PollInput(bool blocking);
// Handles InputLine while the engine thinks: moves, time reports, "?" and the stop commands.
void PeekCommand();
// What the search does every 32768 nodes; true when the node must return at once.
bool PollPoint();
// The console log's speed line after an engine move.
void LogSpeed();

}  // namespace korvel
