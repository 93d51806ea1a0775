// The settings key BOOKFILE=: a Polyglot book for the engine's book moves, named by a path that
// keeps its letter case and blanks, found in the settings folder when it is relative.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "book/book.h"
#include "game/game.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

class BookFileSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.Valid());
    SettingsDir = scratch.Path().string() + "/";
    std::filesystem::create_directories(scratch.Path() / "My Books");
    std::filesystem::copy_file(std::string(KORVEL_SOURCE_DIR) + "/tests/book/polyglot-fixture.bin",
                               scratch.Path() / "My Books" / "Fixture.bin");
  }
  void TearDown() override {
    ShortText message;
    SetPolyglotBook("", message);
    SettingsDir.clear();
  }
  // The settings read with the file's contents; what went to standard error.
  std::string Read(const std::string& contents) {
    std::ofstream(scratch.Path() / "korvelinit.txt", std::ios::binary) << contents;
    ::testing::internal::CaptureStderr();
    ReadGameSettings();
    return ::testing::internal::GetCapturedStderr();
  }

  ScratchDirectory scratch;
};

TEST_F(BookFileSettingTest, PathAsWrittenRelativeToTheSettingsFolder) {
  const std::string book = scratch.Path().string() + "/My Books/Fixture.bin";
  struct Case {
    const char* name;
    std::string file;
    std::string path;  // the book in use afterwards
  };
  const Case cases[] = {
      {"relative, with a blank", "HASH=8\nBOOKFILE=My Books/Fixture.bin\n", book},
      {"blanks round key and value, quotes", " bookfile = \"My Books/Fixture.bin\" \n", book},
      {"absolute", "BOOKFILE=" + book + "\n", book},
      {"the last line counts", "BOOKFILE=My Books/Fixture.bin\nBOOKFILE=\n", ""},
      {"no key", "QUIT=0\n", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ShortText message;
    SetPolyglotBook("", message);
    EXPECT_EQ(Read(test.file), "");
    // The path as SettingsDir and the text give it; the same file either way.
    EXPECT_EQ(PolyglotBookPath.empty(), test.path.empty()) << PolyglotBookPath;
    if (!test.path.empty()) {
      EXPECT_TRUE(std::filesystem::equivalent(PolyglotBookPath, test.path)) << PolyglotBookPath;
    }
  }
}

TEST_F(BookFileSettingTest, AMissingBookIsToldAndTheOwnBooksStay) {
  const std::string errors = Read("BOOKFILE=missing.bin\n");
  EXPECT_EQ(errors, "Polyglot book not found (" + SettingsDir +
                        "missing.bin): the engine plays from its own books\n");
  EXPECT_TRUE(PolyglotBookPath.empty());
}

}  // namespace
}  // namespace korvel
