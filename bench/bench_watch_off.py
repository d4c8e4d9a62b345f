#!/usr/bin/env python3
"""What taking files again costs a frame, on and off, counted by callgrind.

    bench/bench_watch_off.py [--bin PATH] [--n 1,4500] [--k 3] [--warmup 5]

Runs bench/bunnymark headless (plain sprites, 2-D) under
`valgrind --tool=callgrind --separate-threads=yes --instr-atstart=no`,
for each N once as a program runs without --watch and once with it
(the bunnymark's --watch starts WKResourceWatcher as the launcher's does;
nothing changes on disk meanwhile). Per timed frame it prints the main
thread's instructions, the instructions inside the watcher's functions
(WKResourceWatcher and HostFileWatcher, callees included) and the calls
into them. Without --watch the watcher's columns must be 0 (exit status
1 otherwise): nothing of it runs in a frame. That no inotify descriptor is
open without --watch is checked by the test HostFileWatcher.TakesAFileOnceWhole
and by examples/shader-tint (its frame 8). Counted work: the machine's load
does not change it. Needs a build without sanitizers (valgrind cannot run
those), e.g. build/rel.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

import callgrind_file

WATCHER = re.compile(r"wick::(WKResourceWatcher|HostFileWatcher)::")


def count(binary, n, k, warmup, watch):
    """Per timed frame: (main thread's instructions, the watcher's, calls into the watcher)."""
    with tempfile.TemporaryDirectory(prefix="wick-watch-") as folder:
        out = os.path.join(folder, "cg.%p")
        args = ["valgrind", "--tool=callgrind", "--separate-threads=yes", "--instr-atstart=no",
                "--callgrind-out-file=" + out, binary, "--host", "headless", "--mode", "sprite",
                "--projection", "2d", "--n", str(n), "--k", str(k), "--warmup", str(warmup)]
        if watch:
            args.append("--watch")
        run = subprocess.run(args, capture_output=True, text=True, timeout=3600)
        if run.returncode != 0:
            sys.exit("bunnymark failed: %s\n%s" % (" ".join(args), run.stderr[-2000:]))
        main = [p for p in glob.glob(os.path.join(folder, "cg.*")) if p.endswith("-01")]
        if not main:
            sys.exit("callgrind wrote no main thread for n=%d" % n)
        total = callgrind_file.total(main[0])
        # The largest inclusive figure is the frame's entry into the watcher.
        watcher = callgrind_file.largest_inclusive(main[0], WATCHER)
        calls = callgrind_file.calls_into(main[0], WATCHER)
        return total / k, watcher / k, calls / k


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(here, "..", "build", "rel", "bench", "bunnymark"))
    p.add_argument("--n", default="1,4500")
    p.add_argument("--k", type=int, default=3)
    p.add_argument("--warmup", type=int, default=5)
    a = p.parse_args()
    os.environ.setdefault("LIBGL_ALWAYS_SOFTWARE", "1")
    os.environ.setdefault("EGL_LOG_LEVEL", "fatal")
    print("| N | --watch | main thread / frame | in the watcher / frame | calls into the watcher / frame |")
    print("|---:|---|---:|---:|---:|")
    failed = False
    for n in [int(x) for x in a.n.split(",")]:
        for watch in (False, True):
            total, watcher, calls = count(a.bin, n, a.k, a.warmup, watch)
            print("| %s | %s | %.3f M | %d | %.0f |" % (format(n, ","), "on" if watch else "off", total / 1e6,
                                                    watcher, calls), flush=True)
            failed |= not watch and (watcher != 0 or calls != 0)
    if failed:
        print("without --watch the watcher ran in a frame", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
