#!/usr/bin/env bash
# Builds the web page into build-web/site/: the engine compiled to WebAssembly (the wasm preset,
# both programs, each in its shared-memory and its Asyncify build), the page's own files, and
# the board and rules libraries from npm (web/package-lock.json). Needs Debian's emscripten and
# Node.js with npm. Serve the result with scripts/web-serve.py.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in emcc npm cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "web-build: $tool is missing (apt-get install emscripten nodejs npm cmake)" >&2
    exit 1
  fi
done

echo "web-build: the libraries from npm"
(cd web && npm ci --no-audit --no-fund --loglevel=error)

echo "web-build: the engine"
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j"${WEB_BUILD_JOBS:-6}"

site=build-web/site
echo "web-build: the page in $site"
rm -rf "$site"
mkdir -p "$site/engine" "$site/src" "$site/vendor"
cp web/index.html web/bench.html web/credits.html web/style.css "$site/"
cp web/src/*.js "$site/src/"
for program in KorvelChess FastKorvel; do
  for build in "$program" "$program-asyncify"; do
    cp "build-wasm/$build.js" "build-wasm/$build.wasm" "$site/engine/"
  done
done
cp platform/wasm/input_ring.js "$site/engine/"
if [[ -f LICENSE ]]; then cp LICENSE "$site/LICENSE.txt"; fi

# Only what the page uses: cm-chessboard's code, its board and extension styles and its
# standard piece set (the package's other set has a licence that does not allow this use).
board=web/node_modules/cm-chessboard
mkdir -p "$site/vendor/cm-chessboard/assets/pieces" "$site/vendor/cm-chessboard/assets/extensions"
cp -r "$board/src" "$site/vendor/cm-chessboard/"
find "$site/vendor/cm-chessboard/src" -name '*.md' -delete
cp "$board/LICENSE" "$board/assets/chessboard.css" "$site/vendor/cm-chessboard/"
mv "$site/vendor/cm-chessboard/chessboard.css" "$site/vendor/cm-chessboard/assets/"
cp "$board/assets/pieces/standard.svg" "$site/vendor/cm-chessboard/assets/pieces/"
for asset in markers/markers.css markers/markers.svg promotion-dialog/promotion-dialog.css; do
  mkdir -p "$site/vendor/cm-chessboard/assets/extensions/$(dirname "$asset")"
  cp "$board/assets/extensions/$asset" "$site/vendor/cm-chessboard/assets/extensions/$asset"
done
rules=web/node_modules/chess.js
mkdir -p "$site/vendor/chess.js"
cp "$rules/dist/esm/chess.js" "$rules/LICENSE" "$site/vendor/chess.js/"

echo "web-build: done; serve it with scripts/web-serve.py and open http://127.0.0.1:8000/"
