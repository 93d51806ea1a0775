// Text files, record files and the case-insensitive file look-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

// Binary mode puts the bytes on disk exactly as given, so a carriage return or a zero byte
// survives. The temporary stream is closed at the end of the statement, so a caller can read the
// file straight afterwards, and old contents are replaced rather than added to.
void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads past TextFileReader on purpose: the writer's tests need the line ends as stored, not lines
// already split. A file that cannot be opened gives an empty string.
std::string ReadRaw(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void. After a failed Open the
// loop still runs, and ends at once as long as ReadLine returns false on an unopened reader, which
// MissingFileDoesNotOpen checks.
std::vector<std::string> ReadAllLines(const std::filesystem::path& path) {
  TextFileReader reader;
  EXPECT_TRUE(reader.Open(path.string()));
  std::vector<std::string> lines;
  // One string serves every call, so ReadLine has to replace the old contents; leftovers would
  // show up in the next line.
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

TEST(TextFileReaderTest, LineEnds) {
  // Longer than the 65536 bytes that the block-end case below is built around, so the line has to
  // be joined from more than one block of that size.
  const std::string longLine(100000, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // In the block-end case 65535 letters and the carriage return fill 65536 bytes, which leaves the
  // line feed as the first byte of the next block; a reader that forgot the carriage return there
  // would report an extra empty line. The binary case gives its length, 5, because the zero byte
  // would otherwise end the literal after "a".
  const Case cases[] = {
      {"line feeds", "HASH=8\nKIBS=1\n", {"HASH=8", "KIBS=1"}},
      {"carriage return and line feed", "HASH=8\r\nKIBS=1\r\n", {"HASH=8", "KIBS=1"}},
      {"no final line feed", "HASH=8\nKIBS=1", {"HASH=8", "KIBS=1"}},
      {"lone carriage returns", "a\rb\r", {"a", "b"}},
      {"empty lines kept", "\n\r\n\nx", {"", "", "", "x"}},
      {"empty file", "", {}},
      {"long line", longLine + "\r\nnext", {longLine, "next"}},
      {"CR LF split by a block end",
       std::string(65535, 'y') + "\r\nz",
       {std::string(65535, 'y'), "z"}},
      {"binary bytes", std::string("a\0b\xff\x01", 5) + "\n", {std::string("a\0b\xff\x01", 5)}},
  };
  ScratchDirectory folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder.Path() / "lines.txt";
    // Each case overwrites the same file, so this must come before the read.
    WriteRaw(path, c.bytes);
    EXPECT_EQ(ReadAllLines(path), c.lines);
  }
}

TEST(TextFileReaderTest, MissingFileDoesNotOpen) {
  ScratchDirectory folder;
  TextFileReader reader;
  EXPECT_FALSE(reader.Open((folder.Path() / "absent.txt").string()));
  // Starts non-empty to show that a failed read clears the string instead of leaving the previous
  // line in it.
  std::string line = "old";
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(line, "");
}

TEST(TextFileWriterTest, CreateEmptiesAndWritesLineFeedLines) {
  ScratchDirectory folder;
  const auto path = folder.Path() / "log.txt";
  WriteRaw(path, "old contents that must go\n");
  TextFileWriter writer;
  ASSERT_TRUE(writer.Create(path.string()));
  EXPECT_TRUE(writer.WriteLine("in:  xboard"));
  EXPECT_TRUE(writer.WriteLine(""));
  // Each line is on disk at once, before the file is closed.
  EXPECT_EQ(ReadRaw(path), "in:  xboard\n\n");
  writer.Close();
  // Closing is final for this file: later writes report failure through the return value.
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_FALSE(writer.WriteLine("after close"));
}

TEST(TextFileWriterTest, CreateInMissingFolderFails) {
  ScratchDirectory folder;
  TextFileWriter writer;
  // Create makes the file but not the folder above it.
  EXPECT_FALSE(writer.Create((folder.Path() / "no-such-folder" / "log.txt").string()));
  EXPECT_FALSE(writer.WriteLine("lost"));
}

TEST(RecordFileReaderTest, ReadsWholeRecordsAndDropsShortTail) {
  ScratchDirectory folder;
  const auto path = folder.Path() / "book.bk";
  std::string bytes;
  // Byte i holds the value i, so a record's first byte tells its offset. With records of 61 bytes
  // the first runs from 0 to 60, the second from 61 to 121, and ten bytes are left over.
  for (int i = 0; i < 2 * BookRecordSize + 10; ++i) bytes.push_back(static_cast<char>(i));
  WriteRaw(path, bytes);
  RecordFileReader reader;
  ASSERT_TRUE(reader.Open(path.string()));
  std::uint8_t record[BookRecordSize];
  ASSERT_TRUE(reader.ReadRecord(record));
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(record[60], 60);
  ASSERT_TRUE(reader.ReadRecord(record));
  EXPECT_EQ(record[0], 61);
  EXPECT_EQ(record[60], 121);
  // The ten spare bytes do not make a record. The second call checks that the reader stays at the
  // end once it has failed.
  EXPECT_FALSE(reader.ReadRecord(record));
  EXPECT_FALSE(reader.ReadRecord(record));
}

TEST(FileLookupTest, FileExists) {
  ScratchDirectory folder;
  WriteRaw(folder.Path() / "present.txt", "x");
  EXPECT_TRUE(FileExists((folder.Path() / "present.txt").string()));
  EXPECT_FALSE(FileExists((folder.Path() / "absent.txt").string()));
  EXPECT_FALSE(FileExists(folder.Path().string()));  // a folder is no file
}

TEST(FileLookupTest, FindFileIgnoringCase) {
  ScratchDirectory folder;
  const std::string base = folder.Path().string() + "/";
  WriteRaw(folder.Path() / "KorvelWhite.bk", "x");
  WriteRaw(folder.Path() / "exact.EPD", "x");
  // A folder whose name fits the request, to show that only files count as found.
  std::filesystem::create_directory(folder.Path() / "korvelblack.bk");
  std::filesystem::create_directory(folder.Path() / "Suites");
  WriteRaw(folder.Path() / "Suites" / "wac.epd", "x");
  struct Case {
    std::string asked;
    std::string found;
  };
  // A failed look-up returns the path exactly as asked, not an empty string, so a caller can still
  // open or report it. The whole name must match: "KORVELWHITE.B" is a mere prefix of an existing
  // name and is not found.
  const Case cases[] = {
      {base + "KORVELWHITE.BK", base + "KorvelWhite.bk"},
      {base + "korvelwhite.bk", base + "KorvelWhite.bk"},
      {base + "exact.EPD", base + "exact.EPD"},
      {base + "EXACT.epd", base + "exact.EPD"},
      {base + "KORVELBLACK.BK", base + "KORVELBLACK.BK"},  // only a folder of that name
      {base + "ABSENT.TXT", base + "ABSENT.TXT"},
      {base + "KORVELWHITE.B", base + "KORVELWHITE.B"},
      {base + "missing-folder/KORVELWHITE.BK", base + "missing-folder/KORVELWHITE.BK"},
      {base + "SUITES/WAC.EPD", base + "Suites/wac.epd"},  // upper-cased folders too
      {base + "SUITES/ABSENT.EPD", base + "SUITES/ABSENT.EPD"},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFileIgnoringCase(c.asked), c.found) << c.asked;
}

// The folders searched for the settings file, from a test program: it lies in the build's
// tests/ folder, which is not the programs' build folder, so the source tree is not among them.
// The current folder comes first, as "" (by its full path in messages), and the program's
// folder is left out when it is the current one.
TEST(DataFoldersTest, CurrentInstallAndProgramFoldersInThatOrder) {
  const std::filesystem::path tests = std::filesystem::path(KORVEL_BINARY_DIR) / "tests";
  // Compared as places on disk, not as text, since one folder can be spelt in several ways. The
  // expectations below depend on it, so the test stops here if the program runs from elsewhere.
  ASSERT_TRUE(std::filesystem::equivalent(ProgramDirectory(), tests)) << ProgramDirectory();
  EXPECT_EQ(ProgramDirectory().back(), '/');
  EXPECT_EQ(SourceDataDirectory(), "");

  ScratchDirectory folder;
  // The current folder belongs to the whole process. The results are gathered into locals and the
  // old folder is restored before the checks, so that later tests do not start in the wrong place.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const std::vector<std::string> elsewhere = DataFolderCandidates();
  // Has to be asked while the scratch folder is current, because "" stands for whatever folder is
  // current at the call.
  const std::string current = FolderForMessage("");
  std::filesystem::current_path(tests);
  const std::vector<std::string> inProgramFolder = DataFolderCandidates();
  std::filesystem::current_path(previous);

  EXPECT_EQ(elsewhere, (std::vector<std::string>{"", FallbackDirectory(), ProgramDirectory()}));
  // Here the program's folder is the current one, already covered by "", so two entries remain
  // instead of three.
  EXPECT_EQ(inProgramFolder, (std::vector<std::string>{"", FallbackDirectory()}));
  EXPECT_TRUE(std::filesystem::equivalent(current, folder.Path())) << current;
  EXPECT_EQ(current.back(), '/');
  // A folder that is not empty passes through unchanged.
  EXPECT_EQ(FolderForMessage("/usr/share/games/korvel/"), "/usr/share/games/korvel/");
}

}  // namespace
}  // namespace korvel
