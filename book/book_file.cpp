// The binary book files: 61-byte records (a length byte and up to 60 line bytes) read at start-up
// into BookLines, and written by the book tools.
#include <algorithm>
#include <cstdio>

#include "book/book.h"
#include "platform/platform.h"

namespace korvel {

BookLine BookLines[BookSideCount][BookLineCount + 1];
bool BookOn = true;

const char* const BookFileNames[BookSideCount] = {"KorvelWhite.bk", "KorvelBlack.bk"};

namespace {

// The slots of each side that the last load filled. The next load clears only these, so that
// the empty slots behind a book are never touched: at start-up each page of them would cost a
// page fault, together more than the rest of the book check.
int FilledSlots[BookSideCount];

}  // namespace

bool LoadBookFile(int side, const std::string& directory) {
  if (side < 0 || side >= BookSideCount) return false;
  BookLine* lines = BookLines[side];
  for (int slot = 1; slot <= FilledSlots[side]; ++slot) lines[slot].Length = 0;
  FilledSlots[side] = 0;

  RecordFileReader file;
  if (!file.Open(directory + BookFileNames[side])) return false;
  std::uint8_t record[BookRecordSize];
  int stored = 0;
  // A short last record ends the load like the end of the file; the lines before it stay.
  while (stored < BookLineCount && file.ReadRecord(record)) {
    int length = record[0];
    if (length == 0) continue;
    if (length > BookLineBytes) length = BookLineBytes;
    ++stored;
    BookLine& line = lines[stored];
    line.Length = std::uint8_t(length);
    for (int i = 0; i < length; ++i) line.Bytes[i] = record[1 + i];
    FilledSlots[side] = stored;
  }
  file.Close();
  return true;
}

int StoredBookLines(int side) {
  if (side < 0 || side >= BookSideCount) return 0;
  int stored = 0;
  while (stored < BookLineCount && BookLines[side][stored + 1].Length != 0) ++stored;
  return stored;
}

bool WriteBookFile(const std::string& path, const std::vector<std::vector<std::uint8_t>>& lines) {
  // A binary file of its own format: the platform's text writer would add line ends.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = lines.size() <= std::size_t(BookLineCount);
  for (std::size_t i = 0; written && i < lines.size(); ++i) {
    const std::vector<std::uint8_t>& bytes = lines[i];
    std::uint8_t record[BookRecordSize] = {};
    const std::size_t length = std::min(bytes.size(), std::size_t(BookLineBytes));
    record[0] = std::uint8_t(length);
    for (std::size_t k = 0; k < length; ++k) record[1 + k] = bytes[k];
    written = std::fwrite(record, 1, BookRecordSize, file) == std::size_t(BookRecordSize);
  }
  return std::fclose(file) == 0 && written;
}

void LoadBooks(const std::string& directory) {
  LoadBookFile(0, directory);
  LoadBookFile(1, directory);
}

}  // namespace korvel
