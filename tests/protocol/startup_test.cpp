// Start-up and the end of the process, through real pipes: where the settings file is found
// decides whether the engine starts at all, and both "quit" and the end of input end it cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/support/engine_process.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

class StartupTest : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch.Valid()); }

  // The shipped settings file and books: nothing to complain about at start-up.
  void CopyShippedSettings() {
    for (const char* name : {"korvelinit.txt", "KorvelWhite.bk", "KorvelBlack.bk"}) {
      std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "data" / name,
                                 scratch.Path() / name);
    }
  }

  ScratchDirectory scratch;
  EngineProcess engine;
};

TEST_P(StartupTest, EndsWithCodeZeroOnQuit) {
  CopyShippedSettings();
  ASSERT_TRUE(engine.Start(GetParam().path, scratch.Path()));
  ASSERT_TRUE(engine.WriteLine("xboard"));
  ASSERT_TRUE(engine.WriteLine("quit"));
  EXPECT_EQ(engine.WaitForExit(10s), 0);
  EXPECT_EQ(engine.ReadError(1s), "");
}

TEST_P(StartupTest, EndsWithCodeZeroAtEndOfInput) {
  CopyShippedSettings();
  ASSERT_TRUE(engine.Start(GetParam().path, scratch.Path()));
  ASSERT_TRUE(engine.WriteLine("xboard"));
  engine.CloseInput();
  EXPECT_EQ(engine.WaitForExit(10s), 0);
}

// Interfaces start engines in folders of their own (gnome-chess has no working-folder setting):
// the settings file is also looked for in the install data folder, beside the program file and,
// for a program run from its build folder, in the source tree's data/. The books come from the
// folder the settings file was found in.
TEST_P(StartupTest, TheSettingsFileIsFoundBesideTheProgramOrTheSources) {
  // The program as built, started in an empty folder: the shipped files of the sources.
  ASSERT_TRUE(engine.Start(GetParam().path, scratch.Path()));
  ASSERT_TRUE(engine.WriteLine("xboard"));
  ASSERT_TRUE(engine.WriteLine("protover 2"));
  ASSERT_TRUE(engine.WriteLine("quit"));
  EXPECT_EQ(engine.WaitForExit(10s), 0);
  EXPECT_EQ(engine.ReadRemainingOutput(1s).rfind("feature done=0\n", 0), 0u);
  EXPECT_EQ(engine.ReadError(1s), "");

  // A copy of the program with a settings file beside it and no books.
  ScratchDirectory installed;
  ASSERT_TRUE(installed.Valid());
  const std::filesystem::path program = installed.Path() / GetParam().name;
  std::filesystem::copy_file(GetParam().path, program);
  std::ofstream(installed.Path() / "korvelinit.txt") << "HASH=1\n";
  EngineProcess copy;
  ASSERT_TRUE(copy.Start(program.string(), scratch.Path()));
  copy.WriteLine("xboard");
  copy.WriteLine("quit");
  EXPECT_EQ(copy.WaitForExit(10s), 0);
  const std::string folder = (installed.Path() / "").string();
  EXPECT_NE(copy.ReadError(1s).find("Book file not found (" + folder + "KorvelWhite.bk)"),
            std::string::npos);
}

// Where no folder has the settings file, the engine stops and names every folder it tried; a
// copy of the program outside its build folder does not look in the sources.
TEST_P(StartupTest, WithoutSettingsFileStopsNamingTheFoldersTried) {
  ScratchDirectory installed;
  ASSERT_TRUE(installed.Valid());
  const std::filesystem::path program = installed.Path() / GetParam().name;
  std::filesystem::copy_file(GetParam().path, program);
  ASSERT_TRUE(engine.Start(program.string(), scratch.Path()));
  engine.WriteLine("xboard");
  engine.CloseInput();
  std::optional<int> code = engine.WaitForExit(10s);
  ASSERT_TRUE(code.has_value());
  EXPECT_GT(*code, 0);
  EXPECT_EQ(engine.ReadRemainingOutput(1s), "");
  const std::string error = engine.ReadError(1s);
  const std::string start = "File not found (korvelinit.txt) in any of these folders:\n";
  EXPECT_EQ(error.rfind(start, 0), 0u) << error;
  std::vector<std::string> named;
  std::istringstream lines(error.substr(std::min(start.size(), error.size())));
  for (std::string line; std::getline(lines, line);) named.push_back(line);
  ASSERT_EQ(named.size(), 3u) << error;
  EXPECT_TRUE(std::filesystem::equivalent(named[0].substr(2), scratch.Path())) << named[0];
  EXPECT_EQ(named[1].rfind("  /", 0), 0u) << named[1];  // the install data folder
  EXPECT_TRUE(std::filesystem::equivalent(named[2].substr(2), installed.Path())) << named[2];
}

// With CLOG=1 the dialogue log is created in the settings folder with its two header lines, and
// every line read is logged.
TEST_P(StartupTest, ConsoleLogHeaderAndInputLines) {
  std::ofstream(scratch.Path() / "korvelinit.txt") << "clog = 1\nKIBS=1\n";
  ASSERT_TRUE(engine.Start(GetParam().path, scratch.Path()));
  ASSERT_TRUE(engine.WriteLine("xboard"));
  ASSERT_TRUE(engine.WriteLine("quit"));
  ASSERT_EQ(engine.WaitForExit(10s), 0);
  std::ifstream log(scratch.Path() / "conlogbestand.txt");
  std::string title, kibitz, first;
  ASSERT_TRUE(std::getline(log, title));
  ASSERT_TRUE(std::getline(log, kibitz));
  const std::string version = std::string(GetParam().name) == "FastKorvel" ? "070525" : "070603";
  // The status line shows the state after start-up: pondering on, level 12.
  EXPECT_EQ(title, "KorvelChess " + version + " P+ E0 L12 O11 C0");
  EXPECT_EQ(kibitz, "Kibitz aan");
  ASSERT_TRUE(std::getline(log, first));
  EXPECT_EQ(first, "in:  xboard");
}

// The command line: interfaces pass no arguments; a person asking for help or the version gets
// it on standard output without the engine starting (no settings file is needed for that), and
// anything else is refused with code 2 before the engine reads any input.
TEST_P(StartupTest, CommandLineArguments) {
  const std::string name = GetParam().name;
  const std::string version = name == "FastKorvel" ? "070525" : "070603";
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string outputStart;  // the first characters of standard output
    std::string error;        // a text that standard error holds ("" for none at all)
  };
  const Case cases[] = {
      {{"--version"}, 0, name + " " + version + "\n", ""},
      {{"--help"}, 0, "Usage: " + name + " [--help | --version | bench]\n", ""},
      {{"-h"}, 0, "Usage: " + name, ""},
      {{"--frobnicate"}, 2, "", name + ": unknown argument '--frobnicate'"},
      {{"bogus"}, 2, "", "unknown argument 'bogus'"},
      {{"--help", "extra"}, 2, "", "unknown argument 'extra'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.arguments[0]);
    EngineProcess process;
    ASSERT_TRUE(process.Start(GetParam().path, scratch.Path(), test.arguments));
    EXPECT_EQ(process.WaitForExit(10s), test.exitCode);
    const std::string output = process.ReadRemainingOutput(1s);
    const std::string error = process.ReadError(1s);
    EXPECT_EQ(output.substr(0, test.outputStart.size()), test.outputStart);
    if (test.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(test.error), std::string::npos) << error;
      EXPECT_EQ(output, "");
    }
  }
}

TEST_P(StartupTest, HelpNamesTheFilesAndTheFallbackFolder) {
  ASSERT_TRUE(engine.Start(GetParam().path, scratch.Path(), {"--help"}));
  ASSERT_EQ(engine.WaitForExit(10s), 0);
  const std::string help = engine.ReadRemainingOutput(1s);
  for (const char* text : {"xboard", "korvelinit.txt", "KorvelWhite.bk", "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StartupTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
