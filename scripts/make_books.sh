#!/usr/bin/env bash
# Builds the shipped opening books from the named opening lines in data/books/lines.tsv:
#   data/books/white.txt and data/books/black.txt (text books, one game line per line), then
#   data/KorvelWhite.bk and data/KorvelBlack.bk with the book compiler.
#
#   scripts/make_books.sh [path of book_compiler]
#
# The engine's own moves are filtered, the opponent's are not: the book answers every opening
# of the list, but plays only moves that the list treats as main lines. At each position where
# the engine is to move, a move is kept when at least MinLines lines of the list play it and at
# least a fifth as many as play the most common move there (the number of named lines through a
# move measures how much theory stands behind it). White starts with 1.e4, 1.d4, 1.c4 or 1.Nf3.
# A line is cut before the engine's first move that fails, and after its last engine move. The
# move prefixes in data/books/exclude-<side>.txt are refused as engine moves as well.
#
# Each book starts with "@", so that the counts decide (a move met once is not played on its
# own), and ends with "#", so that a move met at least twice is played without a check search.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
books="$root/data/books"
compiler=${1:-$root/build/tools/book_compiler}

filter='
BEGIN { FS = "\t"; MinLines = 2; Share = 5; MaxPlies = 30 }
FILENAME == ARGV[1] {
  sub(/[ \t\r]*(;.*)?$/, "")
  if ($0 != "") refused[$0] = 1
  next
}
FNR == 1 { next }  # the header of lines.tsv
{
  sub(/\r$/, "")
  n = split($3, m, " ")
  for (k = 1; k <= n; ++k) if (length(m[k]) != 4) next  # promotions cannot be stored
  if (n > MaxPlies) n = MaxPlies
  ++lineCount
  plies[lineCount] = n
  label[lineCount] = $1 " " $2
  key = ""
  for (k = 1; k <= n; ++k) {
    key = (k == 1) ? m[k] : key " " m[k]
    move[lineCount, k] = m[k]
    ++through[key]
  }
}
END {
  for (key in through) {
    parent = length(key) > 4 ? substr(key, 1, length(key) - 5) : ""
    if (through[key] > most[parent]) most[parent] = through[key]
  }
  print "@"
  for (i = 1; i <= lineCount; ++i) {
    key = ""
    kept = 0
    for (k = 1; k <= plies[i]; ++k) {
      parent = key
      key = (k == 1) ? move[i, k] : key " " move[i, k]
      if (key in refused) break
      engineMove = (side == "white") ? (k % 2 == 1) : (k % 2 == 0)
      if (!engineMove) continue
      if (k == 1 && side == "white") {
        if (move[i, 1] !~ /^(e2e4|d2d4|c2c4|g1f3)$/) break
      } else if (through[key] < MinLines || through[key] * Share < most[parent]) {
        break
      }
      kept = k
    }
    if (kept == 0) continue
    text = move[i, 1]
    for (k = 2; k <= kept; ++k) text = text " " move[i, k]
    print text " \\ " label[i]
  }
  print "#"
}'

for side in white black; do
  exclusions="$books/exclude-$side.txt"
  [ -f "$exclusions" ] || exclusions=/dev/null
  awk -v side="$side" "$filter" "$exclusions" "$books/lines.tsv" > "$books/$side.txt"
done
"$compiler" --white "$books/white.txt" --black "$books/black.txt" --out "$root/data"
