#!/usr/bin/env python3
"""The fixed cost of one frame: one bunny, engine sprite and batch against the
raw GL ES program, in a window and headless.

    bench/bench_frame_cost.py [--bin PATH] [--k K] [--runs R] [--hosts window,headless]

Runs bench/bunnymark with n=1 (modes interleaved, R runs each) and prints the
median milliseconds per frame and the engine's cost over the raw program.
The window host needs an X display (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1,
as the tests run). A headless frame includes reading the frame back, which
the headless host does for every present.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

MODES = ["ceiling", "batch", "sprite"]


def frame_ms(binary, mode, host, k):
    out = subprocess.run([binary, "--mode", mode, "--host", host, "--n", "1", "--k", str(k)],
                         capture_output=True, text=True, timeout=600)
    m = re.search(r"mean_ms=([0-9.]+)", out.stdout)
    if out.returncode != 0 or not m:
        sys.exit("bunnymark failed (%s %s): %s %s" % (mode, host, out.stdout, out.stderr))
    return float(m.group(1))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.environ.get("BUNNYMARK", os.path.join(here, "..", "build", "bench", "bunnymark")))
    p.add_argument("--k", type=int, default=600)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--hosts", default="window,headless")
    a = p.parse_args()
    print("load=%.2f" % os.getloadavg()[0])
    print("%-9s %-8s %9s %9s" % ("host", "mode", "ms/frame", "over raw"))
    for host in a.hosts.split(","):
        samples = {m: [] for m in MODES}
        for _ in range(a.runs):
            for m in MODES:
                samples[m].append(frame_ms(a.bin, m, host, a.k))
        raw = statistics.median(samples["ceiling"])
        for m in MODES:
            ms = statistics.median(samples[m])
            print("%-9s %-8s %9.3f %+9.3f" % (host, m, ms, ms - raw))


if __name__ == "__main__":
    main()
