#!/usr/bin/env python3
"""Analysis through UCI: for each position of an EPD file, "go infinite", "stop" after a moment,
and the time from "stop" to "bestmove". Fails when a bestmove is missing, illegal in form, or
comes later than the limit after "stop". Speed depends on the machine: run it by hand (or in a
quiet CI step), never as a timed unit test.

  scripts/uci-analysis-check.py [--engine PATH] [--epd FILE] [--count 100] [--think 0.3]
                                [--limit-ms 100]
"""
import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BESTMOVE = re.compile(r"^bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder \S+)?$")


class LineReader:
    """Whole lines of the engine's output, read straight from its pipe so that select() sees
    every waiting byte (a buffered reader would hide lines already read into its buffer)."""

    def __init__(self, pipe):
        self.fd = pipe.fileno()
        self.buffer = b""

    def read_line(self, deadline):
        """The next line, or None at the deadline or the end of output."""
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                chunk = os.read(self.fd, 65536)
                if not chunk:
                    return None
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "KorvelChess"))
    parser.add_argument("--epd", default=os.path.join(HERE, "positions", "analysis.epd"))
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--think", type=float, default=0.3, help="seconds before stop")
    parser.add_argument("--limit-ms", type=float, default=100)
    args = parser.parse_args()

    fens = []
    with open(args.epd, encoding="utf-8") as epd:
        for line in epd:
            fields = line.split()
            if len(fields) >= 4:
                fens.append(" ".join(fields[:4]) + " 0 1")
    fens = fens[: args.count]

    folder = tempfile.mkdtemp(prefix="korvel-analysis-")
    shutil.copy(os.path.join(ROOT, "data", "korvelinit.txt"), folder)
    engine = subprocess.Popen([os.path.abspath(args.engine)], cwd=folder, text=True,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=1)
    reader = LineReader(engine.stdout)

    def send(text):
        engine.stdin.write(text + "\n")
        engine.stdin.flush()

    def expect(prefix, seconds=10):
        deadline = time.monotonic() + seconds
        while True:
            line = reader.read_line(deadline)
            if line is None or line.startswith(prefix):
                return line

    send("uci")
    if expect("uciok") is None:
        sys.exit("no uciok")
    send("setoption name OwnBook value false")
    delays, failures = [], []
    for number, fen in enumerate(fens, 1):
        send("ucinewgame")
        send("position fen " + fen)
        send("isready")
        expect("readyok")
        send("go infinite")
        time.sleep(args.think)
        stopped = time.monotonic()
        send("stop")
        answer = expect("bestmove", 10)
        delay = (time.monotonic() - stopped) * 1000
        if answer is None or not BESTMOVE.match(answer):
            failures.append(f"{number}: no bestmove ({answer}) for {fen}")
            continue
        delays.append(delay)
        if delay > args.limit_ms:
            failures.append(f"{number}: bestmove {delay:.1f} ms after stop for {fen}")
    send("quit")
    engine.wait(10)
    shutil.rmtree(folder, ignore_errors=True)

    if delays:
        print(f"{len(delays)} answers after stop: median {statistics.median(delays):.1f} ms, "
              f"max {max(delays):.1f} ms (limit {args.limit_ms:.0f} ms)")
    for failure in failures:
        print(failure)
    print(f"{len(fens) - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
