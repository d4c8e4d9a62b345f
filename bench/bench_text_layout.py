#!/usr/bin/env python3
"""What laying a text out costs, counted by callgrind, for each build given.

    bench/bench_text_layout.py --bin shaped=build/rel/bench/bench_text_layout \\
        --bin unshaped=build/rel-unshaped/bench/bench_text_layout [--n 500]

Runs bench/bench_text_layout under `valgrind --tool=callgrind
--instr-atstart=no` for each kind of text (plain Latin without kerned
pairs, kerned capitals, Arabic, Japanese) and each pass (fresh: nothing
remembered; again: every text remembered) and prints the instructions per
text. A build with WICK_TEXT_SHAPING=OFF lays text out one glyph per code
point, as labels did before shaping: the "before" to compare with. Counted
work: the machine's load does not change it. Needs builds without
sanitizers (valgrind cannot run those), e.g. Release.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import callgrind_file

KINDS = ("plain", "kerned", "arabic", "japanese")
PASSES = ("fresh", "again")


def count(binary, kind, which, n):
    with tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "callgrind.out")
        run = subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + path,
                              binary, kind, which, str(n)], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{binary} {kind} {which}: status {run.returncode}\n{run.stderr[-2000:]}")
        return callgrind_file.total(path) / n


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", action="append", required=True, help="NAME=PATH of a bench_text_layout")
    parser.add_argument("--n", type=int, default=500, help="texts of each kind")
    args = parser.parse_args()
    builds = [b.split("=", 1) for b in args.bin]
    print(f"instructions per text ({args.n} texts of each kind, DejaVu Sans at 24 pixels)")
    print(f"{'kind':10} {'pass':6} " + " ".join(f"{name:>12}" for name, _ in builds))
    for kind in KINDS:
        for which in PASSES:
            cells = [count(path, kind, which, args.n) for _, path in builds]
            print(f"{kind:10} {which:6} " + " ".join(f"{c:12,.0f}" for c in cells))


if __name__ == "__main__":
    main()
