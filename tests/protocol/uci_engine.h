// A UCI session with a built engine through real pipes, as a UCI interface or a match runner
// drives it: the lines sent, every line received checked for its form, and the dialogues that
// real interfaces were recorded sending, replayed from files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/protocol/session.h"
#include "tests/support/engine_process.h"

namespace korvel {

using namespace std::chrono_literals;

// Every line the engine sends in UCI mode has one of these forms.
inline bool IsUciLine(const std::string& line) {
  static const std::regex forms(
      "id (name|author) .+|option name .+ type (spin|check|button|string).*|uciok|readyok|"
      "bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?|"
      "info string .*|"
      "info depth [0-9]+ seldepth [0-9]+ score (cp -?[0-9]+|mate -?[1-9][0-9]*)"
      "( lowerbound| upperbound)? nodes [0-9]+ nps [0-9]+ hashfull [0-9]+ time [0-9]+"
      "( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?|"
      "info depth [0-9]+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber [1-9][0-9]*|"
      "info depth 0 score (cp 0|mate 0)( pv [a-h][1-8][a-h][1-8][qrbn]?)?");
  return std::regex_match(line, forms);
}

// The words of an info line after the one named: "depth" gives the depth, "pv" the line.
inline std::string InfoField(const std::string& line, const std::string& name) {
  const std::string key = " " + name + " ";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + key.size();
  if (name == "pv") return line.substr(begin);
  return line.substr(begin, line.find(' ', begin) - begin);
}
inline int InfoNumber(const std::string& line, const std::string& name) {
  const std::string field = InfoField(line, name);
  return field.empty() ? -1 : std::stoi(field);
}

class UciEngine {
 public:
  static constexpr const char* Settings = "HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n";

  // Starts the program in the scratch folder and opens the UCI session; the identification
  // lines up to "uciok" are kept. With ownBook the shipped books lie beside the settings.
  bool Start(const char* program = KORVEL_CHESS_PROGRAM, bool ownBook = false) {
    if (!scratch_.Valid()) return false;
    std::ofstream(scratch_.Path() / "korvelinit.txt") << Settings;
    if (ownBook) {
      for (const char* book : {"KorvelWhite.bk", "KorvelBlack.bk"}) {
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "data" / book,
                                   scratch_.Path() / book);
      }
    }
    if (!engine_.Start(program, scratch_.Path())) return false;
    Send("uci");
    for (;;) {
      std::optional<std::string> line = Next(10s);
      if (!line) return false;
      if (*line == "uciok") break;
      identification_.push_back(*line);
    }
    if (!ownBook) Send("setoption name OwnBook value false");
    return true;
  }

  void Send(const std::string& line) { engine_.WriteLine(line); }

  std::optional<std::string> Next(std::chrono::milliseconds timeout) {
    std::optional<std::string> line = engine_.ReadLine(timeout);
    if (line) {
      EXPECT_TRUE(IsUciLine(*line)) << "not a UCI line: " << *line;
      if (line->rfind("info string", 0) == 0) infoStrings_.push_back(*line);
      if (line->rfind("info depth", 0) == 0 && line->find(" currmove ") == std::string::npos) {
        lastInfo_ = *line;
      }
      received_.push_back(*line);
    }
    return line;
  }

  // The next line that is no info line ("" when none came in time).
  std::string NextAnswer(std::chrono::milliseconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      std::optional<std::string> line = Next(left);
      if (!line) return "";
      if (line->rfind("info ", 0) != 0) return *line;
    }
  }

  // The move of the next "bestmove" line ("" when another answer or none came).
  std::string BestMove(std::chrono::milliseconds timeout = 30s) {
    const std::string answer = NextAnswer(timeout);
    EXPECT_EQ(answer.rfind("bestmove ", 0), 0u) << "expected bestmove, got: " << answer;
    if (answer.rfind("bestmove ", 0) != 0) return "";
    return answer.substr(9, answer.find(' ', 9) - 9);
  }

  // Every line that comes within the time.
  std::vector<std::string> Collect(std::chrono::milliseconds time) {
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return lines;
      std::optional<std::string> line = Next(left);
      if (!line) return lines;
      lines.push_back(*line);
    }
  }

  // The lines up to and including the next "bestmove" (the last one is not a bestmove when none
  // came in time).
  std::vector<std::string> UntilBestMove(std::chrono::milliseconds timeout = 30s) {
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return lines;
      std::optional<std::string> line = Next(left);
      if (!line) return lines;
      lines.push_back(*line);
      if (line->rfind("bestmove ", 0) == 0) return lines;
    }
  }

  // "isready" answered by "readyok" with nothing but info lines before it.
  void ExpectReady() {
    Send("isready");
    EXPECT_EQ(NextAnswer(10s), "readyok");
  }

  std::optional<int> QuitAndWait() {
    Send("quit");
    return engine_.WaitForExit(10s);
  }

  const std::vector<std::string>& Identification() const { return identification_; }
  const std::vector<std::string>& InfoStrings() const { return infoStrings_; }
  const std::vector<std::string>& Received() const { return received_; }
  const std::string& LastInfo() const { return lastInfo_; }
  EngineProcess& Process() { return engine_; }

 private:
  ScratchDirectory scratch_;
  EngineProcess engine_;
  std::vector<std::string> identification_;
  std::vector<std::string> infoStrings_;
  std::vector<std::string> received_;
  std::string lastInfo_;
};

inline int CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0;
  return count;
}

// What the engine answered to one "go" of a replayed dialogue.
struct GoAnswer {
  std::string go;             // the line sent
  int thinkMilliseconds = 0;  // the time the dialogue let it think
  // The bestmoves received, for any "go", by the end of that time.
  int bestMovesAfterThinking = 0;
  // Its answer: the engine's lines after the bestmove of the "go" before, up to its own.
  std::vector<std::string> lines;
};

// Replays a recorded dialogue (tests/protocol/dialogues/NAME): each line is sent as it stands,
// except "#" comments and "@think MS", which lets the engine think that long (the interface
// waiting for its user). "uci" is sent by Start already and skipped. The engine answers the
// commands in order, so the lines up to the first bestmove answer the first "go", and so on.
// Returns the answers once the engine has quit.
inline std::vector<GoAnswer> ReplayDialogue(UciEngine& engine, const std::string& name) {
  std::ifstream file(std::filesystem::path(KORVEL_SOURCE_DIR) / "tests/protocol/dialogues" / name);
  EXPECT_TRUE(file.good()) << name;
  std::vector<GoAnswer> answers;
  std::vector<std::string> received;
  auto take = [&](const std::vector<std::string>& lines) {
    received.insert(received.end(), lines.begin(), lines.end());
  };
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line == "uci") continue;
    if (line.rfind("@think ", 0) == 0) {
      const int milliseconds = std::stoi(line.substr(7));
      take(engine.Collect(std::chrono::milliseconds(milliseconds)));
      if (!answers.empty()) {
        answers.back().thinkMilliseconds += milliseconds;
        answers.back().bestMovesAfterThinking = CountStartingWith(received, "bestmove ");
      }
      continue;
    }
    take(engine.Collect(20ms));
    if (line.rfind("go", 0) == 0) {
      answers.emplace_back();
      answers.back().go = line;
    }
    engine.Send(line);
  }
  take(engine.Collect(20s));  // up to the end of the output, once the engine has quit
  std::size_t next = 0;
  for (GoAnswer& answer : answers) {
    while (next < received.size()) {
      answer.lines.push_back(received[next++]);
      if (answer.lines.back().rfind("bestmove ", 0) == 0) break;
    }
  }
  // Whatever comes after the last bestmove belongs to the last "go": a second bestmove shows.
  if (!answers.empty()) {
    answers.back().lines.insert(answers.back().lines.end(), received.begin() + long(next),
                                received.end());
  }
  return answers;
}

// The deepest "depth" of the search's info lines.
inline int DeepestInfo(const std::vector<std::string>& lines) {
  int deepest = 0;
  for (const std::string& line : lines) {
    if (line.rfind("info depth ", 0) == 0) deepest = std::max(deepest, InfoNumber(line, "depth"));
  }
  return deepest;
}

}  // namespace korvel
