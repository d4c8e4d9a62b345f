#!/usr/bin/env python3
"""Finds, for each bunnymark mode, the largest N that still runs at 60 fps.

    bench/bunnymark.py [--bin PATH] [--host window|headless] [--modes sprite,batch,ceiling]
                       [--k K] [--start N] [--precision 0.05] [--textures T] [--atlas]

Each mode is bisected until the bracket [good, bad] is within the precision
(5 %); every probe is the median fps of three runs. The modes are interleaved
(one probe of each mode per round, and the three repeats spread over the
rounds' modes too), so a machine that gets busier or quieter during the run
shifts all modes alike. `--textures` and `--atlas` go to the engine's modes
(T images given in turn, each a texture or all in one; see bench/bunnymark).
Prints a table of N per mode and its ratio to
`ceiling`, with the load average before and after.

The window host needs an X display: run it under xvfb-run with Mesa's
software rasteriser (LIBGL_ALWAYS_SOFTWARE=1), as the tests are run.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

TARGET_FPS = 60.0


def run_once(binary, mode, host, n, k, images=()):
    extra = list(images) if mode != "ceiling" else []
    out = subprocess.run([binary, "--mode", mode, "--host", host, "--n", str(n), "--k", str(k)] + extra,
                         capture_output=True, text=True, timeout=600)
    m = re.search(r"fps=([0-9.]+)", out.stdout)
    if out.returncode != 0 or not m:
        sys.exit("bunnymark failed (%s n=%d): %s %s" % (mode, n, out.stdout, out.stderr))
    return float(m.group(1))


class Search:
    """Bisection on N for one mode: good runs at 60 fps, bad does not."""

    def __init__(self, mode, start, precision):
        self.mode = mode
        self.good = 0
        self.bad = None
        self.next = start
        self.precision = precision

    def done(self):
        if self.bad is not None and self.bad <= 1:
            return True  # not even one bunny at 60 fps
        return self.bad is not None and self.good > 0 and self.bad <= self.good * (1 + self.precision)

    def record(self, n, fps):
        if fps >= TARGET_FPS:
            self.good = max(self.good, n)
        else:
            self.bad = n if self.bad is None else min(self.bad, n)
        if self.bad is None:
            self.next = self.good * 2
        elif self.good == 0:
            self.next = max(1, self.bad // 4)
        else:
            self.next = (self.good + self.bad) // 2


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.environ.get("BUNNYMARK", os.path.join(here, "..", "build", "bench", "bunnymark")))
    p.add_argument("--host", default="window", choices=["window", "headless"])
    p.add_argument("--modes", default="sprite,batch,ceiling")
    p.add_argument("--k", type=int, default=120, help="timed frames per run")
    p.add_argument("--start", type=int, default=2000)
    p.add_argument("--precision", type=float, default=0.05)
    p.add_argument("--textures", type=int, default=1, help="images of the bunny, given in turn")
    p.add_argument("--atlas", action="store_true", help="the images in one texture")
    a = p.parse_args()
    images = ["--textures", str(a.textures)] + (["--atlas"] if a.atlas else [])

    load_before = os.getloadavg()
    searches = [Search(m, a.start, a.precision) for m in a.modes.split(",")]
    rounds = 0
    while not all(s.done() for s in searches):
        rounds += 1
        live = [s for s in searches if not s.done()]
        probes = {s.mode: [] for s in live}
        for _ in range(3):
            for s in live:
                probes[s.mode].append(run_once(a.bin, s.mode, a.host, s.next, a.k, images))
        for s in live:
            fps = statistics.median(probes[s.mode])
            print("round %d %-8s n=%-7d fps=%.1f (%s)" % (rounds, s.mode, s.next, fps,
                  " ".join("%.1f" % f for f in probes[s.mode])), file=sys.stderr, flush=True)
            s.record(s.next, fps)
    load_after = os.getloadavg()

    ceiling = next((s.good for s in searches if s.mode == "ceiling"), None)
    print("host=%s k=%d textures=%d atlas=%d precision=%.0f%% load_before=%.2f load_after=%.2f" %
          (a.host, a.k, a.textures, int(a.atlas), a.precision * 100, load_before[0], load_after[0]))
    print("%-8s %8s %8s" % ("mode", "N", "ratio"))
    for s in searches:
        ratio = "%.2f" % (s.good / ceiling) if ceiling else "-"
        print("%-8s %8d %8s" % (s.mode, s.good, ratio))


if __name__ == "__main__":
    main()
