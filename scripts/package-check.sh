#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg, and uses the installed engine as a user would:
# both programs start from a folder of their own (with no settings file there, so the installed
# settings file and books must be found), open from the book and play a move; the help and the
# version answer; the man pages render without warnings; the xboard engine-list files point at
# the installed programs; lintian finds no error in the package. Then the package is removed
# again, also when a check fails.
#
#   scripts/package-check.sh [--keep]     (--keep: leave the package installed)
#
# Needs root or sudo for dpkg. Installs cmake, g++, dpkg-dev, file, man-db and lintian when
# missing.
# Exit code 0 when every check passed.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
keep=0
[ "${1:-}" = "--keep" ] && keep=1

. "$here/scripts/lib.sh"
install_missing cmake g++ dpkg-dev file man-db lintian || exit 2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

echo "building the package" >&2
rm -f "$here"/build-package/korvel_*.deb
# The package holds the profile-guided programs: the build users install is the fast one.
(cd "$here" && scripts/build-pgo.sh package && cpack --preset deb) > /dev/null ||
  { echo "package build failed" >&2; exit 2; }
deb=$(ls "$here"/build-package/korvel_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "no korvel_*.deb in build-package/" >&2; exit 2; }

failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
work=$(mktemp -d)

cleanup() {
  if [ "$keep" -eq 0 ]; then "${sudo_cmd[@]}" dpkg -r korvel > /dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Debian's checks of the package itself; its overrides say what the package means to do.
lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -E '^E:' "$work/lintian.txt" || cat "$work/lintian.txt")"
grep -E '^W:' "$work/lintian.txt" >&2

echo "installing $(basename "$deb")" >&2
"${sudo_cmd[@]}" dpkg -i "$deb" > "$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt" >&2; exit 1; }

for path in /usr/games/KorvelChess /usr/games/FastKorvel /usr/share/games/korvel/korvelinit.txt \
  /usr/share/games/korvel/KorvelWhite.bk /usr/share/games/korvel/KorvelBlack.bk \
  /usr/share/man/man6/KorvelChess.6.gz /usr/share/man/man6/FastKorvel.6.gz \
  /usr/share/doc/korvel/copyright /usr/share/doc/korvel/changelog.gz; do
  [ -f "$path" ] || fail "$path is not installed"
done
for program in KorvelChess FastKorvel; do
  eng=/usr/share/games/plugins/xboard/$program.eng
  [ "$(sed -n 2p "$eng" 2>/dev/null)" = "/usr/games/$program" ] || fail "$eng does not name /usr/games/$program"
done

# A game from a folder without a settings file: with White the first move comes from the book
# (the thinking line names the book's moves), and the move is one of the book's.
mkdir -p "$work/games"
for program in KorvelChess FastKorvel; do
  out="$work/$program.txt"
  ( printf 'xboard\nprotover 2\nnew\nlevel 0 0:30 0\ngo\n'; sleep 3; printf 'quit\n' ) |
    (cd "$work/games" && timeout 30 "/usr/games/$program") > "$out" 2> "$work/$program.err"
  code=$?
  [ "$code" -eq 0 ] || fail "$program ended with code $code: $(cat "$work/$program.err")"
  move=$(sed -n 's/^move //p' "$out" | head -1)
  [[ $move =~ ^(e2e4|d2d4|c2c4|g1f3)$ ]] || fail "$program did not open with a book move (got '$move')"
  grep -q '(book ' "$out" || fail "$program did not find its books (no book moves in its thinking)"
  [ -z "$(ls -A "$work/games")" ] || fail "$program wrote files into the folder it was started in"
  version=$("/usr/games/$program" --version)
  [[ $version == "$program "* ]] || fail "$program --version printed '$version'"
  help=$("/usr/games/$program" --help)
  grep -q /usr/share/games/korvel/ <<< "$help" || fail "$program --help names no data folder"
  "/usr/games/$program" --nonsense > /dev/null 2>&1
  [ $? -eq 2 ] || fail "$program --nonsense did not exit with code 2"
  echo "$program: opened with $move from the installed book; $version" >&2
done

for program in KorvelChess FastKorvel; do
  page=/usr/share/man/man6/$program.6.gz
  text=$(MANWIDTH=80 man -l "$page" 2> "$work/man-warnings.txt")
  man --warnings -l "$page" > /dev/null 2>> "$work/man-warnings.txt"
  for section in NAME SYNOPSIS OPTIONS SETTINGS UCI "CONSOLE COMMANDS" FILES; do
    grep -q "^$section" <<< "$text" || fail "man page of $program has no $section section"
  done
  grep -q "HASH=" <<< "$text" || fail "man page of $program lists no settings keys"
  [ ! -s "$work/man-warnings.txt" ] || fail "man page of $program: $(cat "$work/man-warnings.txt")"
done

if [ "$keep" -eq 0 ]; then
  "${sudo_cmd[@]}" dpkg -r korvel > /dev/null 2>&1 || fail "dpkg -r korvel failed"
  [ ! -e /usr/games/KorvelChess ] || fail "/usr/games/KorvelChess is still there after removal"
fi

if [ "$failed" -eq 0 ]; then
  echo "package check: $(basename "$deb") installs, plays from its books in any folder, documents itself, passes lintian and removes cleanly"
else
  echo "package check: FAILED" >&2
fi
exit $failed
