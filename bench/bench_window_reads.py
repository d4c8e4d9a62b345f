#!/usr/bin/env python3
"""The frames a window reads back: the built game plays a script with one
screenshot in a window, and its --trace counts each frame's glReadPixels
calls (`pixel_reads`, counted where the engine reaches GL), not time.

    bench/bench_window_reads.py [--bin PATH] [--seconds S] [--fps N]

Needs an X display (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1, as the tests
run). Prints the frames drawn, the frames read back and the reads.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(here, "..", "build", "app", "tumblewick"))
    p.add_argument("--seconds", type=float, default=5.0)
    p.add_argument("--fps", type=int, default=60)
    a = p.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("bench_window_reads: no X display (run under xvfb-run)")
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "script")
        with open(script, "w") as f:
            f.write("1.0 screenshot menu\n%.1f dump end\n" % a.seconds)
        trace = os.path.join(tmp, "trace.json")
        env = dict(os.environ, WICK_DATA_DIR=os.path.join(tmp, "data"), WICK_CACHE_DIR=os.path.join(tmp, "cache"),
                   ALSOFT_DRIVERS="null")
        run = subprocess.run([a.bin, "--window", "--size", "568x320", "--fps", str(a.fps), "--seed", "2",
                              "--script", script, "--screenshot-dir", tmp, "--trace", trace],
                             capture_output=True, text=True, env=env, timeout=600)
        if run.returncode != 0:
            sys.exit("tumblewick failed: %s%s" % (run.stdout, run.stderr))
        with open(trace) as f:
            events = json.load(f)["traceEvents"]
    frames = [e for e in events if e.get("name") == "frame"]
    reads = [e["args"]["pixel_reads"] for e in frames]
    print("frames=%d frames_read=%d pixel_reads=%d" % (len(frames), sum(1 for r in reads if r), sum(reads)))


if __name__ == "__main__":
    main()
