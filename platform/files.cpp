// Text files, fixed-size record files and the folders the data files are looked for in. Both
// platforms open files in binary mode so that a line ends with a single line feed on disk and
// CR LF from other systems is recognised on reading.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace korvel {

namespace {

constexpr std::size_t BufferSize = 1 << 16;

// The same folder under two names (a link, a trailing separator, the current folder as "").
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, error)) return true;
  return a == b;
}

}  // namespace

// A program started from its build folder (a first start from the sources, or the tests) finds
// the shipped files beside its sources. A copy or an installed program never looks there, so the
// path the build left in it does not matter once it is installed.
std::string SourceDataDirectory() {
#if defined(KORVEL_SOURCE_DATA_DIR) && defined(KORVEL_PROGRAM_BUILD_DIR)
  const std::string program = ProgramDirectory();
  return !program.empty() && SameFolder(program, KORVEL_PROGRAM_BUILD_DIR) ? KORVEL_SOURCE_DATA_DIR
                                                                           : "";
#else
  return "";
#endif
}

std::vector<std::string> DataFolderCandidates() {
  std::vector<std::string> folders = {""};
  for (const std::string& folder :
       {FallbackDirectory(), ProgramDirectory(), SourceDataDirectory()}) {
    if (folder.empty()) continue;
    bool known = false;
    for (const std::string& earlier : folders) known = known || SameFolder(earlier, folder);
    if (!known) folders.push_back(folder);
  }
  return folders;
}

std::string FolderForMessage(const std::string& folder) {
  if (!folder.empty()) return folder;
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return "the current folder";
  return (current / "").string();
}

TextFileWriter::~TextFileWriter() { Close(); }

bool TextFileWriter::Create(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

// Each line is flushed at once: the logs must survive a process that is killed by its interface.
bool TextFileWriter::WriteLine(std::string_view line) {
  if (file_ == nullptr) return false;
  bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
  written = std::fputc('\n', file_) != EOF && written;
  return std::fflush(file_) == 0 && written;
}

void TextFileWriter::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

TextFileReader::~TextFileReader() { Close(); }

bool TextFileReader::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  if (!buffer_) buffer_.reset(new char[BufferSize]);
  return true;
}

bool TextFileReader::Fill() {
  position_ = 0;
  size_ = file_ == nullptr ? 0 : std::fread(buffer_.get(), 1, BufferSize, file_);
  if (size_ == 0 && file_ != nullptr && std::ferror(file_)) failed_ = true;
  return size_ > 0;
}

// A read error ends the file like its end does.
bool TextFileReader::ReadLine(std::string& line) {
  line.clear();
  if (file_ == nullptr) return false;
  bool started = false;
  for (;;) {
    if (position_ == size_ && !Fill()) return started;
    started = true;
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + size_;
    const char* stop = begin;
    while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
    line.append(begin, stop);
    position_ += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;
    ++position_;
    if (*stop == '\r') {
      // CR LF is one line end (even across two blocks); a lone CR ends the line too.
      if (position_ == size_) Fill();
      if (position_ < size_ && buffer_[position_] == '\n') ++position_;
    }
    return true;
  }
}

void TextFileReader::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  position_ = size_ = 0;
  failed_ = false;
}

RecordFileReader::~RecordFileReader() { Close(); }

bool RecordFileReader::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

bool RecordFileReader::ReadRecord(std::uint8_t (&record)[BookRecordSize]) {
  if (file_ == nullptr) return false;
  return std::fread(record, 1, BookRecordSize, file_) == BookRecordSize;
}

void RecordFileReader::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace korvel
