#!/usr/bin/env bash
# A profile-guided build: the programs are built with counters, the bench's searches run under
# both programs' rules, and the programs are built again from the counts. The search decides
# exactly as in the ordinary build (the bench prints the same node counts); it runs faster.
#
#   scripts/build-pgo.sh [pgo|package]   (the configure preset; pgo builds build-pgo/)
#
# After "package", `cpack --preset deb` packs the profile-guided programs.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-pgo}
case $preset in
  pgo) dir=build-pgo ;;
  package) dir=build-package ;;
  *) echo "usage: $0 [pgo|package]" >&2; exit 2 ;;
esac
profile=$PWD/$dir/pgo-profile
rm -rf "$profile"

echo "== Counting build" >&2
cmake --preset "$preset" -DKORVEL_PGO=generate -DKORVEL_PGO_DIR="$profile" \
  -DKORVEL_BUILD_TOOLS=ON >/dev/null
cmake --build "$dir" --target bench
echo "== Training on the bench" >&2
"$dir/tools/bench"
"$dir/tools/bench" --fast

echo "== Profile-guided build" >&2
# The preset's own value of KORVEL_BUILD_TOOLS comes back with the preset.
cmake --preset "$preset" -DKORVEL_PGO=use -DKORVEL_PGO_DIR="$profile" >/dev/null
cmake --build "$dir"
