// The scripted run: random but legal games (missed mates, under-promotions, queens typed with
// and without their letter) are handed to the engine in force mode with "go" at random points,
// on random short clocks, with pondering on or off, the two programs taking turns. Every
// hand-over must get a legal move. The games go on from the engine's move in force mode.
//
// KORVEL_REPLAY_GAMES sets the number of games (4 by default, so that the run fits in the test
// suite) and KORVEL_REPLAY_SEED the seed of the first game; scripts/replay-run.sh runs 100.
// The figures of the run are printed at its end.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tests/protocol/random_game.h"
#include "tests/protocol/session.h"

namespace korvel {
namespace {

struct RunFigures {
  RandomGameFigures moves;
  int games = 0;
  int handOvers = 0;
  int legalAnswers = 0;
  int failures = 0;
  int claims = 0;               // draw or mate claims after the engine's moves
  int longestReplay = 0;        // plies of the longest game handed over
  double slowestSeconds = 0;    // the longest time from "go" to the move
  int answersPastTheClock = 0;  // moves that came later than the reported clock allowed
};

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string Transcript(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One game of the run, on a fresh engine.
void PlayRandomGame(const char* program, std::uint32_t seed, RunFigures& figures) {
  Session session;
  ASSERT_TRUE(session.Start(Session::DefaultSettings, program, false));
  RandomMover mover(seed);
  Referee referee;
  std::vector<std::string> sent;
  auto send = [&](const std::string& line) {
    sent.push_back(line);
    session.Send(line);
  };
  send("new");
  send("level 0 1 0");
  send(mover.Chance(50) ? "hard" : "easy");
  send("force");

  const int length = mover.Between(40, 260);
  int plies = 0;
  while (plies < length) {
    // The interface's moves up to the next hand-over.
    const int gap = mover.Between(1, 60);
    for (int i = 0; i < gap; ++i) {
      std::optional<RandomPly> ply = mover.Pick(referee, figures.moves);
      if (!ply) return;  // the game has ended: every move left mates or stalemates
      ASSERT_TRUE(referee.Play(ply->played));
      send("usermove " + ply->sent);
      ++plies;
    }

    // The hand-over on a short clock.
    const int centiseconds = mover.Between(100, 2000);
    send("time " + std::to_string(centiseconds));
    send("otim " + std::to_string(mover.Between(100, 2000)));
    send("go");
    ++figures.handOvers;
    figures.longestReplay = std::max(figures.longestReplay, plies);
    const auto started = std::chrono::steady_clock::now();
    std::string move;
    for (;;) {
      std::optional<std::string> answer = session.NextAnswer(60s);
      if (!answer) break;
      if (answer->rfind("1-0 {", 0) == 0 || answer->rfind("0-1 {", 0) == 0 ||
          answer->rfind("1/2-1/2 {", 0) == 0) {
        ++figures.claims;  // the engine's previous move ended the game by its count
        continue;
      }
      if (answer->rfind("move ", 0) == 0) move = answer->substr(5);
      if (move.empty()) ADD_FAILURE() << "unexpected: " << *answer;
      break;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    figures.slowestSeconds = std::max(figures.slowestSeconds, seconds);
    if (seconds > centiseconds / 100.0) ++figures.answersPastTheClock;
    if (move.empty() || !referee.Play(move)) {
      ++figures.failures;
      ADD_FAILURE() << program << ", seed " << seed << ", after " << plies
                    << " plies: " << (move.empty() ? "no move" : "illegal move " + move) << "\n"
                    << Transcript(sent);
      return;
    }
    ++figures.legalAnswers;
    ++plies;
    if (referee.LegalMoves().empty()) break;  // the engine mated or stalemated
    send("force");
  }
  EXPECT_EQ(session.QuitAndWait(), 0);
}

TEST(ReplayRunTest, RandomGamesHandedOverAtRandomPoints) {
  const int games = FromEnvironment("KORVEL_REPLAY_GAMES", 4);
  const int firstSeed = FromEnvironment("KORVEL_REPLAY_SEED", 1);
  const char* programs[] = {KORVEL_CHESS_PROGRAM, FAST_KORVEL_PROGRAM};
  RunFigures figures;
  for (int game = 0; game < games; ++game) {
    PlayRandomGame(programs[game % 2], std::uint32_t(firstSeed + game), figures);
    ++figures.games;
  }
  const RandomGameFigures& moves = figures.moves;
  std::cout << "games " << figures.games << ", random plies " << moves.plies << ", hand-overs "
            << figures.handOvers << ", legal answers " << figures.legalAnswers << ", failures "
            << figures.failures << "\n"
            << "missed mates in one " << moves.missedMates << ", promotions: bare "
            << moves.barePromotions << ", queen with letter " << moves.queenPromotions
            << ", under-promotions " << moves.underPromotions << "\n"
            << "longest game handed over " << figures.longestReplay << " plies, slowest answer "
            << figures.slowestSeconds << " s, answers past the reported clock "
            << figures.answersPastTheClock << ", claims after engine moves " << figures.claims
            << std::endl;
  EXPECT_EQ(figures.legalAnswers, figures.handOvers);
}

}  // namespace
}  // namespace korvel
