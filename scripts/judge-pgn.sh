#!/usr/bin/env bash
# Reads a PGN file written by xboard and reports every game in which the named engine lost by a
# fault of its own (illegal move, time forfeit, crash, false claim) or which has no result.
# Exit code 0 when there is no such game and the file holds the expected number of games.
#   scripts/judge-pgn.sh FILE ENGINE-NAME EXPECTED-GAMES
set -uo pipefail
file=$1 name=$2 expected=$3
[ -f "$file" ] || { echo "no games were saved ($file missing)" >&2; exit 1; }
awk -v name="$name" -v expected="$expected" '
  function judge() {
    if (!started) return
    games++
    ours = (white ~ name) ? "white" : ((black ~ name) ? "black" : "")
    lost = (ours == "white" && result == "0-1") || (ours == "black" && result == "1-0")
    fault = tolower(ending) ~ /(on time|forfeit|illegal|invalid|false|crash|exited|terminated|stall|disconnect)/
    if (result == "" || result == "*") {
      printf "game %d: no result (%s)\n", games, ending; bad++
    } else if (fault && (lost || tolower(ending) ~ /(false|illegal|invalid)/ && ending ~ name)) {
      printf "game %d: %s vs %s %s {%s}\n", games, white, black, result, ending; bad++
    }
    printf "game %d: %s - %s %s {%s}\n", games, white, black, result, ending > "/dev/stderr"
    started = 0; ending = ""; result = ""
  }
  /^\[Event / { judge(); started = 1 }
  /^\[White / { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
  /^\[Black / { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
  /^\[Result / { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
  !/^\[/ { line = $0; while (match(line, /\{[^}]*\}/)) { ending = substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) } }
  END {
    judge()
    if (games < expected) { printf "only %d of %d games were played\n", games, expected; bad++ }
    printf "%d games judged, %d with a fault\n", games, bad + 0 > "/dev/stderr"
    exit bad ? 1 : 0
  }' "$file"
