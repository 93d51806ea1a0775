// Loading the binary book files: record handling, limits, and damaged files.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

class BookFileTest : public BookTest {};

Bytes LineText(const BookLine& line) { return Bytes(line.Bytes, line.Bytes + line.Length); }

TEST_F(BookFileTest, MissingFilesLeaveBothBooksEmpty) {
  // Lines left over from an earlier load.
  const auto earlier = ScratchFolder("earlier");
  LoadBookOf(0, earlier, {LineOf("e2e4")});
  LoadBookOf(1, earlier, {Marker, LineOf("e2e4 e7e5"), LineOf("d2d4"), EndMark, Marker});
  ASSERT_EQ(StoredBookLines(0), 1);
  ASSERT_EQ(StoredBookLines(1), 5);
  const auto folder = ScratchFolder("missing");
  LoadBooks(FolderText(folder));
  for (int side = 0; side < BookSideCount; ++side) {
    for (int slot = 0; slot <= BookLineCount; ++slot) {
      ASSERT_EQ(BookLines[side][slot].Length, 0) << side << " " << slot;
    }
  }
  Move hints[BookHintCount];
  bool pureBook = true;
  EXPECT_EQ(BookLookup(0, hints, pureBook), NoMove);
}

TEST_F(BookFileTest, EmptyRecordsLeaveNoGapAndEachSideReadsItsOwnFile) {
  const auto folder = ScratchFolder("gaps");
  WriteRawFile(folder / "KorvelWhite.bk",
               Records({{}, LineOf("e2e4"), {}, {}, Marker, {}, LineOf("d2d4 d7d5"), {}}));
  WriteRawFile(folder / "KorvelBlack.bk", Records({EndMark}));
  LoadBooks(FolderText(folder));

  EXPECT_EQ(LineText(BookLines[0][1]), LineOf("e2e4"));
  EXPECT_EQ(LineText(BookLines[0][2]), Marker);
  EXPECT_EQ(LineText(BookLines[0][3]), LineOf("d2d4 d7d5"));
  EXPECT_EQ(BookLines[0][4].Length, 0);
  EXPECT_EQ(BookLines[0][0].Length, 0);
  EXPECT_EQ(LineText(BookLines[1][1]), EndMark);
  EXPECT_EQ(BookLines[1][2].Length, 0);
}

TEST_F(BookFileTest, LengthByteIsCappedAtSixtyAndBytesBeyondItAreIgnored) {
  Bytes full(61), tooLong(61), shortLine(61, 77);
  for (int i = 1; i <= 60; ++i) full[i] = tooLong[i] = std::uint8_t(i);
  full[0] = 60;
  tooLong[0] = 255;
  shortLine[0] = 2;
  Bytes file = full;
  file.insert(file.end(), tooLong.begin(), tooLong.end());
  file.insert(file.end(), shortLine.begin(), shortLine.end());
  const auto folder = ScratchFolder("lengths");
  WriteRawFile(folder / "KorvelWhite.bk", file);
  LoadBookFile(0, FolderText(folder));

  EXPECT_EQ(BookLines[0][1].Length, 60);
  EXPECT_EQ(BookLines[0][1].Bytes[59], 60);
  EXPECT_EQ(BookLines[0][2].Length, 60);
  EXPECT_EQ(LineText(BookLines[0][2]), LineText(BookLines[0][1]));
  EXPECT_EQ(LineText(BookLines[0][3]), (Bytes{77, 77}));
}

TEST_F(BookFileTest, OnlyTheFirst8000LinesAreStored) {
  std::vector<Bytes> lines;
  for (int i = 1; i <= BookLineCount + 5; ++i) {
    lines.push_back({std::uint8_t(i % 200 + 1), std::uint8_t(i / 200 + 1)});
    if (i % 1000 == 0) lines.push_back({});  // empty records do not count
  }
  const auto folder = ScratchFolder("many");
  LoadBookOf(1, folder, lines);
  const int last = BookLineCount;
  EXPECT_EQ(LineText(BookLines[1][last]),
            (Bytes{std::uint8_t(last % 200 + 1), std::uint8_t(last / 200 + 1)}));
}

TEST_F(BookFileTest, TruncatedLastRecordEndsTheLoadAndKeepsTheLinesBefore) {
  Bytes file = Records({LineOf("e2e4 e7e5"), LineOf("d2d4")});
  const Bytes fragment = Record(LineOf("c2c4"));
  file.insert(file.end(), fragment.begin(), fragment.begin() + 20);
  const auto folder = ScratchFolder("truncated");
  WriteRawFile(folder / "KorvelWhite.bk", file);
  LoadBookFile(0, FolderText(folder));
  EXPECT_EQ(LineText(BookLines[0][1]), LineOf("e2e4 e7e5"));
  EXPECT_EQ(LineText(BookLines[0][2]), LineOf("d2d4"));
  EXPECT_EQ(BookLines[0][3].Length, 0);
}

TEST_F(BookFileTest, SideOutsideTheBooksIsIgnored) {
  // With both books there to be read, a side number past either end loads nothing and leaves
  // the loaded books as they are.
  const auto folder = ScratchFolder("side");
  WriteRawFile(folder / "KorvelWhite.bk", Records({LineOf("e2e4 e7e5", true), EndMark}));
  WriteRawFile(folder / "KorvelBlack.bk", Records({LineOf("d2d4 d7d5", true), EndMark}));
  ASSERT_TRUE(LoadBookFile(0, FolderText(folder)));
  ASSERT_TRUE(LoadBookFile(1, FolderText(folder)));
  for (int side : {2, -1, 1000}) {
    EXPECT_FALSE(LoadBookFile(side, FolderText(folder))) << side;
    EXPECT_EQ(StoredBookLines(side), 0) << side;
    EXPECT_EQ(UnreadableBookLines(side), 0) << side;
  }
  EXPECT_EQ(StoredBookLines(0), 2);
  EXPECT_EQ(StoredBookLines(1), 2);
}

TEST_F(BookFileTest, LoadTellsWhetherTheFileWasThere) {
  const auto folder = ScratchFolder("found");
  WriteRawFile(folder / "KorvelBlack.bk", Records({LineOf("e2e4 e7e5", true), EndMark}));
  EXPECT_FALSE(LoadBookFile(0, FolderText(folder)));
  EXPECT_TRUE(LoadBookFile(1, FolderText(folder)));
  EXPECT_EQ(StoredBookLines(0), 0);
  EXPECT_EQ(StoredBookLines(1), 2);
}

// A line reads as a game when it replays legally from the start position, with the engine
// moving first in the white book and the opponent in the black one. Neighbours that share their
// first moves are checked from the shared position, so a bad line must not spoil the next one.
TEST_F(BookFileTest, UnreadableLinesAreCounted) {
  Bytes border = LineOf("e2e4 e7e5");
  border[3] = 99;
  Bytes odd = LineOf("e2e4 e7e5");
  odd.push_back(35);
  const Bytes stray{'x'};
  struct Case {
    const char* name;
    int side;
    std::vector<Bytes> lines;
    int unreadable;
  };
  const Case cases[] = {
      {"good lines and markers",
       0,
       {Marker, LineOf("e2e4 e7e5 g1f3"), LineOf("e2e4 e7e5 g1f3 b8c6"), LineOf("d2d4"), EndMark},
       0},
      {"an illegal move at the end, then a good neighbour",
       0,
       {LineOf("e2e4 e7e5 g1g3"), LineOf("e2e4 e7e5 g1f3"), LineOf("e2e4 e7e5 g1f3 e8e6")},
       2},
      {"a good line after a bad one from the same start",
       0,
       {LineOf("e2e4 e7e4"), LineOf("e2e4 e7e5 f1c4 f8c5 g1f3 g8f6 e1g1")},
       1},
      {"a border byte, an odd length and a stray byte", 0, {border, odd, stray}, 3},
      {"the black book starts with the opponent's move",
       1,
       {LineOf("e2e4 c7c5", true), LineOf("d2d4 d7d5", true), LineOf("d7d5", true)},
       1},
      {"the white book read as the black one", 1, {LineOf("e2e4 e7e5")}, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LoadBookOf(test.side, ScratchFolder("unreadable"), test.lines);
    EXPECT_EQ(UnreadableBookLines(test.side), test.unreadable);
    EXPECT_EQ(StoredBookLines(test.side), int(test.lines.size()));
  }
}

// The legal moves of the engine's (white-coded) side in the game position.
std::vector<Move> EngineLegalMoves() {
  Position board = GamePosition;  // with its king squares, which the king test needs
  for (int square = 21; square <= 98; ++square) {
    if (board.Board[square] == WhiteKing) board.KingWhite = std::uint8_t(square);
    if (board.Board[square] == BlackKing) board.KingBlack = std::uint8_t(square);
  }
  Move moves[PerftMoveListSize];
  const int count = CollectWhiteCodedByMirror(board, moves);
  std::vector<Move> legal;
  for (int i = 0; i < count; ++i) {
    Position after;
    if (PlayLegalMove(board, moves[i], true, after)) legal.push_back(moves[i]);
  }
  return legal;
}

// Random files of every length, looked up in many game states: the lookup must stay inside the
// board and the lines (the sanitizer build watches), give back the game position, and offer only
// moves that are legal there, as the choice and among the hints.
TEST_F(BookFileTest, RandomBytesNeverBreakTheLookup) {
  std::mt19937 random(20240601);
  const auto folder = ScratchFolder("random");
  const std::string games[] = {"", "e2e4", "e2e4 e7e5", "d2d4 g8f6 c2c4", "g1f3 d7d5 g2g3 c7c5"};
  for (int round = 0; round < 40; ++round) {
    Bytes file(std::size_t(random() % 40000));
    for (std::uint8_t& byte : file) byte = std::uint8_t(random());
    // Now and then plausible square bytes, so that replays get far.
    if (round % 2 == 1) {
      for (std::size_t i = 0; i < file.size(); ++i) {
        if (i % 61 != 0) file[i] = std::uint8_t(21 + random() % 78);
      }
    }
    WriteRawFile(folder / "KorvelWhite.bk", file);
    WriteRawFile(folder / "KorvelBlack.bk", file);
    LoadBooks(FolderText(folder));
    for (const std::string& game : games) {
      const int plies = int(game.size() + 1) / 5;
      EngineHasWhite = plies % 2 == 0;
      GamePosition = PositionAfter(game);
      const Position before = GamePosition;
      Move hints[BookHintCount];
      bool pureBook = false;
      const Move move = BookLookup(plies / 2, hints, pureBook);
      ASSERT_EQ(std::memcmp(&GamePosition, &before, sizeof(Position)), 0);
      EXPECT_EQ(hints[0], move);
      const std::vector<Move> legal = EngineLegalMoves();
      for (const Move& hint : hints) {
        if (hint == NoMove) continue;
        EXPECT_NE(std::find(legal.begin(), legal.end(), hint), legal.end())
            << "round " << round << " game '" << game << "': " << int(hint.From) << "-"
            << int(hint.To) << " kind " << int(hint.Kind);
      }
      // Random bytes hardly ever replay a whole line.
      EXPECT_GT(UnreadableBookLines(0), StoredBookLines(0) / 2);
    }
  }
}

}  // namespace
}  // namespace korvel::booktest
