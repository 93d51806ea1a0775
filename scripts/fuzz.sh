#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang, AddressSanitizer, UBSan) and runs each
# for a bounded time, starting from its seed corpus in tests/fuzz/corpus/<target>/: every
# tests/fuzz/fuzz_<target>.cpp, the readers of outside input and both protocol sessions (WinBoard
# through main_loop, UCI through uci_session, which also checks one bestmove for every "go"). Fails when
# any target finds a crash, a leak, undefined behaviour or a timeout; the input that shows
# it is kept in the output folder (crash-*, leak-*, timeout-*), with the target's log. To replay
# one, give the program its absolute path (the targets change into a scratch folder):
#   build-fuzz/tests/fuzz/fuzz_<target> "$PWD/build-fuzz/runs/<target>/crash-..."
#
#   scripts/fuzz.sh [SECONDS-PER-TARGET (default 60)] [TARGET...]
#
# New inputs the fuzzer finds go to a working corpus in the output folder; the seed corpus in the
# tree is left alone.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
out="$here/build-fuzz/runs"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is needed (apt-get install clang)" >&2
  exit 2
fi
# The libFuzzer runtime of the installed clang.
. "$here/scripts/lib.sh"
clang_version=$(clang++ --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -1)
install_missing "libclang-rt-$clang_version-dev" || exit 2

cd "$here"
cmake --preset fuzz >/dev/null || exit 2
cmake --build --preset fuzz -j"$(nproc)" >/dev/null || { echo "fuzz build failed" >&2; exit 2; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

mkdir -p "$out"
failed=0
for target in "${targets[@]}"; do
  program="$here/build-fuzz/tests/fuzz/fuzz_$target"
  seeds="$here/tests/fuzz/corpus/$target"
  work="$out/$target"
  mkdir -p "$work/corpus"
  [ -x "$program" ] || { echo "$target: no program $program" >&2; failed=1; continue; }
  # One input must never take seconds: the targets keep every search at a tiny depth.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$program" "$work/corpus" "$seeds" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/" >"$work/log.txt" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$target: ok, ${runs:-?} runs in $seconds s"
  else
    echo "$target: FAILED (exit $status) after ${runs:-?} runs; log $work/log.txt" >&2
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error)" "$work/log.txt" | head -5 >&2
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null >&2
    failed=1
  fi
done
exit $failed
