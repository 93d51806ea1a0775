#!/usr/bin/env bash
# The bench's node count is the search's signature: it may change only in a commit that says so
# with a "Bench: N" trailer. Compares tools/bench at its default depth with the newest trailer.
# Usage: scripts/check-bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

expected=$(git log --format='%(trailers:key=Bench,valueonly)' | grep -m1 -E '^[0-9]+$' || true)
if [[ -z $expected ]]; then
  echo "check-bench: no 'Bench: N' trailer in the history (shallow clone?); nothing to compare" >&2
  exit 0
fi
actual=$("$build/tools/bench" | sed -n 's/^Nodes searched: \([0-9]*\)$/\1/p')
if [[ $actual != "$expected" ]]; then
  echo "check-bench: tools/bench searched $actual nodes, the last 'Bench:' trailer says $expected" >&2
  exit 1
fi
echo "check-bench: $actual nodes, as the last 'Bench:' trailer says"
