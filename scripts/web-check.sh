#!/usr/bin/env bash
# The web page's checks, as CI runs them: installs what is missing (Debian's emscripten and
# chromium, Node.js), builds the page (scripts/web-build.sh), runs the browser tests in headless
# Chromium in both engine builds, and prints the sizes, the start-up time and the bench's speed
# beside the native program's. Leaves build-web/screenshot-*.png, the board after a few moves.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v python3 >/dev/null || missing+=(python3)
if [[ -z "${CHROMIUM:-}" ]] && ! command -v chromium >/dev/null; then missing+=(chromium); fi
if ((${#missing[@]} > 0)); then
  sudo_command=()
  if [[ $(id -u) -ne 0 ]]; then sudo_command=(sudo); fi
  "${sudo_command[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_command[@]}" apt-get install -y "${missing[@]}"
fi

scripts/web-build.sh

# The native program that the browser's bench speed is set beside.
native=build/KorvelChess
if [[ ! -x "$native" ]]; then
  echo "web-check: building the native $native for the speed comparison"
  cmake --preset default >/dev/null
  cmake --build build -j"${WEB_BUILD_JOBS:-6}" --target KorvelChess
fi

echo "web-check: the browser tests"
rm -f build-web/screenshot-*.png
node --test --test-concurrency=1 tests/web/*.test.mjs

echo "web-check: the figures"
node tests/web/measure.mjs --native "$native"
ls build-web/screenshot-*.png
echo "web-check: all passed"
