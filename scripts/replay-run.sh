#!/usr/bin/env bash
# Hands random but legal games to both programs in force mode, with "go" at random points, and
# checks that every hand-over gets a legal move. The games pass over mates in one, promote to
# every piece and type queen promotions with and without their letter; the clocks are short and
# pondering is on in some games. Prints the figures of the run; exit code 0 when every hand-over
# got a legal move. The test suite runs the same test with 4 games.
#
#   scripts/replay-run.sh [GAMES] [FIRST-SEED]      (defaults: 100 games, seed 1)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
games=${1:-100}
seed=${2:-1}

cmake --build --preset default --target protocol_tests KorvelChess FastKorvel >/dev/null
KORVEL_REPLAY_GAMES=$games KORVEL_REPLAY_SEED=$seed \
  "$here/build/tests/protocol_tests" --gtest_filter='ReplayRunTest.*'
