// Interfaces of protocol 1 send "xboard" and then the game, never "protover" (gnome-chess's CECP
// engines): through real pipes, for both programs, the engine plays from the first line of the
// game on and sends no feature lines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/protocol/programs.h"
#include "tests/protocol/session.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// In a dialogue, the engine's move that must come next.
constexpr const char* EngineMoves = "<move>";

class ProtocolOneTest : public ::testing::TestWithParam<Program> {
 protected:
  // Starts the engine beside the shipped books (a protocol-1 interface may set no clock, and the
  // engine's own one plans for hours out of the book), then sends the dialogue: lines that are
  // moves are played on the referee first, and at each EngineMoves the engine's move must come (a
  // feature line or anything else fails the test).
  void Run(const std::vector<std::string>& dialogue) {
    session = std::make_unique<Session>();
    for (const char* book : {"KorvelWhite.bk", "KorvelBlack.bk"}) {
      std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "data" / book,
                                 session->Folder() / book);
    }
    ASSERT_TRUE(session->Launch(Session::DefaultSettings, GetParam().path));
    for (const std::string& line : dialogue) {
      if (line == EngineMoves) {
        ASSERT_FALSE(session->ExpectMove(referee).empty()) << "after " << Joined(dialogue);
        continue;
      }
      const std::string move = line.rfind("usermove ", 0) == 0 ? line.substr(9) : line;
      if (referee.IsLegal(move)) {
        ASSERT_TRUE(referee.Play(move));
      }
      session->Send(line);
    }
  }

  // A legal move of the side to move, as the interface's user would play it.
  std::string SomeMove() const { return referee.LegalMoves().front(); }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "; ";
    return text;
  }

  std::unique_ptr<Session> session;
  Referee referee;
};

// gnome-chess with the engine as Black, as recorded between Debian's gnome-chess 43 and the
// engine: its start-up lines, then for every move of the user "force", the move and, two seconds
// later, "go". The engine ponders between ("hard"), and "force" ends that. Later versions send
// "st N" before each "go", as the moves after the first do here.
TEST_P(ProtocolOneTest, TheRecordedGnomeChessDialogue) {
  Run({"xboard", "random", "hard", "force", "e2e4", "go", EngineMoves});
  for (int i = 0; i < 2; ++i) {
    const std::string move = SomeMove();
    ASSERT_TRUE(referee.Play(move));
    for (const std::string& line :
         {std::string("force"), move, std::string("st 1"), std::string("go")}) {
      session->Send(line);
    }
    ASSERT_FALSE(session->ExpectMove(referee).empty()) << "move " << i + 2;
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// Whatever line of the game follows "xboard", the session goes on in protocol 1 from it.
TEST_P(ProtocolOneTest, AnyLineOfTheGameAfterXboardStartsTheSession) {
  const std::vector<std::vector<std::string>> dialogues = {
      {"xboard", "new", "e2e4", EngineMoves, "go", EngineMoves},
      // gnome-chess with a time per move and the engine as White.
      {"xboard", "random", "st 2", "go", EngineMoves},
      {"xboard", "level 40 5 0", "force", "usermove d2d4", "go", EngineMoves},
      {"xboard", "time 3000", "otim 3000", "g1f3", EngineMoves},
      {"xboard", "st 1", "setboard 7k/8/8/8/8/8/4P3/4K3 b - - 0 1", "go", EngineMoves},
  };
  for (const std::vector<std::string>& dialogue : dialogues) {
    SCOPED_TRACE(Joined(dialogue));
    referee.Reset();
    for (const std::string& line : dialogue) {
      if (line.rfind("setboard ", 0) == 0) {
        ASSERT_TRUE(referee.SetUp(line.substr(9)));
      }
    }
    Run(dialogue);
    EXPECT_EQ(session->QuitAndWait(), 0);
  }
}

// An interface that never sends a clock (Debian's gnome-chess 43) still gets moves in good time
// out of the book: the engine plays at xboard's default control, 40 moves in 5 minutes.
TEST_P(ProtocolOneTest, WithoutAClockTheEngineMovesInGoodTimeOutOfTheBook) {
  Run({"xboard", "random", "hard", "force", "h2h4", "go", EngineMoves});
  for (int i = 0; i < 1; ++i) {
    const std::string move = SomeMove();
    ASSERT_TRUE(referee.Play(move));
    for (const std::string& line : {std::string("force"), move, std::string("go")}) {
      session->Send(line);
    }
    ASSERT_FALSE(session->ExpectMove(referee, 30s).empty()) << "move " << i + 2;
  }
  EXPECT_EQ(session->QuitAndWait(), 0);
}

// A "protover" that comes after all is answered with the features, as at the start.
TEST_P(ProtocolOneTest, ALateProtoverGetsTheFeatures) {
  Run({"xboard", "easy", "e2e4", EngineMoves, "protover 2"});
  std::optional<std::string> first = session->NextAnswer();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "feature done=0");
  EXPECT_EQ(session->QuitAndWait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProtocolOneTest, ::testing::ValuesIn(Programs),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace korvel
