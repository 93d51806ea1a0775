// Game control and console: start-up, settings and logs; the command language; the game loop;
// the thinking output and status texts; the clock and time allocation.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "position/position.h"
#include "search/search.h"

namespace korvel {

// ---------------------------------------------------------------------------------------------
// Build variant. Both programs share every source; each program's main selects its variant,
// which decides the version text, whether the "GSEL=" key exists and the second build's depth
// rules of the search (Build, with the search).
void SelectBuild(BuildVariant variant);  // sets Build and VersionText
extern ShortText VersionText;

// ---------------------------------------------------------------------------------------------
// Start-up, settings file and logs.

// Settings read from "korvelinit.txt". Flags are 0 or 1; GSEL (the search's) is -1 (on) or 0.
extern ShortText SettingsDir;  // empty, or the fall-back folder holding the settings file
extern bool QuitAfterGame;
extern bool KibitzOn;
extern bool ConsoleLogOn;
// Set when the settings file was found but could not be opened or read to its end: the settings
// not read keep their defaults.
extern bool SettingsUnreadable;
// SettingsDir followed by the settings file's name.
ShortText SettingsFilePath();

// Runs the start-up steps up to the new game, in their fixed order. Stops the process with a
// message on standard error (and a non-zero code) when no settings file exists.
void StartUp();

// Sets SettingsDir from where the settings file lies, or stops the process.
void LocateSettingsFile();
// First pass: the table factor of the last valid "HASH=" line (a factor IsTableFactor takes),
// 8 without one. Start-up allocates the tables with it; TableSizeFactor then holds the size.
int ReadHashSetting();
// Second pass: QuitAfterGame, KibitzOn, ConsoleLogOn, in KorvelChess only GSEL, then the long keys
// BOOKFILE and MOVEOVERHEAD.
void ReadGameSettings();
// A settings value: optional sign and decimal digits, or "$" and hexadecimal digits, that fits in
// 32 bits. False (value untouched) for anything else.
bool ConvertSettingValue(const ShortText& text, std::int32_t& value);

// The console log "conlogbestand.txt": created with its two header lines when ConsoleLogOn is
// set (statusLine is the status text of the new game), appended to by LogLine, closed at the end.
// Every file error is swallowed.
void OpenConsoleLog(const ShortText& statusLine);
void LogLine(const ShortText& text);
void CloseConsoleLog();
// Rewrites the thinking log "logbestand.txt" from the thinking-line buffer (its count lines in
// order), each line without its trailing blanks. Every file error is swallowed.
void WriteThinkingLog(const ShortText* lines, int count);
// The console log's speed line after an engine move.
void LogSpeed();

// ---------------------------------------------------------------------------------------------
// Settings changed for a while. A run that sets settings of the game aside (a silent replay, a
// UCI search, the bench, a test-suite move) names them once to a KeptSettings, which takes their
// values and puts them back when it goes out of scope, on every way out:
//   const KeptSettings kept(KibitzOn, PonderEnabled);
template <typename... Settings>
class KeptSettings {
 public:
  explicit KeptSettings(Settings&... settings) : places_(settings...), values_(settings...) {}
  ~KeptSettings() { places_ = values_; }
  KeptSettings(const KeptSettings&) = delete;
  KeptSettings& operator=(const KeptSettings&) = delete;

 private:
  std::tuple<Settings&...> places_;
  std::tuple<Settings...> values_;
};

// ---------------------------------------------------------------------------------------------
// The console channel: every front end reads and writes through it, and the console log sees
// both directions.

// The line last read from standard input (at most InputLineLimit characters, without its line
// end), its words separated by single blanks: every run of blanks, tabs and CRs reads as one
// blank, and none is left at either end. A stop command that a search left here is acted on by
// the main loop without a new read.
constexpr std::size_t InputLineLength = 250;
// The longest line kept whole; the rest of a longer line is dropped. InputLineLength for the
// WinBoard dialogue; a front end whose lines carry a whole game (UCI "position") raises it.
extern std::size_t InputLineLimit;
// The characters of the last line read that did not fit (0 when it was read whole): a front end
// may refuse a cut line instead of acting on its first part.
extern std::size_t InputLineDropped;
extern ShortText InputLine;
extern bool OutputMuted;  // nothing is sent (force-mode replays, the bench)
// Standard input has ended or cannot be read; every later read gives "quit".
extern bool InputEnded;

// Every line the engine sends: cut to SentLineLimit characters, one line feed, flushed, and
// logged.
constexpr std::size_t SentLineLimit = 249;
void SendLine(const ShortText& text);
// True when InputLine holds a line. Reads a whole line when blocking, or when not blocking only
// if input is waiting; the end of input gives the line "quit".
bool PollInput(bool blocking);

// ---------------------------------------------------------------------------------------------
// Command language and dispatcher.

// The internal command to carry out: a move of the opponent (optionally with ";" and a forced
// reply) or a slash-command. Dispatch normalises it in place; PlayTurn reads and clears it.
extern ShortText CommandLine;

// Settings the commands change (their start-up values are set by the start-up module).
extern int MaxHorizon;      // deepest iteration depth, 1..50
extern bool TestMode;       // horizon below 50: fixed time per move, thinking log
extern bool PonderEnabled;  // think on the opponent's time

// Carries out CommandLine. A command that cannot be parsed changes nothing.
void Dispatch();

// Test-suite runner (the /V command): works through a file of test lines (EPD lines, position
// files, move sequences from the start position), lets the engine play one move on each exactly
// as in a game, and writes what its search thought into "TESTRESULTAAT_<name>.TXT" in the
// settings folder. Judging the moves is left to the reader of that file. The error flag is set
// for an empty name, a name that does not fit in a ShortText and any failing file operation;
// the run stops there.
void RunTestSuite(const ShortText& fileName, bool& error);

// ---------------------------------------------------------------------------------------------
// The bench: the positions of BenchPositions, each searched as an engine turn ("/R") from a new
// game to a fixed iteration depth, with the book, the clock, input and output off. The total
// node count is the search's signature.

constexpr int BenchPositionCount = 8;
extern const char* const BenchPositions[BenchPositionCount];
// The signature depends on the table size (collisions and replacements), so the bench always
// uses the same one: the shipped settings' HASH=8.
constexpr int BenchTableFactor = 8;
constexpr int BenchDefaultDepth = 9;

struct BenchReport {
  std::vector<std::uint64_t> Nodes;  // per position, in list order
  std::uint64_t TotalNodes = 0;
  // Processor time of the searches only (set-up and table clearing excluded): the machines the
  // bench runs on are shared, and the wall clock would measure the other programs too.
  double Seconds = 0;
  bool Ok = true;  // false when a position was refused by the reader
};

// Runs the bench list at the given depth with the rules of the build selected now; the settings
// it fixes are put back afterwards. The tables must be built (start-up steps) and the
// transposition table allocated with BenchTableFactor. order lists the positions to search
// (indices into BenchPositions); empty means all in order.
BenchReport RunBench(int depth, const std::vector<int>& order = {});
// The bench as a command ("KorvelChess bench", the bench tool): builds the tables the search
// needs (no settings file, books or console), searches the list with the given build's rules
// and sends the name, each position's nodes when asked, and the last two lines that testing
// frameworks read ("Nodes searched: N", "Nodes/second: M"). Returns the exit code.
int RunBenchCommand(BuildVariant variant, int depth, bool eachPosition);

// ---------------------------------------------------------------------------------------------
// Game loop: move entry, engine reply, game end.

// One move pair of the game: the opponent's move and the engine's reply with how it was found.
struct GameRecordEntry {
  Move opponentMove;  // NoMove when the engine moved first
  Move engineMove;    // NoMove when the engine had no legal move
  PieceCode opponentPiece;
  PieceCode enginePiece;
  std::int16_t depth;  // iteration depth the reply came from
  std::int32_t engineScore;
  double thinkTime;  // days; 0 while pondering
};

// The game record holds the first 1000 pairs (entries 1..1000); later pairs are played and
// counted but not stored.
constexpr int GameRecordSize = 1000;
extern GameRecordEntry GameRecord[GameRecordSize + 1];
extern int GameRecordCount;

extern int EngineMoveCount;  // engine moves of this game (time allocation)
extern int LastEngineScore;  // RootBest of the engine's previous move (resignation)

// The last four scores of searches at depth 5 or more, oldest first; from them UpdateStallCounter
// sets the search's StallCounter after each engine move.
extern int ScoreHistory[4];

// Pondering state, also read by the input polling.
extern bool Pondering;               // this search runs on the opponent's predicted move
extern bool ClockOn;                 // the engine's clock runs for this search
extern bool PonderMiss;              // the opponent played another move than predicted
extern ShortText PonderMoveCommand;  // predicted move as a command text, e.g. E7E5
extern ShortText PredictedMoveText;  // predicted move as MoveToText gives it, e.g. E7-E5

// Plays the opponent's move in CommandLine (or, for "/R", nothing) and the engine's reply,
// announces it and the end of the game, and ponders on the expected answer when allowed.
void PlayTurn();
void NewGame();
// The game's history holds only position, pushed as the engine's (side 0), with reversiblePlies
// on the fifty-move count and the ponder miss's saved copies cleared.
void StartHistoryAt(const Position& position, int reversiblePlies);

// Games from a set-up position. ReadPositionFile and ReadEpd read the text and start a new game
// from it with the engine as the side to move; a text that names no position, or a position the
// engine cannot play (CheckSetUpPosition), sets the error flag and leaves the game and
// EngineHasWhite as they were.
void ReadPositionFile(const ShortText& fileName, bool& error);
void ReadEpd(const ShortText& line, bool& error);
// The position the last game was set up from, in real orientation, so that the front end can
// restart that game in either orientation; LastSetUpActive turns false once a game starts from
// the start position.
extern SetUpRecord LastSetUp;
extern bool LastSetUpActive;
// Checks the position (stored orientation for engineHasWhite, the engine to move), records it as
// LastSetUp and starts the game from it; false, with nothing changed, when it cannot be played.
bool StartGameFromSetUp(Position position, bool engineHasWhite, int halfMoveClock, int moveNumber);
// The same for a record read from a text: the engine takes its side to move.
bool StartGameFromSetUp(const SetUpRecord& record);
// True when the current game began from LastSetUp in the orientation EngineHasWhite gives.
bool GameBeganFromSetUp();
// The new game under StartGameFromSetUp (stored orientation), LastSetUp already written.
void StartGameFromPosition(const Position& position, int halfMoveClock);
// A new game from LastSetUp with the engine on the given real side.
void RestartFromSetUp(bool engineHasWhite);
// Rebuilds the game from GameStartPosition with the first count pairs of the game record.
void ReplayGame(int count);
void TakeBack();
void UpdateStallCounter(int depth, Move move);

// ---------------------------------------------------------------------------------------------
// The seams. The front end that runs the program installs FrontEnd at start-up; the game calls
// nothing of a front end by name. An entry left empty does nothing.

// What a turn tells the interface; each front end says it in its own protocol.
enum class TurnNews : std::uint8_t {
  IllegalMove,    // text: the opponent's move as the engine read it
  EngineMove,     // move: the engine's move (the reply it expects is RootPV.Moves[2])
  EngineResigns,  // move: the move the engine has played on its game before it gave up
  Stalemate,
  FiftyMoveDraw,
  RepetitionDraw,
  EngineMates,
  Kibitz,     // text: the summary of the engine's thinking
  UserError,  // text: what went wrong in a command of the user's (a test run)
};

// What a score shown is: the exact result, or a bound from an iteration whose window failed (the
// best move scored above the window, or every move so far below it).
enum class ScoreBound : std::uint8_t { Exact, Lower, Upper };

// One report of the engine's thinking, as data: each front end shows it in its own protocol, and
// none works out again what it says.
struct ThinkingReport {
  int Depth = 0;  // the iteration
  // The score shown, the side to move's: 0 for a book move; while a new iteration has no best
  // move yet, the previous iteration's final score.
  int Score = 0;
  // The running iteration's own best as it stands (below -31999 before its first root move); the
  // WinBoard line puts its "+" by this one.
  int IterationScore = 0;
  ScoreBound Bound = ScoreBound::Exact;
  bool FromBook = false;   // the book chose the move (RootSource 1): the line is the book's
  bool StoredWin = false;  // a win stored in the table chose it (RootSource 3): Score is 31000
  int SelectiveDepth = 0;  // plies from the root to the deepest node of the iteration
  long double Days = 0;    // the thinking time, the pondering before a ponder hit included
  std::uint64_t Nodes = 0;
  PrincipalLine Line{};  // the root's principal line
  int MoveCount = 0;     // at most this many of its moves are shown (never more than PvLength)
  // 0 while the interface asks for one line; else the line's number, 1 for the main line.
  int LineNumber = 0;
};
// The thinking as it stands, with at most moveCount moves of the line.
ThinkingReport CurrentThinking(int moveCount);
// After the search: the thinking the move played rests on, with the whole line. A search stopped
// before the first root move of its last iteration rests on the depth before it (or, when that
// iteration repeated a depth whose window failed, on the failed result, a bound).
ThinkingReport FinalThinking();

struct FrontEndLinks {
  // While the engine thinks, at every poll of the search: read the lines that wait and act on
  // them (the stop flags, a time report, the opponent's move into CommandLine).
  void (*TakeInput)() = nullptr;
  // After a ponder search that ended by itself: wait for the next line and act on it.
  void (*WaitForInput)() = nullptr;
  // The engine's thinking, each time the search has a new best line, a ponder hit or a move
  // decided without deepening (the WinBoard front end installs SendThinking).
  void (*ReportThinking)(const ThinkingReport& report) = nullptr;
  void (*Announce)(TurnNews news, Move move, const ShortText& text) = nullptr;
  // True when a command that stops the engine's thinking ("quit", "new", "force", ...) waits in
  // the input; it stays there for the main loop, and the other waiting lines are dropped, as a
  // search drops them. The test runner ends before its next line then. Optional.
  bool (*StopCommandWaiting)() = nullptr;
};
extern FrontEndLinks FrontEnd;

// What the search does every 32768 nodes: the front end's input, the clock, the ponder hit or
// miss; true when the node must return at once.
bool PollPoint();
// Start-up: the game's routines into the search's SearchHooks.
void InstallGameLinks();

// ---------------------------------------------------------------------------------------------
// Search output and status texts.

// The summary of the engine's thinking for the "tellall" kibitz line; emptied before each search
// and rebuilt by every thinking line while KibitzOn is set.
extern ShortText KibitzText;
// Score and main line for the test runner, built by BuildPvLine.
extern ShortText MessageLine;
// The settings at a glance (" P+ E0 L12 O11 C0"), built by BuildStatusLine.
extern ShortText StatusLine;

// The thinking-line buffer of the thinking log and the test runner: line k (numbered from 1) is
// ThinkingLines[k - 1], ThinkingLineCount lines in all. NewGame empties it.
constexpr int ThinkingLineCapacity = 200;
constexpr std::size_t ThinkingLineWidth = 200;
extern ShortText ThinkingLines[ThinkingLineCapacity];
extern int ThinkingLineCount;

// Start-up: empties every text of the output (step 4) and reserves their room, so that building
// them during a search does not allocate.
void InitOutputTexts();
void ClearThinkingLines();

// Sends the thinking line of the report and rebuilds KibitzText.
void SendThinking(const ThinkingReport& report);
// The thinking line SendThinking sends for the report; rebuilds KibitzText.
void BuildThinkingLine(const ThinkingReport& report, ShortText& line);
// Appends a line to the buffer; movesSearchedBefore is 0 for the first root move of the depth.
void AddThinkingLine(int movesSearchedBefore);
// AddThinkingLine with the time shown given.
void StoreThinkingLine(int movesSearchedBefore, long double elapsedDays);
// Fills MessageLine with the score (when withScore) and at most moveCount moves of RootPV.
void BuildPvLine(int moveCount, bool withScore);
void BuildStatusLine();
// A time in days as hours:minutes:seconds ("0:00:05"); " --  --  --" when negative.
ShortText TimeText(long double days);

// ---------------------------------------------------------------------------------------------
// Clock and time allocation.

// Times are fractions of a day (1.0 = 24 hours) from the time of day of the platform.
extern long double ClockStart;        // time of day at which the current thinking started
extern long double TimeBase;          // time for the game, or for each control with MovesPerControl
extern long double TimeLeft;          // the engine's remaining time
extern long double Increment;         // added per move (0 with MovesPerControl)
extern std::int32_t MovesPerControl;  // 0: the rest of the game is one control
extern long double TargetTime;        // planned thinking time of the current move
extern long double MaxTime;           // hard limit of the current move
extern long double PonderTime;        // time spent pondering before the predicted move came
extern long double PonderCredit;      // half of PonderTime, counted in every time test
extern bool FixedTimeOn;              // test mode: FixedMoveTime per move
extern double FixedMoveTime;
extern std::int32_t Level;       // depth level
extern std::int32_t DepthLimit;  // from this depth on the time test is stricter
constexpr int SpeedFactor = 100;
// The move overhead in milliseconds: the margin the plan keeps below the remaining time for its
// target; the hard limit keeps 100 ms more. The default is the engine's own plan (1.1 s and
// 1.2 s); an interface that lags needs more, a fast control with a quick interface less.
constexpr std::int32_t DefaultMoveOverhead = 1100;
constexpr std::int32_t MaxMoveOverhead = 10000;
extern std::int32_t MoveOverhead;  // 0 .. MaxMoveOverhead; a setting, kept over new games
// The coming search keeps ClockStart: its clock started earlier (at "go", before the replay of
// the game). The search start clears it; so does every new protocol line.
extern bool ClockAlreadyStarted;

// Start-up: InitClock at step 3 (Increment, PonderCredit), SetClockDefaults at step 6 (TimeBase
// 12 hours, TimeLeft, FixedTimeOn with 120 seconds, MovesPerControl 0, Level and DepthLimit 6).
void InitClock();
void SetClockDefaults();

void StartClock();
// Time since StartClock; a clock that passed midnight still gives the small positive difference.
long double Elapsed();
long double ElapsedBetween(long double start, long double now);

// "level MOVES BASE INC": BASE in minutes or minutes:seconds, INC in seconds (fractions allowed).
void SetLevel(std::string_view moves, std::string_view base, std::string_view increment);
// "time N": the engine's remaining time in centiseconds.
void SetTimeLeft(std::string_view centiseconds);
// "st N": at most N seconds (fractions allowed) for every move, in place of the time control;
// "level" ends it. 0 when there is none. A text that is no positive number changes nothing.
extern long double MoveTimeLimit;
void SetMoveTime(std::string_view seconds);
// "sd N": the deepening stops after depth N (1 or more); 0 when there is no such cap. The
// interface's "new" lifts it. A text that is no positive integer changes nothing.
extern std::int32_t DepthCap;
void SetDepthCap(std::string_view depth);
// TargetTime, MaxTime and DepthLimit for the coming search.
void PlanMoveTime();
bool InOpening();
// The deepening loop runs another iteration only while both are true (DepthTest asked first);
// best is move 1 of the last iteration's line.
bool DepthTest(Move best);
bool TimeTest(Move best);
// Stops inside the search: each sets StopSearch and StopByTime and returns true when it stopped.
bool RootMoveTimeTest();  // after each root move (RootMovesSearched already counts it)
bool NodeTimeTest();      // every 32768 nodes; never during the first pass
// A limited strength's speed: waits while the search is ahead of its nodes a second (reading the
// input meanwhile), and stops it when the plan's target has come before the nodes caught up.
// True when it stopped the search. Never during the first pass.
bool HoldSpeed();

}  // namespace korvel
