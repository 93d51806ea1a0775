// korvel-book: the engine's two opening books from a PGN game collection, in one step.
//
//   korvel-book [options] GAMES.pgn ...
//   korvel-book --help
//
// Reads standard PGN (SAN moves, comments, variations, any tags) and writes KorvelWhite.bk and
// KorvelBlack.bk, the books the engine reads next to its settings file. What it read, used, left
// out and wrote goes to standard error.
#include <algorithm>
#include <string>
#include <vector>

#include "book/book.h"
#include "platform/platform.h"
#include "position/position.h"

namespace korvel {

namespace {

// Turns the command line into build options, has BuildCollectionBooks read the named game files
// into one book per colour, then writes and reports the books asked for. Wrong arguments end the
// run through Usage before any game file is read. One side index, 0 for White and 1 for Black in
// options.Build, also selects the entry of books and BookFileNames, so the three must keep the
// same order. A single flag gathers the result of reading and of each chosen side into the exit
// code.
constexpr const char* ProgramName = "korvel-book";
constexpr const char* UsageLine = "usage: korvel-book [options] GAMES.pgn ...";

constexpr const char* UsageText[] = {
    "",
    "Builds the engine's opening books KorvelWhite.bk (played when the engine has White) and",
    "KorvelBlack.bk (when it has Black) from games in standard PGN. A book keeps the moves of",
    "its colour that were played in enough of the games, and the other side's moves that led",
    "to them; where a move was played more often, the engine prefers it to a move met once.",
    "When a collection gives more lines than a book holds (7998), the least played go.",
    "",
    "  --out DIR        the folder the books are written to (default: the current folder);",
    "                   put them next to korvelinit.txt",
    "  --colour C       white, black or both (default both): which books to write",
    "  --player NAME    only games in which NAME had the book's colour; every word of NAME",
    "                   must be a word of the player's tag, ignoring case (\"Carlsen\" finds",
    "                   \"Carlsen, Magnus\"); give it again for more players",
    "  --min-elo N      only games in which the book's colour was rated N or more",
    "  --no-losses      leave out the games that the book's colour lost",
    "  --depth PLIES    how far a line goes from the start, 1 to 30 plies (default 20)",
    "  --min-games N    keep a move of the book's colour only when at least N of the games",
    "                   chosen played it in that position (default 2); the engine plays a",
    "                   move of a single game neither alone nor beside a move played more often",
    "  --help           show this text",
    "",
    "Exit code 0 when the books were written, 1 when a file could not be read or written or a",
    "book came out empty (nothing is written then), 2 for wrong arguments.",
};

// Accepts low and high themselves and writes value only on success, so a refused text leaves the
// option at its default. The empty text is tested separately, so it is refused whatever
// TextToNumber reports for it.
bool ReadCount(const std::string& text, int low, int high, int& value) {
  bool error = false;
  const int number = TextToNumber(text, error);
  if (error || text.empty() || number < low || number > high) return false;
  value = number;
  return true;
}

// Returns the exit code for wrong arguments, so that a caller can report and leave in one return
// statement.
int Usage(const std::string& problem) {
  WriteErrorLine(std::string(ProgramName) + ": " + problem);
  WriteErrorLine(UsageLine);
  WriteErrorLine("korvel-book --help tells more");
  return 2;
}

// Without the main below, nothing in this file calls this routine, hence maybe_unused.
[[maybe_unused]] int KorvelBookMain(int argumentCount, char** arguments) {
  CollectionBookOptions options;
  std::vector<std::string> inputs;
  std::string outputFolder = ".";
  const std::vector<std::string> valued = {"--out",     "--colour", "--color",    "--player",
                                           "--min-elo", "--depth",  "--min-games"};
  // Arguments take effect from left to right: --help ends the run at once, but a wrong argument
  // before it has already returned 2. A value is taken as it stands, so "--out --help" names a
  // folder.
  for (int i = 1; i < argumentCount; ++i) {
    const std::string option = arguments[i];
    if (option == "--help" || option == "-h") {
      WriteOutputLine(UsageLine);
      for (const char* line : UsageText) WriteOutputLine(line);
      return 0;
    }
    // This check lets the branches below read arguments[++i] without a bounds test. A new option
    // that takes a value must be added to valued too, or it could read past the last argument.
    if (std::find(valued.begin(), valued.end(), option) != valued.end() && i + 1 >= argumentCount) {
      return Usage(option + " needs a value");
    }
    if (option == "--no-losses") {
      options.SkipLosses = true;
    } else if (option == "--out") {
      outputFolder = arguments[++i];
    } else if (option == "--colour" || option == "--color") {
      const std::string colour = arguments[++i];
      if (colour != "white" && colour != "black" && colour != "both") {
        return Usage("--colour is white, black or both, not \"" + colour + "\"");
      }
      // "white" gives true and false, "black" false and true, "both" true twice. A repeated
      // --colour replaces the earlier choice, while repeated --player names add up.
      options.Build[0] = colour != "black";
      options.Build[1] = colour != "white";
    } else if (option == "--player") {
      options.Players.push_back(arguments[++i]);
    } else if (option == "--min-elo") {
      if (!ReadCount(arguments[++i], 1, 9999, options.MinElo)) {
        return Usage("--min-elo takes a rating from 1 to 9999");
      }
    } else if (option == "--depth") {
      // The limit comes from CollectionMaxPlies, but the 30 in the message and in UsageText is
      // typed out and has to follow it.
      if (!ReadCount(arguments[++i], 1, CollectionMaxPlies, options.MaxPlies)) {
        return Usage("--depth takes a number of plies from 1 to 30");
      }
    } else if (option == "--min-games") {
      if (!ReadCount(arguments[++i], 1, 1000000, options.MinGames)) {
        return Usage("--min-games takes a number of games from 1 up");
      }
    } else if (option.rfind("-", 0) == 0 && option.size() > 1) {
      // A lone "-" is not taken for an option and goes to the inputs as a file name.
      return Usage("unknown option " + option);
    } else {
      inputs.push_back(option);
    }
  }
  if (inputs.empty()) return Usage("name at least one PGN file");

  InitBoardTables();
  CollectionBook books[BookSideCount];
  std::vector<std::string> problems;
  const bool read = BuildCollectionBooks(inputs, options, books, problems);
  const std::string prefix = std::string(ProgramName) + ": ";
  for (const std::string& problem : problems) WriteErrorLine(prefix + problem);

  // The file name is appended directly, so "books" must become "books/". An empty folder stays
  // empty, which leaves a bare file name in the current folder.
  if (!outputFolder.empty() && outputFolder.back() != '/' && outputFolder.back() != '\\') {
    outputFolder.push_back('/');
  }
  // Starts from the read result and can only drop to false, so one failed side is not hidden by a
  // later good one.
  bool allWritten = read;
  for (int side = 0; side < BookSideCount; ++side) {
    if (!options.Build[side]) continue;
    CollectionBook& book = books[side];
    const std::string path = outputFolder + BookFileNames[side];
    // The tests before WriteBookFile keep it from being called after a failed read or for an empty
    // book, so a file already at that path is not touched then.
    if (read && !book.Lines.empty() && !WriteBookFile(path, book.Lines)) {
      book.Report.FileFailed = true;
      book.Report.FileProblem = "cannot write " + path;
    }
    if (book.Lines.empty() || book.Report.FileFailed) allWritten = false;
    // The report's lines are fetched after the write attempt, so that a write failure recorded
    // above is already in the report.
    for (const std::string& line : book.Report.Lines(prefix + path + ": ")) WriteErrorLine(line);
  }
  return allWritten ? 0 : 1;
}

}  // namespace

}  // namespace korvel

// The tests compile this file with KORVEL_BOOK_TOOL_NO_MAIN to reach the routines above.
#ifndef KORVEL_BOOK_TOOL_NO_MAIN
int main(int argumentCount, char** arguments) {
  return korvel::KorvelBookMain(argumentCount, arguments);
}
#endif
