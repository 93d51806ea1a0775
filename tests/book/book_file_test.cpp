// Loading the binary book files: record handling, limits, and damaged files.
#include <cstring>
#include <random>

#include "tests/book/book_test_util.h"

namespace korvel::booktest {
namespace {

class BookFileTest : public BookTest {};

Bytes LineText(const BookLine& line) { return Bytes(line.Bytes, line.Bytes + line.Length); }

TEST_F(BookFileTest, MissingFilesLeaveBothBooksEmpty) {
  BookLines[0][1].Length = 7;  // left over from an earlier load
  BookLines[1][5].Length = 3;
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
  const auto folder = ScratchFolder("side");
  LoadBookFile(2, FolderText(folder));
  LoadBookFile(-1, FolderText(folder));
  SUCCEED();
}

// Random files of every length, looked up in many game states: the lookup must stay inside the
// board and the lines (the sanitizer build watches), give back the game position, and offer only
// moves between playing squares.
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
      if (move != NoMove) {
        EXPECT_TRUE(IsPlayingSquare(move.From));
        EXPECT_TRUE(IsPlayingSquare(move.To));
      }
    }
  }
}

}  // namespace
}  // namespace korvel::booktest
