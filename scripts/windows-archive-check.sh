#!/usr/bin/env bash
# Builds the Windows archive from the mingw-w64 cross-build, unpacks it into a folder of its own
# and runs the archived KorvelChess.exe there under Wine, as WinBoard or Arena would start it: a
# short protocol session in which it opens from the archived book and answers a reply. Every
# move it sends is checked for legality by replaying the game through the Linux build.
#
#   scripts/windows-archive-check.sh [--out DIR]
#
# Installs g++-mingw-w64-x86-64, wine and unzip when missing (root or sudo), and builds the
# Linux programs when they are not built. Exit code 0 when the archive is complete and the
# session played legal moves.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-windows/archive-check"
[ "${1:-}" = "--out" ] && out=$2

. "$here/scripts/lib.sh"
install_missing --no-install-recommends g++-mingw-w64-x86-64 wine wine64 unzip || exit 2

echo "building the archive" >&2
rm -f "$here"/build-windows/korvel-*-windows.zip
(cd "$here" && cmake --workflow --preset windows-zip) >/dev/null || { echo "archive build failed" >&2; exit 2; }
zip=$(ls "$here"/build-windows/korvel-*-windows.zip 2>/dev/null | head -1)
[ -n "$zip" ] || { echo "no korvel-*-windows.zip in build-windows/" >&2; exit 2; }
linux="$here/build/KorvelChess"
if [ ! -x "$linux" ]; then
  (cd "$here" && cmake --preset default && cmake --build --preset default --target KorvelChess) \
    >/dev/null || { echo "Linux build failed" >&2; exit 2; }
fi

failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
rm -rf "$out"
mkdir -p "$out"
unzip -q "$zip" -d "$out" || { echo "cannot unpack $zip" >&2; exit 1; }
folder=$(ls -d "$out"/korvel-*-windows 2>/dev/null | head -1)
[ -n "$folder" ] || { echo "the archive has no korvel-*-windows folder" >&2; exit 1; }
for name in KorvelChess.exe FastKorvel.exe korvelinit.txt KorvelWhite.bk KorvelBlack.bk README.txt \
  LICENSE.txt; do
  [ -f "$folder/$name" ] || fail "the archive lacks $name"
done
grep -q $'\r$' "$folder/README.txt" || fail "README.txt has no Windows line ends"
grep -q "Arena" "$folder/README.txt" || fail "README.txt says nothing about Arena"
grep -q "UCI" "$folder/README.txt" || fail "README.txt says nothing about UCI"
grep -q "GNU General Public License" "$folder/LICENSE.txt" || fail "LICENSE.txt is not the GPL"

trap '' PIPE
prepare_wine

version=$(cd "$folder" && timeout 60 wine ./KorvelChess.exe --version 2>/dev/null | tr -d '\r')
[ "$version" = "KorvelChess 070603" ] || fail "KorvelChess.exe --version printed '$version'"

# The session: the engine takes White, opens from the book, and answers 1...e5.
session="$out/session.txt"
( printf 'xboard\nprotover 2\nnew\nlevel 0 0:30 0\ngo\n'; sleep 10
  printf 'usermove e7e5\n'; sleep 15; printf 'quit\n' ) |
  (cd "$folder" && timeout 90 wine ./KorvelChess.exe 2>/dev/null) | tr -d '\r' > "$session"
code=${PIPESTATUS[1]}
[ "$code" -eq 0 ] || fail "KorvelChess.exe ended with code $code"
mapfile -t moves < <(sed -n 's/^move //p' "$session")
[ "${#moves[@]}" -ge 2 ] || fail "KorvelChess.exe sent ${#moves[@]} moves, not 2 (see $session)"
grep -q '(book ' "$session" || fail "KorvelChess.exe did not find the archived books"

# The referee: the Linux build replays the game and refuses any illegal move.
if [ "${#moves[@]}" -ge 2 ]; then
  printf '%s\ne7e5\n%s\n' "${moves[0]}" "${moves[1]}" > "$out/game.txt"
  illegal=$(referee "$linux" "$out/referee" "$out/game.txt")
  [ -z "$illegal" ] || fail "illegal engine move: $illegal"
fi

if [ "$failed" -eq 0 ]; then
  echo "windows archive: $(basename "$zip") is complete; KorvelChess.exe under Wine played ${moves[0]} from the book and ${moves[1]} after 1...e5"
else
  echo "windows archive: FAILED" >&2
fi
exit $failed
