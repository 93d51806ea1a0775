// Protocol sessions with a built engine through real pipes, and a referee that follows the game
// on its own board, so that every move the engine sends can be checked for legality.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "position/position.h"
#include "tests/support/engine_process.h"
#include "winboard/winboard.h"

namespace korvel {

using namespace std::chrono_literals;

// The game as the interface sees it: the real board (white-coded = White) and the side to move.
class Referee {
 public:
  Referee() { Reset(); }

  static void InitTables() {
    static bool done = false;
    if (done) return;
    InitBoardTables();
    InitHashKeys();
    EngineHasWhite = true;
    done = true;
  }

  void Reset() { SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"); }
  bool SetUp(const std::string& fen) {
    InitTables();
    return ReadPerftFen(fen, false, board_, whiteToMove_);
  }
  bool WhiteToMove() const { return whiteToMove_; }
  const Position& Board() const { return board_; }
  bool InCheck() const {
    return whiteToMove_ ? IsAttacked(board_, board_.KingWhite, false)
                        : IsAttacked(board_, board_.KingBlack, true);
  }

  // The legal moves of the side to move in protocol notation (e2e4, e7e8Q).
  std::vector<std::string> LegalMoves() const {
    std::vector<std::string> texts;
    for (const auto& [text, after] : Successors()) texts.push_back(text);
    return texts;
  }
  bool IsLegal(const std::string& text) const { return Find(text).has_value(); }
  // Plays the move when it is legal; false otherwise.
  bool Play(const std::string& text) {
    std::optional<Position> after = Find(text);
    if (!after) return false;
    board_ = *after;
    whiteToMove_ = !whiteToMove_;
    return true;
  }

 private:
  std::vector<std::pair<std::string, Position>> Successors() const {
    EngineHasWhite = true;
    Move moves[PerftMoveListSize];
    const int count = whiteToMove_ ? CollectWhiteCodedByMirror(board_, moves)
                                   : CollectOpponentMoves(board_, moves);
    std::vector<std::pair<std::string, Position>> result;
    for (int i = 0; i < count; ++i) {
      Position after;
      if (PlayLegalMove(board_, moves[i], whiteToMove_, after)) {
        result.emplace_back(MoveToProtocolText(moves[i]), after);
      }
    }
    return result;
  }
  std::optional<Position> Find(const std::string& text) const {
    for (const auto& [legal, after] : Successors()) {
      if (legal == text) return after;
    }
    return std::nullopt;
  }

  Position board_{};
  bool whiteToMove_ = true;
};

// Lines the engine may send: protocol lines and nothing else.
inline bool IsProtocolLine(const std::string& line) {
  static const char* prefixes[] = {"feature ", "move ", "Illegal move: ", "tellusererror ",
                                   "tellall ", "1-0 {", "0-1 {",          "1/2-1/2 {"};
  for (const char* prefix : prefixes) {
    if (line.rfind(prefix, 0) == 0) return true;
  }
  // Thinking lines: depth, score, time and nodes, then the moves.
  return !line.empty() && line[0] >= '1' && line[0] <= '9';
}

// Thinking lines start with the depth; result claims ("1-0 {...}", "1/2-1/2 {...}") start with
// a digit too and are answers, not thinking.
inline bool IsThinkingLine(const std::string& line) {
  if (line.empty() || line[0] < '0' || line[0] > '9') return false;
  return line.rfind("1-0", 0) != 0 && line.rfind("0-1", 0) != 0 && line.rfind("1/2-1/2", 0) != 0;
}

class Session {
 public:
  static constexpr const char* DefaultSettings = "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n";

  // Starts the program with the settings file and runs the handshake. Like an interface, the
  // session then sends "new" and a time control (without one the engine would think for hours).
  bool Start(const std::string& settings = DefaultSettings,
             const char* program = KORVEL_CHESS_PROGRAM, bool opening = true) {
    if (!Launch(settings, program)) return false;
    Send("xboard");
    Send("protover 2");
    for (int i = 0; i < 10; ++i) {
      std::optional<std::string> line = Next(10s);
      if (!line) return false;
      features_.push_back(*line);
    }
    if (features_.back() != "feature done=1") return false;
    if (opening) {
      Send("new");
      Send("level 0 0:20 0");
    }
    return true;
  }

  // Starts the program with the settings file and sends nothing (a protocol-1 interface has no
  // handshake).
  bool Launch(const std::string& settings = DefaultSettings,
              const char* program = KORVEL_CHESS_PROGRAM) {
    if (!scratch_.Valid()) return false;
    std::ofstream(scratch_.Path() / "korvelinit.txt") << settings;
    return engine_.Start(program, scratch_.Path());
  }

  void Send(const std::string& line) { engine_.WriteLine(line); }

  // The next line, or nothing within the time; every line is also checked for being protocol.
  std::optional<std::string> Next(std::chrono::milliseconds timeout) {
    std::optional<std::string> line = engine_.ReadLine(timeout);
    if (line) {
      received_.push_back(*line);
      EXPECT_TRUE(IsProtocolLine(*line)) << "not a protocol line: " << *line;
    }
    return line;
  }

  // The next line that is not a thinking line.
  std::optional<std::string> NextAnswer(std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      std::optional<std::string> line = Next(left);
      if (!line) return std::nullopt;
      if (!IsThinkingLine(*line)) return line;
    }
  }

  // The engine's next move, checked against the referee and played there ("" when none came).
  std::string ExpectMove(Referee& referee, std::chrono::milliseconds timeout = 20s) {
    std::optional<std::string> answer = NextAnswer(timeout);
    if (!answer) {
      ADD_FAILURE() << "no answer";
      return "";
    }
    if (answer->rfind("move ", 0) != 0) {
      ADD_FAILURE() << "expected a move, got: " << *answer;
      return "";
    }
    const std::string move = answer->substr(5);
    EXPECT_TRUE(referee.Play(move)) << "illegal move from the engine: " << move;
    return move;
  }

  // Nothing but thinking lines for the given time.
  void ExpectSilence(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      std::optional<std::string> line = Next(left);
      if (!line) return;
      EXPECT_TRUE(IsThinkingLine(*line)) << "unexpected: " << *line;
    }
  }

  std::optional<int> QuitAndWait(std::chrono::milliseconds timeout = 10s) {
    Send("quit");
    return engine_.WaitForExit(timeout);
  }
  // The two ways a session ends: "quit", or the interface closing the engine's input.
  std::optional<int> EndAndWait(bool endOfInput, std::chrono::milliseconds timeout = 10s) {
    if (!endOfInput) return QuitAndWait(timeout);
    engine_.CloseInput();
    return engine_.WaitForExit(timeout);
  }

  const std::vector<std::string>& Features() const { return features_; }
  EngineProcess& Engine() { return engine_; }
  const std::filesystem::path& Folder() const { return scratch_.Path(); }

 private:
  ScratchDirectory scratch_;
  EngineProcess engine_;
  std::vector<std::string> features_;
  std::vector<std::string> received_;
};

}  // namespace korvel
