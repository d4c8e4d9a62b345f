#!/usr/bin/env python3
"""Every figure of the sprite-drawing table in bench/README.md, in one run.

    bench/bench_sprite_runs.py [--build DIR] [--rounds R] [--k K] [--warmup W]
                               [--ns 1000,4500,9000] [--projections 2d,3d]
                               [--callgrind-n N] [--callgrind-k K] [--callgrind-warmup W]
                               [--jobs J] [--run-frames F] [--skip timing,callgrind,run]

Takes, from the Release programs of one build folder (default build/rel):

1. timing: the bunnymark on the headless host, the raw GL ES 2.0 program
   (mode ceiling), the batch node and plain sprites, at each N and in each
   projection, K timed frames after W warm-up frames, interleaved: each
   round runs every program once (N ascending; at each N the raw program,
   then batch and sprites in each projection) and the run scene once, so a
   machine that gets busier or quieter shifts them all alike. Reports the
   median ms per frame over the rounds, the frame rate against the raw
   program's at the same N, and the draw calls per frame.
2. callgrind: instructions per timed frame at N (default 4,500), the main
   thread apart from the other threads (llvmpipe's rasterisers), under
   `valgrind --tool=callgrind --separate-threads=yes --instr-atstart=no`;
   the bunnymark instruments only its timed frames. Counted work, so these
   runs go J at a time.
3. run: the game's run scene (bench_run_scene), F frames (default 12,000:
   200 seconds at 60 frames a second) from the start of a run, in each
   round of the timing: draw calls per frame as GL saw them and as the
   engine's draw counter counted them, main-thread and rasteriser CPU per
   frame (medians over the rounds).

Prints the machine (processors, CPU model, load before and after), then the
three tables in Markdown. Takes a few tens of minutes; every program's own
output line goes to standard error as it comes.
"""
import argparse
import concurrent.futures
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile

MODES = ["ceiling", "batch", "sprite"]
NAMES = {"ceiling": "raw GL ES 2.0 program", "batch": "engine, batch node", "sprite": "engine, plain sprites"}


def run(cmd, env=None, timeout=3600):
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, env=env)
    if out.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(cmd), out.stdout, out.stderr))
    return out.stdout


def field(text, name):
    m = re.search(r"\b%s=([0-9.]+)" % name, text)
    if not m:
        sys.exit("no %s in: %s" % (name, text))
    return float(m.group(1))


def bunnymark(binary, mode, projection, n, k, warmup):
    out = run([binary, "--host", "headless", "--mode", mode, "--projection", projection, "--n", str(n),
               "--k", str(k), "--warmup", str(warmup)])
    print(out.strip(), file=sys.stderr, flush=True)
    return field(out, "mean_ms"), field(out, "draws")


def run_scene(binary, frames):
    out = run([binary, "--warmup", "0", "--frames", str(frames)])
    print(out.strip(), file=sys.stderr, flush=True)

    def number(label):
        m = re.search(r"^%s\s+([0-9.]+)" % label, out, re.M)
        if not m:
            sys.exit("no %s in: %s" % (label, out))
        return float(m.group(1))

    return {"draws": number("draw calls"), "engine": number("engine draws"), "main": number("main thread CPU"),
            "raster": number("raster CPU"), "wall": number("wall")}


def callgrind(binary, mode, projection, n, k, warmup):
    """Instructions per timed frame: (main thread, every other thread)."""
    with tempfile.TemporaryDirectory(prefix="wick-callgrind-") as folder:
        run(["valgrind", "--tool=callgrind", "--separate-threads=yes", "--instr-atstart=no",
             "--callgrind-out-file=%s/cg.%%p" % folder, binary, "--host", "headless", "--mode", mode,
             "--projection", projection, "--n", str(n), "--k", str(k), "--warmup", str(warmup)])
        main = others = 0
        files = glob.glob(os.path.join(folder, "cg.*"))
        for path in files:
            total = 0
            with open(path) as f:
                for line in f:
                    # The whole thread's count; the summary line only
                    # covers what was dumped before.
                    if line.startswith("totals:"):
                        total = int(line.split()[1])
            if path.endswith("-01"):
                main += total
            else:
                others += total
        if not files:
            sys.exit("callgrind wrote nothing for %s %s" % (mode, projection))
    print("callgrind %s %s n=%d: main=%d others=%d over %d frames" % (mode, projection, n, main, others, k),
          file=sys.stderr, flush=True)
    return main / k, others / k


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(here, "..", "build", "rel"))
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--k", type=int, default=200, help="timed frames per bunnymark run")
    p.add_argument("--warmup", type=int, default=30)
    p.add_argument("--ns", default="1000,4500,9000")
    p.add_argument("--projections", default="2d,3d")
    p.add_argument("--callgrind-n", type=int, default=4500)
    p.add_argument("--callgrind-k", type=int, default=3)
    p.add_argument("--callgrind-warmup", type=int, default=5)
    p.add_argument("--jobs", type=int, default=3, help="callgrind runs at a time")
    p.add_argument("--run-frames", type=int, default=12000)
    p.add_argument("--skip", default="", help="parts to leave out: timing, callgrind, run")
    a = p.parse_args()

    skip = set(filter(None, a.skip.split(",")))
    mark = os.path.join(a.build, "bench", "bunnymark")
    scene = os.path.join(a.build, "bench", "bench_run_scene")
    ns = [int(n) for n in a.ns.split(",")]
    projections = a.projections.split(",")
    os.environ.setdefault("LIBGL_ALWAYS_SOFTWARE", "1")
    os.environ.setdefault("EGL_LOG_LEVEL", "fatal")

    commit = subprocess.run(["git", "-C", here, "describe", "--always", "--dirty"], capture_output=True,
                            text=True).stdout.strip()
    print("commit %s; %d processors, %s; LP_NUM_THREADS=%s; load before %.2f" %
          (commit, os.cpu_count(), cpu_model(), os.environ.get("LP_NUM_THREADS", "(default)"), os.getloadavg()[0]))

    # 1 and 3: interleaved.
    times = {}  # (n, mode, projection) -> [ms]
    draws = {}
    scenes = []
    for _ in range(a.rounds):
        if "timing" not in skip:
            for n in ns:
                runs = [("ceiling", "2d")] + [(m, pr) for pr in projections for m in ("batch", "sprite")]
                for mode, projection in runs:
                    ms, d = bunnymark(mark, mode, projection, n, a.k, a.warmup)
                    times.setdefault((n, mode, projection), []).append(ms)
                    draws[(n, mode, projection)] = d
        if "run" not in skip:
            scenes.append(run_scene(scene, a.run_frames))

    # 2: counted, so in parallel.
    counts = {}
    if "callgrind" not in skip:
        jobs = [("ceiling", "2d")] + [(m, pr) for pr in projections for m in ("batch", "sprite")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            futures = {job: pool.submit(callgrind, mark, job[0], job[1], a.callgrind_n, a.callgrind_k,
                                        a.callgrind_warmup) for job in jobs}
            for job, future in futures.items():
                counts[job] = future.result()

    print("load after %.2f" % os.getloadavg()[0])
    if times:
        print("\nInterleaved, headless 1136 x 640, median ms per frame of %d rounds (%d timed frames each):\n" %
              (a.rounds, a.k))
        print("| N | program | projection | ms / frame | frame rate against the raw program | draw calls / frame |")
        print("|---:|---|---|---:|---:|---:|")
        for n in ns:
            raw = statistics.median(times[(n, "ceiling", "2d")])
            rows = [("ceiling", "2d")] + [(m, pr) for pr in projections for m in ("batch", "sprite")]
            for mode, projection in rows:
                ms = statistics.median(times[(n, mode, projection)])
                print("| %s | %s | %s | %.2f | %.2f× | %s |" % (
                    "{:,}".format(n), NAMES[mode], projection, ms, raw / ms,
                    "{:,.0f}".format(draws[(n, mode, projection)])))
    if counts:
        print("\nCallgrind, N = %s, instructions per frame (%d instrumented frames):\n" %
              ("{:,}".format(a.callgrind_n), a.callgrind_k))
        print("| program | projection | main thread | rasteriser threads (sum) |")
        print("|---|---|---:|---:|")
        for (mode, projection), (main_ir, others) in counts.items():
            print("| %s | %s | %.1f M | %.1f M |" % (NAMES[mode], projection, main_ir / 1e6, others / 1e6))
    if scenes:
        def med(key):
            return statistics.median(s[key] for s in scenes)
        print("\nThe game's run scene, headless 1136 x 640, %d frames (%.0f s) from a run's start, median of %d:\n" %
              (a.run_frames, a.run_frames / 60.0, len(scenes)))
        print("| draw calls / frame (GL) | draw calls / frame (engine counter) | main thread CPU ms / frame | "
              "rasteriser CPU ms / frame | wall ms / frame |")
        print("|---:|---:|---:|---:|---:|")
        print("| %.2f | %.2f | %.3f | %.3f | %.3f |" % (med("draws"), med("engine"), med("main"), med("raster"),
                                                       med("wall")))


if __name__ == "__main__":
    main()
