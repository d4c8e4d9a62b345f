#!/usr/bin/env python3
"""What finding a place in the atlas pages costs a picture, counted by callgrind.

    bench/bench_atlas_pack.py [--bin build/rel/bench/bench_atlas_pack] [--counts 1000,10000]
                              [--churn 100000]

Runs bench_atlas_pack under `valgrind --tool=callgrind`, counting only the
placing of pictures (and, for the churn, freeing one and placing another),
and prints the instructions per picture, beside those of the shelves pages
had before their packer (which never freed a cell): a cost that stays about the same
from 1,000 pictures to 10,000 is linear work overall. Also the pages the
pictures took and the share of their texels the pictures fill. Counted
work: the machine's load does not change it. Needs a build without
sanitizers, e.g. Release.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import callgrind_file


def run(binary, n, churn, before=False):
    with tempfile.TemporaryDirectory(prefix="wick-atlas-pack-") as folder:
        out = os.path.join(folder, "cg.out")
        args = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                "--toggle-collect=*placePicture*", "--toggle-collect=*freePicture*",
                binary, "--n", str(n), "--churn", str(churn), "--shelves-of-before", "1" if before else "0"]
        done = subprocess.run(args, capture_output=True, text=True, timeout=3600)
        if done.returncode != 0:
            sys.exit("bench_atlas_pack failed (%d): %s\n%s" % (done.returncode, " ".join(args), done.stderr[-2000:]))
        return callgrind_file.total(out), done.stdout.strip()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(here, "..", "build", "rel", "bench", "bench_atlas_pack"))
    p.add_argument("--counts", default="1000,10000")
    p.add_argument("--churn", type=int, default=100000)
    o = p.parse_args()
    for n in [int(c) for c in o.counts.split(",")]:
        total, said = run(o.bin, n, 0)
        print("%6d pictures placed: %6.0f instructions a picture  (%s)" % (n, total / n, said))
        total, said = run(o.bin, n, 0, before=True)
        print("%6d placed on the shelves of before: %6.0f a picture  (%s)" % (n, total / n, said))
    n = int(o.counts.split(",")[0])
    total, said = run(o.bin, n, o.churn)
    # The churn's count includes placing the first n.
    print("%6d freed and placed among %d: %6.0f instructions a pair  (%s)" % (o.churn, n, total / (n + o.churn), said))


if __name__ == "__main__":
    main()
