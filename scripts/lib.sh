# shellcheck shell=bash
# Helpers that the check and match scripts share. Source it, do not run it:
#   . "$(dirname "$0")/lib.sh"

# Installs those of the named Debian packages that are not installed yet, quietly, through sudo
# when not root. Leading options go to apt-get (e.g. --no-install-recommends). Returns non-zero,
# with a message on standard error, when they cannot be installed.
#   install_missing [APT-OPTION...] PACKAGE...
install_missing() {
  local options=() missing=() package
  while [[ ${1:-} == -* ]]; do
    options+=("$1")
    shift
  done
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0
  local as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  echo "installing ${missing[*]}" >&2
  # sudo drops the caller's environment, so the front-end setting goes through env; on a shared
  # machine another installation may hold the lock for a while.
  local apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q
    -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update >/dev/null || true
  "${apt[@]}" install -y "${options[@]}" "${missing[@]}" >/dev/null ||
    { echo "cannot install ${missing[*]}" >&2; return 1; }
}

# Replays a game through a Linux build of the engine in force mode, in FOLDER with a settings
# file of its own (no books, small tables), and prints each line in which the engine refuses a
# move or the set-up position; no output means every move was legal. MOVES is a file of
# coordinate moves, one a line, from the start position or from FEN. Force mode only stores the
# moves: "go" replays them, and refuses an illegal one.
#   referee ENGINE-ABSOLUTE-PATH FOLDER MOVES [FEN]
referee() {
  local engine=$1 folder=$2 moves=$3 fen=${4:-}
  mkdir -p "$folder"
  printf 'HASH=1\nQUIT=0\nKIBS=0\nCLOG=0\n' >"$folder/korvelinit.txt"
  {
    printf 'xboard\nprotover 2\nnew\nforce\n'
    if [[ -n $fen ]]; then printf 'setboard %s\n' "$fen"; fi
    sed 's/^/usermove /' "$moves"
    printf 'go\nquit\n'
  } | (cd "$folder" && timeout 60 "$engine" 2>/dev/null) |
    grep -E '^(Illegal move|tellusererror)' || true
}

# Quiet Wine in a prefix of the engine's own, started once so that the first session is not
# slowed by the set-up of a fresh prefix.
prepare_wine() {
  export WINEDEBUG=-all
  export WINEPREFIX="${WINEPREFIX:-$HOME/.korvel-wine}"
  wine cmd /c exit >/dev/null 2>&1 || true
}
