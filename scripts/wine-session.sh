#!/usr/bin/env bash
# Runs the same scripted protocol session with the Linux build and with the Windows build under
# Wine, both reading a pipe as an interface's pipe, and compares what is comparable: the feature
# lines, the replies of the fixed-depth part (the search is deterministic at a fixed depth, so the
# moves must be the very same), "Illegal move" and "tellusererror" answers, that "?" during a long
# search brings a legal move, and the exit code. Every engine move is checked for legality by
# replaying the game through the Linux build in force mode.
#
#   scripts/wine-session.sh [--linux PATH] [--windows PATH] [--out DIR]
#
# Installs wine when it is missing and builds what is not built (the default preset for Linux,
# the windows preset for Windows). The Windows build also plays a move on a console (a terminal
# under Wine). Exit code 0 when both sessions agree and all is legal.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
linux="$here/build/KorvelChess"
windows="$here/build-windows/KorvelChess.exe"
out="$here/build/wine-session"

while [ $# -gt 0 ]; do
  case "$1" in
    --linux) linux=$2; shift 2 ;;
    --windows) windows=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

. "$here/scripts/lib.sh"
install_missing --no-install-recommends wine wine64 || exit 2
if [ ! -x "$linux" ]; then
  (cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default) >/dev/null ||
    { echo "Linux build failed" >&2; exit 2; }
fi
if [ ! -f "$windows" ]; then
  (cd "$here" && cmake --workflow --preset windows) >/dev/null ||
    { echo "Windows build failed" >&2; exit 2; }
fi

linux=$(cd "$(dirname "$linux")" && pwd)/$(basename "$linux")
windows=$(cd "$(dirname "$windows")" && pwd)/$(basename "$windows")
# An engine that has ended must show as a failed write, not end this script.
trap '' PIPE

rm -rf "$out"
mkdir -p "$out"
prepare_wine

Timeout=60   # seconds for any one answer; Wine and a busy machine are slow
Fen="r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"

# One session. Writes the dialogue to DIR/log.txt, the comparable lines to DIR/comparable.txt,
# the moves of each game to DIR/game1.txt .. DIR/game4.txt, and the exit code to DIR/exit.txt.
run_session() {
  local dir=$1
  shift
  mkdir -p "$dir/engine"
  # No books: the book's choice is random, the fixed-depth search is not.
  printf 'HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n' > "$dir/engine/korvelinit.txt"
  local log="$dir/log.txt" comparable="$dir/comparable.txt"
  : > "$log"; : > "$comparable"; : > "$dir/game1.txt"; : > "$dir/game2.txt"; : > "$dir/game3.txt"; : > "$dir/game4.txt"

  coproc ENGINE { cd "$dir/engine" && exec "$@" 2>/dev/null; }
  local to=${ENGINE[1]} from=${ENGINE[0]} pid=$ENGINE_PID
  local reply=""

  send() { printf '%s\n' "$1" >&"$to"; echo "> $1" >> "$log"; }
  # Reads lines until one matches the pattern (thinking lines are logged only); sets reply.
  expect() {
    local pattern=$1 line
    reply=""
    while IFS= read -r -t "$Timeout" -u "$from" line; do
      line=${line%$'\r'}
      echo "< $line" >> "$log"
      [[ $line =~ ^[0-9] ]] && continue
      if [[ $line =~ $pattern ]]; then reply=$line; return 0; fi
      echo "$line" >> "$comparable"
    done
    echo "timeout waiting for /$pattern/" >> "$comparable"
    return 1
  }

  # 1. The handshake: the ten feature lines.
  send "xboard"
  send "protover 2"
  expect '^feature done=1' && echo "$reply" >> "$comparable"

  # 2. A game at a fixed depth: our moves, the engine's replies, an illegal move and a move text
  # no game knows.
  send "new"
  send "/H=5"
  local move
  for move in e2e4 g1f3 e1e3 zz99 f1c4; do
    send "usermove $move"
    if expect '^(move |Illegal move)'; then
      echo "$reply" >> "$comparable"
      if [[ $reply == move* ]]; then
        echo "$move" >> "$dir/game1.txt"
        echo "${reply#move }" >> "$dir/game1.txt"
      fi
    fi
  done

  # 3. A position set up, a refused one, and "go" for the side to move.
  send "setboard $Fen"
  send "setboard 8/8/8/8/8/8/8/8 w - - 0 1"
  send "go"
  expect '^move ' && { echo "$reply" >> "$comparable"; echo "${reply#move }" >> "$dir/game2.txt"; }

  # 4. A move on the clock, with nothing more on the input: the search must find its own end
  # while the input pipe stays quiet.
  send "new"
  send "/H=50"
  send "level 0 0:10 0"
  send "usermove d2d4"
  if expect '^move '; then
    echo "move on the clock" >> "$comparable"
    printf 'd2d4\n%s\n' "${reply#move }" >> "$dir/game3.txt"
  fi

  # 5. A long search of its own (one move in an hour) that "?" cuts short: which move comes is a
  # matter of time, that a legal one comes is not.
  send "new"
  send "/H=50"
  send "level 1 60 0"
  send "go"
  sleep 3
  send "?"
  if expect '^move '; then
    echo "move after ?" >> "$comparable"
    echo "${reply#move }" >> "$dir/game4.txt"
  fi

  # 6. The end.
  send "quit"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt "$Timeout" ]; do sleep 1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    echo "still running after quit" >> "$comparable"
    kill "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  echo $? > "$dir/exit.txt"
}

# The moves of a game that the Linux build refuses (after the set-up position when one is given).
judge_game() { referee "$linux" "$out/referee" "$@"; }

# The Windows build on a console, as when a person starts it: under Wine a terminal (here the
# pseudo-terminal of `script`) is a Windows console, and Enter is a carriage return. The engine
# must answer a move on the clock without further input. Prints the engine's move line.
console_check() {
  local dir="$out/console"
  mkdir -p "$dir"
  printf 'HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n' > "$dir/korvelinit.txt"
  ( sleep 2; printf 'xboard\rprotover 2\rnew\rlevel 0 0:10 0\rusermove e2e4\r'; sleep 15
    printf 'quit\r'; sleep 3 ) |
    (cd "$dir" && timeout "$Timeout" script -qfec "wine '$windows'" /dev/null) > "$dir/raw.txt" 2>&1
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$dir/raw.txt" | tr -d '\r' | grep -a '^move ' | head -1
}

failed=0
echo "Linux session: $linux" >&2
run_session "$out/linux" "$linux"
echo "Windows session under Wine: $windows" >&2
run_session "$out/windows" wine "$windows"

for side in linux windows; do
  code=$(cat "$out/$side/exit.txt")
  [ "$code" = 0 ] || { echo "$side: exit code $code" >&2; failed=1; }
  for game in 1 2 3 4; do
    [ -s "$out/$side/game$game.txt" ] || { echo "$side: no engine move in game $game" >&2; failed=1; }
  done
  bad=$( { judge_game "$out/$side/game1.txt"; judge_game "$out/$side/game2.txt" "$Fen";
           judge_game "$out/$side/game3.txt"; judge_game "$out/$side/game4.txt"; } )
  [ -z "$bad" ] || { echo "$side: illegal engine moves: $bad" >&2; failed=1; }
done
if command -v script >/dev/null; then
  echo "Windows build on a console under Wine" >&2
  move=$(console_check)
  if [ -z "$move" ]; then
    echo "windows: no move on a console (see $out/console/raw.txt)" >&2
    failed=1
  else
    printf 'e2e4\n%s\n' "${move#move }" > "$out/console/game.txt"
    bad=$(judge_game "$out/console/game.txt")
    [ -z "$bad" ] || { echo "windows on a console: illegal move: $bad" >&2; failed=1; }
  fi
fi
if ! diff -u "$out/linux/comparable.txt" "$out/windows/comparable.txt" > "$out/diff.txt"; then
  echo "the sessions differ:" >&2
  cat "$out/diff.txt" >&2
  failed=1
fi

if [ "$failed" -eq 0 ]; then
  echo "wine session: Linux and Windows builds agree ($(wc -l < "$out/linux/comparable.txt") comparable lines, exit code 0, all moves legal)"
else
  echo "wine session: FAILED (dialogues in $out)" >&2
fi
exit $failed
