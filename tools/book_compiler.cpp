// book_compiler: turns text books into the engine's binary book files.
//
//   book_compiler [--white FILE] [--black FILE] [--out DIR] [--skip-bad]
//   book_compiler --help
//
// A source line holds one game line from the start position as coordinate moves, either blank
// separated (e2e4 e7e5 g1f3) or run together as the PGN book builder writes them (e2e4e7e5g1f3);
// everything from a "\" on is a comment, so the builder's text books are read as they stand.
// A line "@" (section marker) or "#" (end mark) is passed through. Every game line must replay
// legally from the start position and hold at most 30 moves; promotions are to a queen (a
// trailing q is allowed). The white source becomes DIR/KorvelWhite.bk with the real squares, the
// black source DIR/KorvelBlack.bk in the mirrored numbering the engine uses when it has black.
// Nothing is written unless every source compiles; with --skip-bad a game line that cannot be
// stored (an illegal move written by hand, a line of more than 30 moves) is reported and left
// out instead.
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "platform/platform.h"
#include "position/position.h"

namespace korvel {

namespace {

using LineBytes = std::vector<std::uint8_t>;

struct CompiledBook {
  std::vector<LineBytes> Lines;
  int GameLines = 0;
};

// The square in the other orientation: ranks mirrored, files kept.
int MirrorSquare(int square) { return 10 * (11 - square / 10) + square % 10; }

int FindPiece(const Position& position, PieceCode code) {
  for (int square = 21; square <= 98; ++square) {
    if (position.Board[square] == code) return square;
  }
  return 0;
}

// Plays one move of the black-coded side if it is legal: pseudo-legal by the generator, not
// castling out of or through check, and not leaving the own king attacked.
bool PlayIfLegal(Position& position, int from, int to) {
  Move move{std::uint8_t(from), std::uint8_t(to), KindQuiet, 0};
  FindUserMove(position, move);
  if (move == NoMove) return false;
  if (move.Kind == KindCastle &&
      (IsAttacked(position, from, true) || IsAttacked(position, (from + to) / 2, true))) {
    return false;
  }
  Position after = position;
  MakeMove(move, after);
  const int king = FindPiece(after, BlackKing);
  if (king == 0 || IsAttacked(after, king, true)) return false;
  position = after;
  return true;
}

int ParseSquare(char file, char rank) {
  if (file >= 'A' && file <= 'H') file = char(file - 'A' + 'a');
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
  return 10 * (rank - '0' + 1) + (file - 'a' + 1);
}

struct TextMove {
  int From = 0;
  int To = 0;
  bool QueenAsked = false;
};

// Splits a move text into moves: blank-separated tokens, each a run of four-character moves or a
// single move with a promotion letter.
bool ParseMoves(const std::string& text, std::vector<TextMove>& moves, std::string& error) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ') ++end;
    const std::string token = text.substr(at, end - at);
    at = end;
    if (token.empty()) continue;
    std::size_t runLength = token.size();
    char promotion = 0;
    if (token.size() == 5) {
      promotion = token[4];
      runLength = 4;
    }
    if (runLength % 4 != 0) {
      error = "cannot read \"" + token + "\" as coordinate moves";
      return false;
    }
    for (std::size_t i = 0; i < runLength; i += 4) {
      TextMove move;
      move.From = ParseSquare(token[i], token[i + 1]);
      move.To = ParseSquare(token[i + 2], token[i + 3]);
      if (move.From == 0 || move.To == 0) {
        error = "cannot read \"" + token.substr(i, 4) + "\" as a move";
        return false;
      }
      moves.push_back(move);
    }
    if (promotion != 0) {
      if (std::strchr("qQdD", promotion) == nullptr) {
        error = "\"" + token + "\": only promotions to a queen can be stored";
        return false;
      }
      moves.back().QueenAsked = true;
    }
  }
  return true;
}

std::string MoveText(const TextMove& move) {
  std::string text;
  for (int square : {move.From, move.To}) {
    text.push_back(char('a' + square % 10 - 1));
    text.push_back(char('0' + square / 10 - 1));
  }
  return text;
}

// Replays the moves from the start position and appends their bytes in the book's orientation.
bool ReplayLine(const std::vector<TextMove>& moves, bool blackBook, LineBytes& bytes,
                std::string& error) {
  // The mover is kept black-coded: the start position reads the same both ways, and after each
  // move the position is turned round for the other side.
  Position position = StartPosition;
  bool whiteToMove = true;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const TextMove& move = moves[i];
    const int from = whiteToMove ? MirrorSquare(move.From) : move.From;
    const int to = whiteToMove ? MirrorSquare(move.To) : move.To;
    const bool pawnMoves = position.Board[from] == BlackPawn;
    if (!PlayIfLegal(position, from, to)) {
      error = "move " + std::to_string(i + 1) + " (" + MoveText(move) + ") is not legal here";
      return false;
    }
    if (move.QueenAsked && !(pawnMoves && to / 10 == 2)) {
      error = "move " + std::to_string(i + 1) + " (" + MoveText(move) + ") is no promotion";
      return false;
    }
    bytes.push_back(std::uint8_t(blackBook ? MirrorSquare(move.From) : move.From));
    bytes.push_back(std::uint8_t(blackBook ? MirrorSquare(move.To) : move.To));
    position = MirrorPosition(position);
    whiteToMove = !whiteToMove;
  }
  return true;
}

std::string StripComment(const std::string& line) {
  const std::size_t comment = line.find('\\');
  return comment == std::string::npos ? line : line.substr(0, comment);
}

// Compiles one text book; on failure the message names the file and line. With skipped given,
// a game line that cannot be stored is reported there and left out instead.
bool CompileBookSource(const std::string& path, bool blackBook, CompiledBook& book,
                       std::string& error, std::vector<std::string>* skipped = nullptr) {
  TextFileReader source;
  if (!source.Open(path)) {
    error = path + ": cannot open the file";
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (source.ReadLine(line)) {
    ++lineNumber;
    const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
    const std::string text = StripComment(line);
    const std::string compact = NormaliseText(text);
    if (compact.empty()) continue;
    LineBytes bytes;
    if (compact == "@" || compact == "#") {
      bytes.push_back(std::uint8_t(compact[0]));
    } else {
      std::vector<TextMove> moves;
      std::string problem;
      if (ParseMoves(text, moves, problem) && ReplayLine(moves, blackBook, bytes, problem) &&
          bytes.size() > std::size_t(BookLineBytes)) {
        problem = std::to_string(moves.size()) + " moves; a book line holds at most " +
                  std::to_string(BookLineBytes / 2);
      }
      if (!problem.empty()) {
        if (skipped == nullptr) {
          error = where + problem;
          return false;
        }
        skipped->push_back(where + problem);
        continue;
      }
      ++book.GameLines;
    }
    if (book.Lines.size() >= std::size_t(BookLineCount)) {
      error = where + "more than " + std::to_string(BookLineCount) +
              " lines, and a book holds no more (markers included): leave lines out, or build "
              "the book from the games with korvel-book, which keeps the most played";
      return false;
    }
    book.Lines.push_back(bytes);
  }
  return true;
}

constexpr const char* UsageLine =
    "usage: book_compiler [--white FILE] [--black FILE] [--out DIR] [--skip-bad]";

constexpr const char* UsageText[] = {
    "",
    "Turns text books into the engine's binary books KorvelWhite.bk and KorvelBlack.bk.",
    "A text book holds one game line per line, from the start position, in coordinate moves",
    "(e2e4 e7e5 g1f3, or run together: e2e4e7e5g1f3); everything from a \\ on is a comment.",
    "A line @ (from here on the counts of the moves decide) or # (end mark) is passed through.",
    "At most 30 moves a line and 8000 lines a book; promotions are to a queen.",
    "",
    "  --white FILE  the text book for games in which the engine has White",
    "  --black FILE  the text book for games in which the engine has Black",
    "  --out DIR     the folder the books are written to (default: the current folder)",
    "  --skip-bad    leave out, with its line number, a line that does not replay legally;",
    "                without it the first such line stops the compiler and nothing is written",
    "  --help        show this text",
    "",
    "Exit code 0 when the books were written, 1 when a source could not be read or compiled or",
    "a book could not be written, 2 for wrong arguments.",
};

[[maybe_unused]] int BookCompilerMain(int argumentCount, char** arguments) {
  for (int i = 1; i < argumentCount; ++i) {
    const std::string option = arguments[i];
    if (option == "--help" || option == "-h") {
      WriteOutputLine(UsageLine);
      for (const char* line : UsageText) WriteOutputLine(line);
      return 0;
    }
  }
  std::string sources[BookSideCount];
  std::string outputFolder = ".";
  bool skipBadLines = false;
  for (int i = 1; i < argumentCount; ++i) {
    const std::string option = arguments[i];
    if (option == "--skip-bad") {
      skipBadLines = true;
    } else if (i + 1 < argumentCount && option == "--white") {
      sources[0] = arguments[++i];
    } else if (i + 1 < argumentCount && option == "--black") {
      sources[1] = arguments[++i];
    } else if (i + 1 < argumentCount && option == "--out") {
      outputFolder = arguments[++i];
    } else {
      WriteErrorLine(UsageLine);
      WriteErrorLine("book_compiler --help tells more");
      return 2;
    }
  }
  if (sources[0].empty() && sources[1].empty()) {
    WriteErrorLine("book_compiler: give --white or --black (or both)");
    return 2;
  }

  InitBoardTables();
  CompiledBook books[BookSideCount];
  for (int side = 0; side < BookSideCount; ++side) {
    if (sources[side].empty()) continue;
    std::string error;
    std::vector<std::string> skipped;
    if (!CompileBookSource(sources[side], side == 1, books[side], error,
                           skipBadLines ? &skipped : nullptr)) {
      WriteErrorLine("book_compiler: " + error);
      return 1;
    }
    for (const std::string& message : skipped) WriteErrorLine("book_compiler: left out " + message);
  }
  if (!outputFolder.empty() && outputFolder.back() != '/' && outputFolder.back() != '\\') {
    outputFolder.push_back('/');
  }
  for (int side = 0; side < BookSideCount; ++side) {
    if (sources[side].empty()) continue;
    const std::string path = outputFolder + BookFileNames[side];
    if (!WriteBookFile(path, books[side].Lines)) {
      WriteErrorLine("book_compiler: cannot write " + path);
      return 1;
    }
    WriteOutputLine(path + ": " + std::to_string(books[side].Lines.size()) + " lines, " +
                    std::to_string(books[side].GameLines) + " game lines");
  }
  return 0;
}

}  // namespace

}  // namespace korvel

// The tests compile this file with KORVEL_BOOK_COMPILER_NO_MAIN to reach the routines above.
#ifndef KORVEL_BOOK_COMPILER_NO_MAIN
int main(int argumentCount, char** arguments) {
  return korvel::BookCompilerMain(argumentCount, arguments);
}
#endif
