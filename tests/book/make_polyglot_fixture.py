#!/usr/bin/env python3
"""Writes polyglot-fixture.bin, the small Polyglot book the reader's tests use.

The keys are computed here from FEN texts, apart from the engine's own code, with the format's
key table as book/polyglot_keys.cpp holds it. Run it from anywhere after changing ENTRIES:
    python3 tests/book/make_polyglot_fixture.py
"""
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
KEYS_SOURCE = os.path.join(HERE, "..", "..", "book", "polyglot_keys.cpp")
OUTPUT = os.path.join(HERE, "polyglot-fixture.bin")

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# 1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5: White may castle short.
ITALIAN = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"
# ... 4.d3 Nf6 5.Nc3: Black may castle short; the long way is blocked.
ITALIAN_BLACK = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 2 5"
# 1.e4 d5 2.e5 f5: the pawn on e5 may take en passant.
EN_PASSANT = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"
PROMOTION = "7k/1P6/8/8/8/8/8/4K3 w - - 0 1"

# (position, move in coordinates with a promotion letter, weight)
ENTRIES = [
    (START, "b1c3", 3),
    (START, "b2b3", 1),
    (START, "g1f3", 0),    # weight 0: in the book, never to be played
    (START, "e2e5", 100),  # no legal move
    (ITALIAN, "e1h1", 1),  # castling, written as the king taking its rook
    (ITALIAN_BLACK, "e8h8", 5),
    (ITALIAN_BLACK, "e8a8", 7),  # blocked
    (EN_PASSANT, "e5f6", 2),
    (PROMOTION, "b7b8n", 1),
]

PIECES = "pPnNbBrRqQkK"  # the format's kinds 0..11


def read_keys():
    with open(KEYS_SOURCE) as source:
        keys = [int(value, 16) for value in re.findall(r"0x([0-9A-F]{16})ULL", source.read())]
    assert len(keys) == 781, len(keys)
    return keys


def square(text):
    return (ord(text[1]) - ord("1")) * 8 + ord(text[0]) - ord("a")


def key_of(fen, keys):
    board, side, castling, en_passant = fen.split()[:4]
    key = 0
    men = {}
    for rank_index, rank in enumerate(board.split("/")):
        file = 0
        for c in rank:
            if c.isdigit():
                file += int(c)
                continue
            at = (7 - rank_index) * 8 + file
            men[at] = c
            key ^= keys[64 * PIECES.index(c) + at]
            file += 1
    for index, right in enumerate("KQkq"):
        if right in castling:
            key ^= keys[768 + index]
    if en_passant != "-":
        target = square(en_passant)
        arrived = target - 8 if side == "w" else target + 8
        taker = "P" if side == "w" else "p"
        beside = [arrived - 1] if arrived % 8 == 7 else [arrived + 1] if arrived % 8 == 0 else [
            arrived - 1, arrived + 1]
        if any(men.get(at) == taker for at in beside):
            key ^= keys[772 + target % 8]
    if side == "w":
        key ^= keys[780]
    return key


def move_of(text):
    promotion = " nbrq".index(text[4]) if len(text) > 4 else 0
    return promotion << 12 | square(text[0:2]) << 6 | square(text[2:4])


def main():
    keys = read_keys()
    assert key_of(START, keys) == 0x463B96181691FC9C
    entries = sorted((key_of(fen, keys), move_of(move), weight) for fen, move, weight in ENTRIES)
    with open(OUTPUT, "wb") as book:
        for key, move, weight in entries:
            book.write(struct.pack(">QHHI", key, move, weight, 0))


if __name__ == "__main__":
    main()
