// Helpers shared by the book tests: scratch folders, book files written byte by byte, and book
// lines and game positions built from real coordinate moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "position/position.h"

namespace korvel::booktest {

using Bytes = std::vector<std::uint8_t>;

// A fresh, empty folder under the build tree for one test. The test's own name is part of the
// path, because the test runner may run several tests of this program at the same time.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string owner =
      test == nullptr ? "outside-tests" : std::string(test->test_suite_name()) + "." + test->name();
  std::string safeOwner;
  for (char c : owner) safeOwner += (c == '/' ? '_' : c);
  const std::filesystem::path folder =
      std::filesystem::path(KORVEL_BINARY_DIR) / "book_test_files" / safeOwner / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A file of the shared test collections that lie beside the source tree on the developers'
// machines (one or two folders up, for a worktree), or an empty path on a clean clone.
inline std::filesystem::path SharedFile(const std::string& relative) {
  const std::filesystem::path source(KORVEL_SOURCE_DIR);
  for (const std::filesystem::path& up : {source / "..", source / ".." / ".."}) {
    const std::filesystem::path candidate = up / "shared" / relative;
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}

inline std::string FolderText(const std::filesystem::path& folder) { return folder.string() + "/"; }

inline void WriteRawFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteTextFile(const std::filesystem::path& path,
                          const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : lines) file << line << '\n';
}

inline std::vector<std::string> ReadTextFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

// One 61-byte record: the length byte, the line, zero padding.
inline Bytes Record(const Bytes& line) {
  Bytes record(61, 0);
  record[0] = std::uint8_t(line.size());
  for (std::size_t i = 0; i < line.size() && i < 60; ++i) record[1 + i] = line[i];
  return record;
}

inline Bytes Records(const std::vector<Bytes>& lines) {
  Bytes file;
  for (const Bytes& line : lines) {
    const Bytes record = Record(line);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

inline const Bytes Marker{'@'};
inline const Bytes EndMark{'#'};

inline int RealSquare(const std::string& text) {
  return 10 * (text[1] - '0' + 1) + (text[0] - 'a' + 1);
}
inline int Mirrored(int square) { return 10 * (11 - square / 10) + square % 10; }

// The bytes of a line of real moves ("e2e4 e7e5 ..."), in the black book's numbering when
// mirrored.
inline Bytes LineOf(const std::string& moves, bool mirrored = false) {
  Bytes bytes;
  for (std::size_t at = 0; at + 4 <= moves.size();) {
    if (moves[at] == ' ') {
      ++at;
      continue;
    }
    for (int half = 0; half < 2; ++half) {
      const int square = RealSquare(moves.substr(at + 2 * half, 2));
      bytes.push_back(std::uint8_t(mirrored ? Mirrored(square) : square));
    }
    at += 4;
  }
  return bytes;
}

// Loads the side's book from a file of the given lines, written into the folder.
inline void LoadBookOf(int side, const std::filesystem::path& folder,
                       const std::vector<Bytes>& lines) {
  WriteRawFile(folder / BookFileNames[side], Records(lines));
  LoadBookFile(side, FolderText(folder));
}

// The game position after the real moves, stored in the orientation of EngineHasWhite, with
// captures, castling, en passant and queen promotions completed from the board.
inline Position PositionAfter(const std::string& moves) {
  Position position = StartPosition;
  const Bytes bytes = LineOf(moves, !EngineHasWhite);
  for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
    Move move{bytes[k], bytes[k + 1], KindQuiet, 0};
    const PieceCode piece = position.Board[move.From];
    if (position.Board[move.To] != Empty) move.Kind = KindCapture;
    const int step = move.To - move.From;
    if ((piece == WhiteKing || piece == BlackKing) && (step == 2 || step == -2)) {
      move.Kind = KindCastle;
    } else if ((piece == WhitePawn || piece == BlackPawn) && move.Kind == KindQuiet &&
               step % 10 != 0) {
      move.Kind = KindEnPassant;
    } else if (piece == WhitePawn && move.To / 10 == 9) {
      move.Promo = WhiteQueen;
    } else if (piece == BlackPawn && move.To / 10 == 2) {
      move.Promo = BlackQueen;
    }
    MakeMove(move, position);
  }
  return position;
}

inline Move MoveOf(const std::string& move, std::int8_t kind = KindQuiet, std::uint8_t promo = 0) {
  int from = RealSquare(move.substr(0, 2));
  int to = RealSquare(move.substr(2, 2));
  if (!EngineHasWhite) {
    from = Mirrored(from);
    to = Mirrored(to);
  }
  return Move{std::uint8_t(from), std::uint8_t(to), kind, promo};
}

// Board tables once per test program; each test starts from a new game with the engine on white.
class BookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitBoardTables(); }
  void SetUp() override {
    EngineHasWhite = true;
    GamePosition = StartPosition;
    for (auto& side : BookLines) {
      for (BookLine& line : side) line.Length = 0;
    }
  }
};

}  // namespace korvel::booktest
