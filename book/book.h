// Opening book: the two binary book files and their lines in memory, the lookup of a book move
// for the game position, and the offline PGN tools that prepare text books from game collections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "position/position.h"

namespace korvel {

// ---------------------------------------------------------------------------------------------
// Book lines. Index 0 holds the book used while the engine has the real white pieces
// ("KorvelWhite.bk"), index 1 the one used while it has black ("KorvelBlack.bk"). Lines are
// numbered 1..8000; slot 0 is never filled. A line is "@" (section marker), "#" (end mark) or a
// game line: From and To byte pairs from the start position, in the stored orientation of its
// side. Only LoadBookFile writes them: it stores a book from slot 1 without gaps, so the first
// empty slot ends it, and it clears what its own earlier load stored.
constexpr int BookSideCount = 2;
constexpr int BookLineCount = 8000;
constexpr int BookLineBytes = 60;
constexpr std::uint8_t BookMarkerByte = '@';
constexpr std::uint8_t BookEndMarkByte = '#';

struct BookLine {
  std::uint8_t Length = 0;  // 0..60; 0 is an empty slot
  std::uint8_t Bytes[BookLineBytes] = {};
};

extern BookLine BookLines[BookSideCount][BookLineCount + 1];
extern bool BookOn;  // the search may consult the opening book

extern const char* const BookFileNames[BookSideCount];  // "KorvelWhite.bk", "KorvelBlack.bk"

// Fills BookLines[side] from the side's file in the given folder (the settings folder, with its
// trailing separator, or empty for the current directory). A missing or damaged file leaves the
// lines read so far. False when the file could not be opened (the side then has no book).
bool LoadBookFile(int side, const std::string& directory);
void LoadBooks(const std::string& directory);
// Writes a book file of the given lines (at most 8000, each of at most 60 bytes, "@" and "#" as
// one-byte lines); false when it could not be written whole.
bool WriteBookFile(const std::string& path, const std::vector<std::vector<std::uint8_t>>& lines);
// The number of stored lines of the side's book that are neither "@" nor "#" and do not read as
// a game: an odd number of bytes, or a move that is not legal where the line reaches it.
int UnreadableBookLines(int side);
// The number of stored lines (markers included) of the side's book.
int StoredBookLines(int side);

// ---------------------------------------------------------------------------------------------
// Lookup.
constexpr int BookHintCount = 21;
constexpr int BookCandidateMax = 20;

struct BookCandidate {
  Move CandidateMove;
  int Count = 0;
};
// Candidates numbered 1..Count (entry 0 unused).
struct BookCandidateList {
  BookCandidate Entries[BookCandidateMax + 1];
  int Count = 0;
};

// The book move for GamePosition, or NoMove: from the Polyglot book while one is set, otherwise
// from the engine's own books. gameRecordCount is the number of move pairs played;
// the side's book is chosen by EngineHasWhite. Only moves legal in GamePosition are candidates.
// bookHints[0] receives the choice and [1..] the other candidates; pureBook tells whether the move
// needs no confirming search. GamePosition is borrowed and restored.
Move BookLookup(int gameRecordCount, Move (&bookHints)[BookHintCount], bool& pureBook);

// Plays the first byteCount bytes of the line on GamePosition; false (GamePosition untouched)
// when a move starts on an empty square or a byte is no playing square.
bool ReplayBookLine(const BookLine& line, int byteCount);

// The position with its king squares written, which the legality test needs and which the start
// position and the positions played from it by moves other than king moves do not carry.
Position WithKingSquares(const Position& position);

// Descending order of count; a selection sort in which the first one met wins a tie.
void SortBookCandidates(BookCandidateList& candidates);

// ---------------------------------------------------------------------------------------------
// Polyglot books: the opening-book format that most interfaces and many engines read, a file of
// 16-byte big-endian entries (key, move, weight, learn) sorted by the key of the position. While
// one is set, the engine's book moves come from it and its own two books are not consulted.
constexpr int PolyglotKeyCount = 781;
extern const std::uint64_t PolyglotKeys[PolyglotKeyCount];  // the format's published table
extern ShortText PolyglotBookPath;  // the book in use; empty: the engine's own books

// Sets the Polyglot book; an empty path goes back to the engine's own books. A file that is not
// there, is empty, holds no whole number of entries or is not sorted by key is not used: the
// engine's own books stay, and message says why (for standard error, or an "info string").
// True when the book is in use or the path is empty.
bool SetPolyglotBook(const ShortText& path, ShortText& message);

// The key of a position in real orientation (White's men white-coded) with the real side to
// move: the pieces, the castling rights, the en-passant file when a pawn of the side to move
// stands beside the pawn that has just moved two squares, and the side.
std::uint64_t PolyglotKey(const Position& position, bool whiteToMove);

struct PolyglotEntry {
  std::uint64_t Key = 0;
  std::uint16_t Move = 0;  // to file, to rank, from file, from rank (3 bits each), promotion
  std::uint16_t Weight = 0;
};
constexpr int PolyglotEntryMax = 64;  // entries read for one position; a book rarely has 30
// The entries of the key, in file order, found by a binary search of the file: their number, or
// -1 when the file cannot be read.
int ReadPolyglotEntries(const std::string& path, std::uint64_t key,
                        PolyglotEntry (&entries)[PolyglotEntryMax]);

// The engine's move for a book move of GamePosition, in the engine's orientation, or NoMove
// when it is not one of the engine's legal moves there. Castling is written as the king taking
// its own rook (e1h1) and becomes the engine's castling move.
Move PolyglotMoveOfGame(std::uint16_t bookMove);

// The entry a roll in 0..(sum of the weights - 1) falls on: each weight is its entry's share.
int PickByWeight(const int* weights, int count, int roll);

// BookLookup from the Polyglot book: the choice at random in proportion to the weights among
// the legal moves of weight above 0, played without a confirming search; the other moves are
// the hints. NoMove when the book has none.
Move PolyglotBookLookup(Move (&bookHints)[BookHintCount], bool& pureBook);

// ---------------------------------------------------------------------------------------------
// PGN tools.

// Surnames, in capitals, each between "#" signs.
extern const char* const PlayerList;

// Copies every game of the input that contains the selection text (compared in capitals without
// blanks) to the output, the last game of the input included, each game whole. Returns the number
// of games written, or -1 when a file could not be opened, created or written (a missing input
// leaves the output untouched); gamesRead, when given, receives the number of games read.
int ExtractGames(const std::string& inputPath, const std::string& outputPath,
                 const ShortText& selection, int* gamesRead = nullptr);

// What a book builder did with a collection, told to the user on standard error: a builder
// that writes an empty book without a word leaves the user guessing.
struct BookBuildReport {
  int GamesRead = 0;
  int GamesUsed = 0;
  std::vector<std::pair<std::string, int>> Skipped;  // a reason and its games, first met first
  std::vector<std::string> Problems;  // the reader's messages, each naming a game and a move
  std::vector<std::string> Notes;     // anything else the user should know, such as lines cut
  int LinesWritten = 0;
  bool FileFailed = false;   // a file could not be opened, created or written
  std::string FileProblem;   // which, and what went wrong
  std::string EmptyBecause;  // why the games used gave no line, when a builder can tell

  void Skip(const std::string& reason);
  // The report, a line each, every line starting with the prefix. An empty book says why.
  std::vector<std::string> Lines(const std::string& prefix) const;
};

// Builds a sorted text book from the games of the input in which a listed player had the chosen
// colour and did not lose, cut after moveLimit moves (a negative limit counts as 1, one above 14
// as 14). The input is standard PGN (or PGN with coordinate moves), read through PgnConverter.
// The report, when given, receives the games read, used and left out, the reader's messages
// about games cut short and the lines written. Returns the number of book lines written, or -1
// when a file could not be opened, created or written. Needs the board tables.
int BuildBook(const std::string& inputPath, const std::string& outputPath, int moveLimit,
              bool whiteSide, BookBuildReport* report = nullptr);

// A book from a whole PGN collection, for users: the lines the engine's two books can hold,
// chosen from the games by the options. Each book keeps the moves of its colour (the engine's)
// that at least MinGames of the games chosen played in the same game position reached by the
// same moves, and the moves of the other side that led there, up to MaxPlies plies. The lookup
// counts lines, so the book holds a line twice where a move was played more than once: a move
// met once gives way to one met more often, as in a book of one line per game. When there are
// more lines than the book holds, the least played moves go first.
struct CollectionBookOptions {
  bool Build[BookSideCount] = {true, true};  // which of the two books
  std::vector<std::string> Players;  // any of these had the book's colour; empty: any player
  int MinElo = 0;                    // the book's colour rated at least this; 0: no rating asked
  bool SkipLosses = false;           // leave out the games the book's colour lost
  int MaxPlies = 20;                 // 1..30
  int MinGames = 2;                  // 1 or more
};
constexpr int CollectionMaxPlies = BookLineBytes / 2;

struct CollectionBook {
  std::vector<std::vector<std::uint8_t>> Lines;  // "@", the game lines, "#"; empty: no book
  BookBuildReport Report;
};

// Reads the PGN files into the books chosen. Problems receives the reader's messages about
// moves that could not be read (the games are used up to them). False when a file could not be
// read; the reports then say which. Needs the board tables.
bool BuildCollectionBooks(const std::vector<std::string>& pgnPaths,
                          const CollectionBookOptions& options,
                          CollectionBook (&books)[BookSideCount],
                          std::vector<std::string>& problems);
// Whether the player named in a tag is one the user asked for: every word of the name asked for
// is a word of the tag, in any order and ignoring case ("Carlsen" is "Carlsen, Magnus").
bool IsNamedPlayer(const std::string& tagValue, const std::string& asked);

// A move of a PGN move text resolved against the legal moves of the real side to move: SAN
// ("Nf3", "exd5", "Nbd7", "R1e2", "O-O-O" or "0-0-0", "e8=Q+", "e8Q", with any "+", "#", "!", "?"
// after it) or coordinates ("e2e4", "e7e8q", "e2-e4"). The position is kept in real orientation:
// the white-coded pieces are the real white ones. A promotion that names no piece is a queen's.
enum class SanStatus : std::uint8_t { Found, Illegal, Ambiguous, Unreadable };
SanStatus ResolveSan(const Position& position, bool whiteToMove, const std::string& text,
                     Move& move);
// "e2e4"; a promotion adds its piece in capitals ("e7e8Q", "e7e8N"), so that the builder drops
// the queen's letter and leaves out a game with an under-promotion, which a book cannot hold.
std::string CoordinateText(Move move);

// One game of a PGN collection as the converter below has read it.
struct PgnGame {
  int Number = 0;                                         // counted from 1 in the file
  std::vector<std::pair<std::string, std::string>> Tags;  // name and value, in file order
  std::vector<Move> Moves;  // the main line in real orientation, as far as it could be played
  std::string Result;       // the result that ends the move text, or empty
  bool SetUp = false;       // starts from a set-up position: no moves are read
  bool Stopped = false;     // a move could not be played: Moves end before it
  // The tag's value, or empty.
  std::string Tag(const std::string& name) const;
};

// Reads standard PGN a line at a time and hands on, for each game, its tag lines as they stand
// followed by its main line in coordinate form on one line ("1.e2e4 e7e5 2.g1f3 b8c6 ... 1-0"),
// then, when a game sink is given, the game as a record. Comments ("{...}", "; ..."),
// variations (nested), move numbers ("1.", "1..."), annotation glyphs ("$1", "!?") and escape
// lines ("%...") drop out. A move that is illegal, ambiguous or unreadable ends that game's main
// line before it, with a message naming the game and the move; a game set up from a FEN is left
// without its move line. Needs the board tables.
class PgnConverter {
 public:
  using LineSink = std::function<void(const std::string&)>;
  using GameSink = std::function<void(const PgnGame&)>;
  explicit PgnConverter(LineSink sink, GameSink gameSink = nullptr);
  void AddLine(const std::string& line);
  void Finish();  // hands on the last game
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  void StartGame();
  void Begin();
  void HandleToken(std::string token);
  void FinishGame();
  std::string GameName() const;

  LineSink sink_;
  GameSink gameSink_;
  std::vector<std::string> problems_;
  int gameNumber_ = 0;
  bool inComment_ = false;
  int variationDepth_ = 0;
  // The game being read.
  bool begun_ = false;      // a tag or a move of it has been read
  bool movesSeen_ = false;  // its move text has begun: the next tag starts a new game
  std::vector<std::string> tags_;
  PgnGame game_;  // filled only for a game sink
  std::string white_, black_, result_, moveLine_;
  bool setUp_ = false;
  Position position_{};
  bool whiteToMove_ = true;
  int plies_ = 0;
  bool stopped_ = false;  // a move could not be played: the rest of the main line is skipped
};

bool IsListedPlayer(const ShortText& normalisedTagLine);
ShortText StripTagChars(const ShortText& text);

// The folder of the PGN tools' fixed files: "c:\pgnextract\" on Windows, otherwise the folder
// "pgnextract" inside the settings folder.
std::string PgnToolsDirectory(const std::string& settingsDir);

// The console commands. /Z with its selection text: xx.txt to yy.txt in the PGN tools' folder.
// /MW and /MZ: xx2600u.txt to Wxxboek.txt or Zxxboek.txt, 14 moves. Names are looked up
// ignoring case on systems whose file names are case-sensitive. Each reports on standard error
// what it read and wrote.
int RunExtractGamesCommand(const std::string& settingsDir, const ShortText& selection);
int RunBuildBookCommand(const std::string& settingsDir, bool whiteSide);

}  // namespace korvel
