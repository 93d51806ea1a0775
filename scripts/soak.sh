#!/usr/bin/env bash
# Plays a long series of fast games of our engine against Fairy-Max in xboard, alternating
# batches with pondering on and off, and prints the totals: games, results, and every game lost
# by a fault of ours (illegal move, time forfeit, crash, false claim). Each batch goes through
# scripts/xboard-match.sh, which keeps xboard's debug log and the engine's protocol log; the
# folders of batches with a fault are kept, the others are removed unless --keep is given.
#
#   scripts/soak.sh [--games N] [--batch N] [--tc 0:05] [--inc 0.2] [--engine PATH]
#                   [--out DIR] [--keep]
#
# Exit code 0 when no game had a fault of ours.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
games=200
batch=20
tc="0:05"
inc="0.2"
engine="$here/build/KorvelChess"
out="$here/build/soak"
keep=0

while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --batch) batch=$2; shift 2 ;;
    --tc) tc=$2; shift 2 ;;
    --inc) inc=$2; shift 2 ;;
    --engine) engine=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

[ -x "$engine" ] || { echo "engine not found: $engine (build it first)" >&2; exit 2; }
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")
mkdir -p "$out"
out=$(cd "$out" && pwd)
# A copy of the engine, so that a rebuild in the tree during a long soak does not swap the
# program between batches.
mkdir -p "$out/bin"
cp "$engine" "$out/bin/"
engine="$out/bin/$(basename "$engine")"

played=0 wins=0 losses=0 draws=0 unfinished=0 faults=0 failed_batches=0 index=0
started=$(date +%s)
: > "$out/faults.txt"
while [ "$played" -lt "$games" ]; do
  index=$((index + 1))
  n=$batch
  [ $((games - played)) -lt "$n" ] && n=$((games - played))
  if [ $((index % 2)) -eq 1 ]; then mode=--ponder; else mode=--no-ponder; fi
  dir="$out/batch-$index"
  "$here/scripts/xboard-match.sh" --games "$n" --tc "$tc" --inc "$inc" "$mode" \
    --engine "$engine" --out "$dir" >"$out/batch-$index.log" 2>&1
  status=$?

  # Count results from our side in the saved games.
  read -r g w l d u < <(awk -v name="Korvel" '
    function count() {
      if (!started) return
      g++
      ours = (white ~ name) ? "w" : ((black ~ name) ? "b" : "")
      if (result == "1/2-1/2") d++
      else if (result == "1-0") { if (ours == "w") w++; else l++ }
      else if (result == "0-1") { if (ours == "b") w++; else l++ }
      else u++
      started = 0; result = ""
    }
    /^\[Event / { count(); started = 1 }
    /^\[White / { white = $0 }
    /^\[Black / { black = $0 }
    /^\[Result / { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
    END { count(); printf "%d %d %d %d %d\n", g, w, l, d, u }' "$dir/match.pgn" 2>/dev/null \
    || echo "0 0 0 0 0")
  bad=$(grep -cE '^game [0-9]+: (.* vs |no result)' "$out/batch-$index.log" || true)
  missing=$(grep -c '^only [0-9]* of' "$out/batch-$index.log" || true)
  played=$((played + n))
  wins=$((wins + w)) losses=$((losses + l)) draws=$((draws + d)) unfinished=$((unfinished + u))
  faults=$((faults + bad))
  if [ "$status" -ne 0 ] || [ "$bad" -ne 0 ] || [ "$missing" -ne 0 ]; then
    failed_batches=$((failed_batches + 1))
    { echo "batch $index ($mode, exit $status): $dir"; grep -E '^(game [0-9]+: (.* vs |no result)|only |xboard ended)' \
        "$out/batch-$index.log"; } >> "$out/faults.txt"
  elif [ "$keep" -eq 0 ]; then
    rm -rf "$dir"
  fi
  printf 'batch %d (%s): %d games, +%d -%d =%d, %d unfinished, %d faults, exit %d\n' \
    "$index" "$mode" "$g" "$w" "$l" "$d" "$u" "$bad" "$status" >&2
done
elapsed=$(( $(date +%s) - started ))

echo "soak: $played games scheduled at $tc+$inc against Fairy-Max in $elapsed s"
echo "  completed: $((wins + losses + draws + unfinished))  wins: $wins  losses: $losses  draws: $draws  unfinished: $unfinished"
echo "  games lost by a fault of ours: $faults  batches with a problem: $failed_batches"
[ -s "$out/faults.txt" ] && { echo "details ($out/faults.txt):"; cat "$out/faults.txt"; }
[ "$faults" -eq 0 ] && [ "$failed_batches" -eq 0 ]
