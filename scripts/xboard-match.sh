#!/usr/bin/env bash
# Plays a short match of our engine against Fairy-Max in the real xboard program, headless under
# a virtual display, and fails when a game of ours ends by an illegal move, a time forfeit, a crash
# or a false claim. The games (xboard's PGN), xboard's debug log and the engine's protocol log are
# kept in the output folder. With --uci the engine speaks UCI through Debian's polyglot adapter
# (whose log is kept too) instead of xboard's own protocol.
#
#   scripts/xboard-match.sh [--games N] [--tc 0:10] [--inc 0.1] [--mps N] [--ponder|--no-ponder]
#                           [--engine PATH] [--fen FILE] [--out DIR] [--timeout SECONDS] [--uci]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
games=2
tc="0:10"
inc="0.1"
mps=""
ponder="-ponder"
engine="$here/build/KorvelChess"
fen=""
out="$here/build/xboard-match"
limit=""
uci=0

while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --tc) tc=$2; shift 2 ;;
    --inc) inc=$2; shift 2 ;;
    --mps) mps=$2; shift 2 ;;
    --ponder) ponder="-ponder"; shift ;;
    --no-ponder) ponder="-xponder"; shift ;;
    --engine) engine=$2; shift 2 ;;
    --fen) fen=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --uci) uci=1; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

. "$here/scripts/lib.sh"
needed=(xboard xvfb xauth fairymax)
[ "$uci" -eq 1 ] && needed+=(polyglot)
install_missing "${needed[@]}" || exit 2

[ -x "$engine" ] || { echo "engine not found: $engine (build it first)" >&2; exit 2; }
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

rm -rf "$out"
mkdir -p "$out/home" "$out/engine"
out=$(cd "$out" && pwd)
# The engine runs in a folder of its own with the shipped settings (protocol log on) and books.
sed -e 's/^CLOG=.*/CLOG=1/' "$here/data/korvelinit.txt" > "$out/engine/korvelinit.txt"
grep -q '^CLOG=' "$out/engine/korvelinit.txt" || echo "CLOG=1" >> "$out/engine/korvelinit.txt"
cp "$here"/data/*.bk "$out/engine/" 2>/dev/null || true

# Debian's Fairy-Max 5.0b crashes on about half the games after xboard's "computer" command (a
# read past its tables; seen as segfaults in the kernel log), which aborts the match. The
# opponent is started through a filter that drops that one informational line; exec keeps
# Fairy-Max itself as xboard's child, so xboard's signals reach it as before.
cat > "$out/fairymax" <<'WRAP'
#!/usr/bin/env bash
exec /usr/games/fairymax "$@" < <(exec sed -u '/^computer$/d')
WRAP
chmod +x "$out/fairymax"

[ -n "$limit" ] || limit=$(( games * 120 + 60 ))
first=("$engine")
if [ "$uci" -eq 1 ]; then
  # polyglot starts the engine in its folder and translates; it neither resigns nor claims for
  # it unless told, and its log shows the UCI dialogue.
  first=("/usr/games/polyglot -noini -ec $engine -ed $out/engine -log true -lf $out/polyglot.log")
fi
args=(-noGUI -fcp "${first[0]}" -fd "$out/engine" -scp "$out/fairymax" -sd "$out/home"
      -mg "$games" -tc "$tc" -inc "$inc" "$ponder" -autoflag -testClaims true
      -sgf "$out/match.pgn" -debug -nameOfDebugFile "$out/xboard.debug"
      -xexit -saveSettingsOnExit false -matchPause 100 -soundProgram "")
[ -n "$mps" ] && args+=(-mps "$mps")
[ -n "$fen" ] && args+=(-lpf "$fen")

echo "playing $games games at $tc+$inc ($ponder) in $out" >&2
set +e
HOME="$out/home" timeout "$limit" xvfb-run -a /usr/games/xboard "${args[@]}" \
  >"$out/xboard.out" 2>"$out/xboard.err"
status=$?
set -e
grep -a "final score" "$out/xboard.err" >&2 || true
if [ "$status" -ne 0 ]; then
  echo "xboard ended with status $status (124 = hung past $limit s)" >&2
fi

# Judge the games: a game counts against us when our engine lost it by anything but the board
# (mate or resignation), or when it ended with no result.
# Under UCI the second build names itself FastKorvel.
"$here/scripts/judge-pgn.sh" "$out/match.pgn" "KorvelChess|FastKorvel" "$games"
judged=$?
[ "$status" -eq 0 ] && [ "$judged" -eq 0 ]
