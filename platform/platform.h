// The platform layer: console input and output, the clock, text and record files, random
// numbers, and ending the process. One POSIX and one Windows implementation sit behind it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Console. InitConsole runs once at start-up (on Windows it decides whether standard input is a
// pipe, a console or a file). ReadInputByte blocks and returns -1 at the end of input or on a read
// error. InputWaiting tells, without blocking or consuming, whether a byte (or the end of input)
// is waiting. WriteOutputLine writes the text and one line feed (never CR LF) unbuffered; when
// standard output is gone (the interface has ended) it ends the process with code 1.
// WriteErrorLine does the same on standard error and ignores errors.
void InitConsole();
int ReadInputByte();
bool InputWaiting();
void WriteOutputLine(std::string_view line);
void WriteErrorLine(std::string_view line);

// The local time of day as a fraction of a day (1.0 = 24 hours, wrapping at midnight),
// millisecond resolution.
long double TimeOfDay();

// Files. Names are used as given; FindFileIgnoringCase looks a name up case-insensitively in its
// folder on case-sensitive systems and returns the name as it stands on disk (or the name
// unchanged when nothing matches).
bool FileExists(const std::string& path);
std::string FindFileIgnoringCase(const std::string& path);

class TextFileWriter {
 public:
  TextFileWriter() = default;
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  bool Create(const std::string& path);   // creates or empties the file
  bool WriteLine(std::string_view line);  // the line and a line feed, flushed at once
  bool IsOpen() const { return file_ != nullptr; }
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

class TextFileReader {
 public:
  TextFileReader() = default;
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;
  bool Open(const std::string& path);
  // Reads the next line, of any length, without its line end (LF, CR LF or CR); a last line
  // without a line end counts. False at the end or on error.
  bool ReadLine(std::string& line);
  bool IsOpen() const { return file_ != nullptr; }
  // True when a read failed: ReadLine then ended as at the end of the file.
  bool Failed() const { return failed_; }
  void Close();

 private:
  bool Fill();

  std::FILE* file_ = nullptr;
  // Read in blocks: long PGN collections pass through here. Left uninitialised, so that a short
  // file such as the settings costs no more pages than it fills.
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool failed_ = false;
};

constexpr int BookRecordSize = 61;
class RecordFileReader {
 public:
  RecordFileReader() = default;
  ~RecordFileReader();
  RecordFileReader(const RecordFileReader&) = delete;
  RecordFileReader& operator=(const RecordFileReader&) = delete;
  bool Open(const std::string& path);
  // Reads one whole record; false at the end, on error, or for a short last record.
  bool ReadRecord(std::uint8_t (&record)[BookRecordSize]);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

// Large blocks of zeroed memory (the transposition tables), given back whole with the same size.
// The pages are only made when first touched, so a block costs nothing until it is used; where
// the system offers huge pages the block is asked for in them, because the tables are probed at
// random and with small pages nearly every probe would also miss the address translation cache.
// Null when the memory cannot be had.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes);

// Pseudo-random numbers for the book choice: reseedable, uniform below a bound (bound >= 1).
void SeedRandom(std::uint32_t seed);
void SeedRandomFromClock();
int RandomBelow(int bound);

// Folders, each with its trailing separator. FallbackDirectory is the install data folder, where
// an installed program's settings file and books lie. ProgramDirectory is the folder of the
// running program file ("" when the system does not tell). SourceDataDirectory is the source
// tree's data folder for a program run from the build folder it was built in, "" for any other.
std::string FallbackDirectory();
std::string ProgramDirectory();
std::string SourceDataDirectory();
// The folders searched for the settings file, in order: the current folder (""), the install
// data folder, the program's folder and the source tree's data folder, each only once.
std::vector<std::string> DataFolderCandidates();
// A folder of DataFolderCandidates as a message names it: the current folder by its full path.
std::string FolderForMessage(const std::string& folder);

// Ignore the interrupt signal (the engine promises interfaces that it needs no signals), and on
// POSIX also SIGPIPE, so that a vanished interface shows as a write error instead of a kill.
void IgnoreInterrupts();

// Shows the message to the user on standard error and ends the process with the code; open
// files are closed on the way out.
[[noreturn]] void StopWithMessage(std::string_view message, int exitCode);
[[noreturn]] void ExitProcess(int exitCode);

}  // namespace korvel
