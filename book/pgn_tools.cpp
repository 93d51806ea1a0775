// The offline PGN tools: selecting games from a collection, and building a sorted text book from
// the opening moves of games won or drawn by listed players. Both close their files on every
// path, also after a failure.
#include <string>
#include <vector>

#include "book/book.h"
#include "platform/platform.h"

namespace korvel {

const char* const PlayerList =
    "#CARLSEN#KASPAROV#KRAMNIK#ANAND#CARUANA#KARPOV#TOPALOV#ARONIAN#FISCHER#";

namespace {

// Games are copied whole: exporters write a game's moves on one long line, or a comment after
// every move on lines of their own. The bound only keeps a damaged file from filling memory.
constexpr std::size_t GameBufferLines = 20000;
constexpr std::size_t BookBuilderLines = 6000;
constexpr std::size_t BookBuilderLineMax = 250;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Characters first..first+count-1, counted from 1, as far as the text reaches.
std::string Characters(const std::string& text, std::size_t first, std::size_t count) {
  if (first < 1 || first > text.size()) return std::string();
  return text.substr(first - 1, count);
}

// Writes the buffered game when any of its lines holds the selection text; empties the buffer.
bool FlushGame(std::vector<std::string>& buffer, const ShortText& selection, TextFileWriter& output,
               int& gamesWritten) {
  bool selected = false;
  for (const std::string& line : buffer) {
    if (Contains(NormaliseText(line), selection)) {
      selected = true;
      break;
    }
  }
  bool written = true;
  if (selected) {
    for (const std::string& line : buffer) written = output.WriteLine(line) && written;
    ++gamesWritten;
  }
  buffer.clear();
  return written;
}

void BufferGameLine(std::vector<std::string>& buffer, const std::string& line) {
  if (buffer.size() < GameBufferLines) buffer.push_back(line);
}

// Keeps the lines sorted by byte order; equal lines stay in arrival order.
void InsertBookLine(std::vector<std::string>& lines, const std::string& line) {
  if (lines.size() >= BookBuilderLines) return;
  lines.push_back(line);
  for (std::size_t i = lines.size() - 1; i > 0 && lines[i - 1] > lines[i]; --i) {
    lines[i - 1].swap(lines[i]);
  }
}

// Why a main line gives no book line.
enum class CandidateProblem { None, TooShort, UnderPromotion };

// The opening moves of a main line in coordinate form, cut before move moveLimit + 1, as a string
// of file letters and rank digits; empty when the game is too short, or when an under-promotion
// (written with its piece's capital) lies among them, as a book line stores queens only.
std::string MoveTextCandidate(const std::string& raw, int moveLimit, CandidateProblem& problem) {
  problem = CandidateProblem::TooShort;
  const std::size_t cut = raw.find(std::to_string(moveLimit + 1));
  if (cut == std::string::npos) return std::string();
  problem = CandidateProblem::UnderPromotion;
  std::string moves = raw.substr(0, cut);
  if (moves.find_first_of("NRB{") != std::string::npos) return std::string();
  problem = CandidateProblem::None;
  std::string withoutQueens;
  for (char c : moves) {
    if (c != 'Q') withoutQueens.push_back(c);
  }
  moves = withoutQueens;
  for (int k = 1; k <= moveLimit; ++k) {
    const std::string number = std::to_string(k) + ".";
    const std::size_t at = moves.find(number);
    if (at != std::string::npos) moves.erase(at, number.size());
  }
  std::string candidate;
  for (char c : moves) {
    if ((c >= 'a' && c <= 'h') || (c >= '1' && c <= '8')) candidate.push_back(c);
  }
  return candidate;
}

}  // namespace

ShortText StripTagChars(const ShortText& text) {
  ShortText stripped;
  for (char c : text) {
    if (c != '"' && c != '[' && c != ']') stripped.push_back(c);
  }
  return stripped;
}

bool IsListedPlayer(const ShortText& normalisedTagLine) {
  const std::size_t open = normalisedTagLine.find('"');
  if (open == std::string::npos) return false;
  const std::size_t close = normalisedTagLine.find_first_of("\",", open + 1);
  if (close == std::string::npos || close == open + 1) return false;
  const std::string name = normalisedTagLine.substr(open + 1, close - open - 1);
  return Contains(PlayerList, "#" + name + "#");
}

int ExtractGames(const std::string& inputPath, const std::string& outputPath,
                 const ShortText& selection, int* gamesRead) {
  const ShortText wanted = NormaliseText(selection);
  TextFileReader input;
  if (!input.Open(inputPath)) return -1;
  TextFileWriter output;
  if (!output.Create(outputPath)) return -1;  // the reader closes itself on return

  std::vector<std::string> buffer;
  int gamesWritten = 0;
  int games = 0;
  bool written = true;
  std::string line;
  while (written && input.ReadLine(line)) {
    const bool gameStarts = Contains(NormaliseText(line), "[EVENT");
    if (gameStarts) ++games;
    if (gameStarts && !buffer.empty()) written = FlushGame(buffer, wanted, output, gamesWritten);
    BufferGameLine(buffer, line);
  }
  // The last game has no following "[Event" line to flush it.
  if (written && !buffer.empty()) written = FlushGame(buffer, wanted, output, gamesWritten);
  if (gamesRead != nullptr) *gamesRead = games;
  input.Close();
  output.Close();
  return written ? gamesWritten : -1;
}

int BuildBook(const std::string& inputPath, const std::string& outputPath, int moveLimit,
              bool whiteSide, BookBuildReport* report) {
  BookBuildReport ownReport;
  BookBuildReport& told = report != nullptr ? *report : ownReport;
  // 1. The number of moves a line keeps, 1 to 14.
  if (moveLimit < 0) moveLimit = 1;
  if (moveLimit > 14) moveLimit = 14;
  std::vector<std::string> bookLines;
  bookLines.reserve(BookBuilderLines);
  bool playerMatched = false;
  std::string site, result, player;

  // 2. Both files open, or nothing is built.
  TextFileReader input;
  if (!input.Open(inputPath)) {
    told.FileFailed = true;
    told.FileProblem = "cannot open " + inputPath + ": no book is built";
    return -1;
  }
  TextFileWriter output;
  if (!output.Create(outputPath)) {
    told.FileFailed = true;
    told.FileProblem = "cannot create " + outputPath;
    return -1;
  }

  // 3. The tags of each game, then its main line, which the converter hands over in coordinate
  // form on one line. What became of the game is settled at its main line; a game without one
  // gave no moves.
  const char* const playerTag = whiteSide ? "[WHITE\"" : "[BLACK\"";
  const std::string colour = whiteSide ? "White" : "Black";
  const std::string shorter = "shorter than " + std::to_string(moveLimit + 1) + " moves";
  std::string outcome;  // why the game was left out, "used", or empty while undecided
  int linesOver = 0;
  const auto handleLine = [&](const std::string& raw) {
    const std::string line = NormaliseText(raw);
    if (line.empty()) return;
    std::string candidate;
    if (line[0] == '[') {
      if (StartsWith(line, "[SITE")) {
        playerMatched = false;
        site = StripTagChars(Characters(line, 7, 50));
        result.clear();
        player.clear();
      } else if (StartsWith(line, "[RESULT")) {
        result = StripTagChars(Characters(line, 8, 10));
      } else if (StartsWith(line, playerTag) && IsListedPlayer(line)) {
        playerMatched = true;
        player = StripTagChars(Characters(line, 7, 40));
      }
    } else if (line[0] == '1' && line.size() >= 2 && line[1] == '.') {
      if (!playerMatched) {
        outcome = "no listed player had " + colour;
        return;
      }
      CandidateProblem problem = CandidateProblem::None;
      candidate = MoveTextCandidate(raw, moveLimit, problem);
      if (problem == CandidateProblem::TooShort) outcome = shorter;
      if (problem == CandidateProblem::UnderPromotion) {
        outcome = "an under-promotion among the first moves (a book promotes to queens only)";
      }
    }
    if (candidate.empty()) return;

    // 4. No fast or exhibition games, and no losses of the listed player.
    if (Contains(site, "BLITZ") || Contains(site, "BLIND") || Contains(site, "SIMUL")) {
      outcome = "a blitz, blindfold or simultaneous game";
      return;
    }
    const bool kept =
        Contains(result, "1/2") || (whiteSide ? Contains(result, "1-0") : Contains(result, "0-1"));
    if (!kept) {
      outcome = "lost by the listed player, or without a result";
      return;
    }

    // 5. The line with its source, sorted into the lines kept.
    std::string bookLine = candidate + "\\" + player + " " + result + " " + site;
    if (bookLine.size() > BookBuilderLineMax) bookLine.resize(BookBuilderLineMax);
    outcome = "used";
    if (bookLines.size() >= BookBuilderLines) ++linesOver;
    InsertBookLine(bookLines, bookLine);
  };
  const auto handleGame = [&](const PgnGame& game) {
    ++told.GamesRead;
    if (outcome.empty()) {
      if (game.SetUp) {
        outcome = "set up from a position (only games from the start are used)";
      } else if (game.Stopped && game.Moves.empty()) {
        outcome = "a move that could not be read (named below)";
      } else {
        outcome = "no moves";
      }
    } else if (outcome == shorter && game.Stopped) {
      outcome = "a move that could not be read before move " + std::to_string(moveLimit + 1) +
                " (named below)";
    }
    if (outcome == "used") {
      ++told.GamesUsed;
    } else {
      told.Skip(outcome);
    }
    outcome.clear();
  };
  // Lines are read whole: exporters may write a game's move text on a single long line.
  PgnConverter converter(handleLine, handleGame);
  std::string raw;
  while (input.ReadLine(raw)) converter.AddLine(raw);
  converter.Finish();
  told.Problems.insert(told.Problems.end(), converter.Problems().begin(),
                       converter.Problems().end());
  if (linesOver > 0) {
    told.Notes.push_back(std::to_string(linesOver) + " more lines did not fit: the builder keeps " +
                         "the first " + std::to_string(BookBuilderLines) + " games it uses");
  }

  // 6. The heading lines, then the lines.
  bool written =
      output.WriteLine(std::string(whiteSide ? "\\ Wit" : "\\ Zwart") + "  Spelers: " + PlayerList);
  written = written && output.WriteLine("\\ " + std::to_string(bookLines.size()) + "  varianten");
  for (std::size_t i = 0; written && i < bookLines.size(); ++i) {
    written = output.WriteLine(bookLines[i]);
  }

  // 7. Close both; the number of lines written, or -1 when a write failed.
  input.Close();
  output.Close();
  if (!written) {
    told.FileFailed = true;
    told.FileProblem = "cannot write " + outputPath;
    return -1;
  }
  told.LinesWritten = int(bookLines.size());
  return told.LinesWritten;
}

std::string PgnToolsDirectory(const std::string& settingsDir) {
#ifdef _WIN32
  (void)settingsDir;
  return "c:\\pgnextract\\";
#else
  return settingsDir + "pgnextract/";
#endif
}

// Standard output carries protocol only; a person at the console still sees standard error.
int RunExtractGamesCommand(const std::string& settingsDir, const ShortText& selection) {
  const std::string folder = PgnToolsDirectory(settingsDir);
  const std::string input = FindFileIgnoringCase(folder + "xx.txt");
  const std::string output = FindFileIgnoringCase(folder + "yy.txt");
  int gamesRead = 0;
  const int written = ExtractGames(input, output, selection, &gamesRead);
  if (written < 0) {
    WriteErrorLine("yy.txt: cannot read " + input + " or write " + output);
  } else {
    WriteErrorLine("yy.txt: " + std::to_string(written) + " of " + std::to_string(gamesRead) +
                   " games of " + input + " hold \"" + NormaliseText(selection) + "\"");
  }
  return written;
}

int RunBuildBookCommand(const std::string& settingsDir, bool whiteSide) {
  const std::string folder = PgnToolsDirectory(settingsDir);
  const std::string output = std::string(whiteSide ? "W" : "Z") + "xxboek.txt";
  BookBuildReport report;
  const int lines = BuildBook(FindFileIgnoringCase(folder + "xx2600u.txt"),
                              FindFileIgnoringCase(folder + output), 14, whiteSide, &report);
  for (const std::string& line : report.Lines(output + ": ")) WriteErrorLine(line);
  return lines;
}

}  // namespace korvel
