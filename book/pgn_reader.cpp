// Standard PGN into the book builder's coordinate form: each game's tags as they stand, then its
// main line as "1.e2e4 e7e5 2.g1f3 ..." on one line, every move checked by the move generator.
#include <string>
#include <utility>

#include "book/book.h"

namespace korvel {

namespace {

// The cast matters where char is signed: the bytes of UTF-8 letters would be negative there and
// would count as blanks, which would split names.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsResult(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

std::string TrimmedStart(const std::string& line) {
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  return line.substr(first);
}

// The name and value of a tag pair such as [White "Kasparov, Garry"]; false for anything else.
bool ReadTag(const std::string& line, std::string& name, std::string& value) {
  if (line.empty() || line[0] != '[') return false;
  std::size_t end = 1;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '"') ++end;
  name = line.substr(1, end - 1);
  // The value runs from the first quote to the last, so quotes inside it are kept. With a single
  // quote close equals open, and the value is empty.
  const std::size_t open = line.find('"', end);
  const std::size_t close = line.rfind('"');
  value =
      (open != std::string::npos && close > open) ? line.substr(open + 1, close - open - 1) : "";
  return !name.empty();
}

}  // namespace

// The first tag of that name wins; a missing tag and one with an empty value both give an empty
// string.
std::string PgnGame::Tag(const std::string& name) const {
  for (const auto& [tagName, value] : Tags) {
    if (tagName == name) return value;
  }
  return std::string();
}

// The game sink may be empty and is tested before each use; the line sink is called untested, so
// it must be callable.
PgnConverter::PgnConverter(LineSink sink, GameSink gameSink)
    : sink_(std::move(sink)), gameSink_(std::move(gameSink)) {
  StartGame();
}

// Resets what belongs to one game. The game number and the problems run on through the whole
// input, and an open comment or variation is left to AddLine and Finish.
void PgnConverter::StartGame() {
  tags_.clear();
  white_.clear();
  black_.clear();
  setUp_ = false;
  position_ = StartPosition;
  whiteToMove_ = true;
  plies_ = 0;
  moveLine_.clear();
  result_.clear();
  stopped_ = false;
  begun_ = false;
  movesSeen_ = false;
  game_ = PgnGame{};
}

// Called for every tag and every token outside variations, but counts a game only once, until
// StartGame clears the flag.
void PgnConverter::Begin() {
  if (!begun_) ++gameNumber_;
  begun_ = true;
}

std::string PgnConverter::GameName() const {
  std::string name = "game " + std::to_string(gameNumber_);
  if (!white_.empty() || !black_.empty()) name += " (" + white_ + " - " + black_ + ")";
  return name;
}

void PgnConverter::AddLine(const std::string& text) {
  // Editors on Windows start a UTF-8 file with a byte-order mark.
  const std::string line = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
  const std::string trimmed = TrimmedStart(line);
  // A comment or variation left open would swallow every later game; a new game's first tag
  // closes it.
  if ((inComment_ || variationDepth_ > 0) && trimmed.rfind("[Event ", 0) == 0) {
    problems_.push_back(GameName() + ": a comment or variation is not closed");
    inComment_ = false;
    variationDepth_ = 0;
  }
  if (!inComment_ && variationDepth_ == 0) {
    std::string name, value;
    if (ReadTag(trimmed, name, value)) {
      // A tag after moves means the previous game ended without a result, so it is handed over
      // before this tag is stored.
      if (movesSeen_) FinishGame();
      Begin();
      tags_.push_back(line);
      if (gameSink_) game_.Tags.emplace_back(name, value);
      if (name == "White") white_ = value;
      if (name == "Black") black_ = value;
      if (name == "FEN" || (name == "SetUp" && value == "1")) setUp_ = true;
      return;
    }
    if (!line.empty() && line[0] == '%') return;  // an escape line for other programs
  }

  std::string token;
  for (char c : line) {
    if (inComment_) {
      if (c == '}') inComment_ = false;
      continue;
    }
    if (c == '{' || c == ';' || c == '(' || c == ')' || IsBlank(c)) {
      // The token is handled before the depth changes: in "e4(d4)" e4 still belongs to the main
      // line, while d4 is dropped because the depth is still 1.
      HandleToken(token);
      token.clear();
      if (c == ';') return;  // a comment to the end of the line
      if (c == '{') inComment_ = true;
      if (c == '(') ++variationDepth_;
      if (c == ')' && variationDepth_ > 0) --variationDepth_;
      continue;
    }
    token.push_back(c);
  }
  HandleToken(token);
}

void PgnConverter::HandleToken(std::string token) {
  if (token.empty() || variationDepth_ > 0) return;
  Begin();
  movesSeen_ = true;
  if (IsResult(token)) {
    result_ = token;
    FinishGame();
    return;
  }
  // Move numbers, "12." or "12...", also run together with the move ("1.e4").
  std::size_t digits = 0;
  while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
  // A bare number is skipped as a move number without its period. This return also keeps
  // token[digits] below within the token.
  if (digits == token.size()) return;
  if (digits > 0 && token[digits] == '.') {
    while (digits < token.size() && token[digits] == '.') ++digits;
    token.erase(0, digits);
    if (token.empty()) return;
  }
  // Annotation glyphs: "$1", or "!?" standing on its own.
  if (token[0] == '$' || token.find_first_not_of("!?") == std::string::npos) return;
  // Tokens after a stop are still read this far, so that the result is found and ends the game.
  if (stopped_ || setUp_) return;

  // Two plies make a move: after 4 plies White plays move 3, after 5 Black answers it.
  const int moveNumber = plies_ / 2 + 1;
  Move move;
  const SanStatus status = ResolveSan(position_, whiteToMove_, token, move);
  if (status != SanStatus::Found) {
    const char* why = status == SanStatus::Ambiguous ? "ambiguous"
                      : status == SanStatus::Illegal ? "not a legal move"
                                                     : "not a move";
    problems_.push_back(GameName() + ": move " + std::to_string(moveNumber) +
                        (whiteToMove_ ? ". " : "... ") + token + " is " + why +
                        "; the game's moves end before it");
    stopped_ = true;
    return;
  }
  Position after;
  PlayLegalMove(position_, move, whiteToMove_, after);
  position_ = after;
  if (gameSink_) game_.Moves.push_back(move);
  if (whiteToMove_) {
    if (plies_ > 0) moveLine_ += " ";
    moveLine_ += std::to_string(moveNumber) + ".";
  } else {
    moveLine_ += " ";
  }
  moveLine_ += CoordinateText(move);
  whiteToMove_ = !whiteToMove_;
  ++plies_;
}

// Hands over the tags, then the move line, then the game itself; BuildBook relies on this order,
// as its game handler reads the outcome its line handler set. A stopped game still gives the moves
// before the stop. If nothing has begun, nothing is sent.
void PgnConverter::FinishGame() {
  if (begun_) {
    if (setUp_) {
      problems_.push_back(GameName() +
                          ": starts from a set-up position; only games from the start are used");
    }
    for (const std::string& tag : tags_) sink_(tag);
    if (plies_ > 0 && !setUp_) sink_(moveLine_ + (result_.empty() ? "" : " " + result_));
    if (gameSink_) {
      game_.Number = gameNumber_;
      game_.Result = result_;
      game_.SetUp = setUp_;
      game_.Stopped = stopped_;
      gameSink_(game_);
    }
  }
  StartGame();
}

// Must follow the last AddLine: a final game without a result is handed over only here.
void PgnConverter::Finish() {
  if (inComment_ || variationDepth_ > 0) {
    problems_.push_back(GameName() + ": a comment or variation is not closed");
  }
  inComment_ = false;
  variationDepth_ = 0;
  FinishGame();
}

}  // namespace korvel
