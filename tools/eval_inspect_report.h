// The evaluation of a FEN position as the engine's own root computes it before a search, field by
// field: the position read as the engine reads EPD lines (the side to move becomes the engine,
// mirrored when it is Black), then the search's RootEvaluation. Shared by the eval_inspect tool
// and its test.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "game/game.h"
#include "position/position.h"
#include "search/search.h"

namespace korvel {

namespace eval_inspect_detail {

inline bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 6 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The engine's reader passes over characters it does not know and short ranks; a FEN must be
// exact before it gets there. Returns an empty text, or what is wrong.
inline std::string FenSyntaxError(const std::vector<std::string>& fields) {
  if (fields.size() != 4 && fields.size() != 6) return "a FEN has six fields (or four)";
  int rank = 0;
  int squares = 0;
  for (char c : fields[0]) {
    if (c == '/') {
      if (squares != 8) return "rank " + std::to_string(8 - rank) + " has not 8 squares";
      ++rank;
      squares = 0;
    } else if (c >= '1' && c <= '8') {
      squares += c - '0';
    } else if (std::string("pnbrqkPNBRQK").find(c) != std::string::npos) {
      ++squares;
    } else {
      return std::string("unknown character '") + c + "' in the board";
    }
    if (squares > 8) return "rank " + std::to_string(8 - rank) + " has more than 8 squares";
  }
  if (rank != 7 || squares != 8) return "the board needs 8 ranks of 8 squares";
  if (fields[1] != "w" && fields[1] != "b") return "the side to move is not w or b";
  const std::string& castling = fields[2];
  if (castling != "-") {
    for (std::size_t i = 0; i < castling.size(); ++i) {
      if (std::string("KQkq").find(castling[i]) == std::string::npos ||
          castling.find(castling[i], i + 1) != std::string::npos) {
        return "bad castling field";
      }
    }
  }
  const std::string& passed = fields[3];
  const char passedRank = fields[1] == "w" ? '6' : '3';
  if (passed != "-" &&
      (passed.size() != 2 || passed[0] < 'a' || passed[0] > 'h' || passed[1] != passedRank)) {
    return "bad en-passant field";
  }
  if (fields.size() == 6 &&
      (!AllDigits(fields[4]) || !AllDigits(fields[5]) || std::stoi(fields[5]) < 1)) {
    return "bad move counters";
  }
  return "";
}

}  // namespace eval_inspect_detail

// Reads the FEN and evaluates it. False with the reason in error when the text is not a FEN or
// the engine cannot play the position (kings, pawn counts, pawns on the back ranks, the side not
// to move in check). The game and the search's root values are left as they were.
inline bool InspectEvaluation(const std::string& fen, std::vector<EvaluationField>& fields,
                              std::string& error) {
  using namespace eval_inspect_detail;
  fields.clear();
  std::istringstream words(fen);
  std::vector<std::string> parts;
  for (std::string word; words >> word;) parts.push_back(word);
  error = FenSyntaxError(parts);
  if (!error.empty()) return false;

  // 1. The position as the engine's EPD reader sets it up, without starting a game.
  std::string line = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) line += " " + parts[i];
  SetUpRecord record;
  Position position;
  if (!ParseEpd(line, record) || !CheckSetUpPosition(position = StoredBoard(record))) {
    error = "the engine cannot play this position";
    return false;
  }

  // 2. The root's evaluation, as the root search computes it before its first pass.
  const EvaluationFields all = RootEvaluation(position);
  fields.assign(all.begin(), all.end());
  return true;
}

inline void WriteEvaluationFields(const std::vector<EvaluationField>& fields, std::ostream& out) {
  for (const EvaluationField& field : fields) out << field.Name << ' ' << field.Value << '\n';
}

// One block per FEN line of in (blank lines skipped), blocks separated by an empty line; a FEN
// that cannot be evaluated gives the block "error" and a message on err. Returns the exit code:
// 0, or 1 when any line failed.
inline int InspectLines(std::istream& in, std::ostream& out, std::ostream& err) {
  int code = 0;
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!first) out << '\n';
    first = false;
    std::vector<EvaluationField> fields;
    std::string error;
    if (InspectEvaluation(line, fields, error)) {
      WriteEvaluationFields(fields, out);
    } else {
      out << "error\n";
      err << "eval_inspect: " << error << '\n';
      code = 1;
    }
  }
  return code;
}

}  // namespace korvel
