#!/usr/bin/env python3
"""Every figure of the sprite-drawing table in bench/README.md, in one run.

    bench/bench_sprite_runs.py [--build [LABEL=]DIR ...] [--rounds R] [--k K] [--warmup W]
                               [--ns 1000,4500,9000] [--projections 2d,3d]
                               [--callgrind-n N] [--callgrind-k K] [--callgrind-warmup W]
                               [--callgrind-builds LABEL,...] [--jobs J] [--run-frames F]
                               [--run-rounds R] [--skip timing,callgrind,run]

Takes, from the Release programs of one or more build folders (default
build/rel; `--build` again adds a folder, labelled by LABEL or the folder's
name, and every program of every folder runs side by side: each program and
setting in one build right after the same in the previous one):

1. timing: the bunnymark on the headless host, the raw GL ES 2.0 program
   (mode ceiling), the batch node and plain sprites, at each N and in each
   projection, K timed frames after W warm-up frames, interleaved: each
   round runs every program once (N ascending; at each N the raw program,
   then batch and sprites in each projection) and the run scene once, so a
   machine that gets busier or quieter shifts them all alike. Reports the
   median ms per frame over the rounds, the frame rate against the raw
   program's of the same build at the same N, with several builds the
   frame rate against the first build's same program, and the draw calls
   per frame.
2. callgrind: instructions per timed frame at N (default 4,500), the main
   thread apart from the other threads (llvmpipe's rasterisers), under
   `valgrind --tool=callgrind --separate-threads=yes --instr-atstart=no`;
   the bunnymark instruments only its timed frames; with the main thread's
   calls of glUniformMatrix4fv (matrix uploads, counted where the engine
   calls it). Counted work, so these
   runs go J at a time; only the builds named in --callgrind-builds
   (default every build).
3. run: the game's run scene (bench_run_scene), F frames (default 12,000:
   200 seconds at 60 frames a second) from the start of a run, in each
   round of the timing (or the first R rounds with --run-rounds), every
   build in turn: draw calls per frame as GL saw them and as the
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
UPLOADER = "wick::WKGLProgram::setUniformLocationWithMatrix4fv(int, float const*, unsigned int)"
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
    """Per timed frame: (main thread's instructions, every other thread's, main thread's matrix uploads)."""
    with tempfile.TemporaryDirectory(prefix="wick-callgrind-") as folder:
        run(["valgrind", "--tool=callgrind", "--separate-threads=yes", "--instr-atstart=no",
             "--callgrind-out-file=%s/cg.%%p" % folder, binary, "--host", "headless", "--mode", mode,
             "--projection", projection, "--n", str(n), "--k", str(k), "--warmup", str(warmup)])
        main = others = uploads = 0
        files = glob.glob(os.path.join(folder, "cg.*"))
        for path in files:
            total = calls = 0
            names = {}  # callgrind names a function once, then by its number
            caller = callee = ""
            with open(path) as f:
                for line in f:
                    # The whole thread's count; the summary line only
                    # covers what was dumped before.
                    if line.startswith("totals:"):
                        total = int(line.split()[1])
                    elif line.startswith(("fn=", "cfn=")):
                        m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
                        if m and m.group(2):
                            names[m.group(1)] = m.group(2)
                        name = names.get(m.group(1), "") if m else ""
                        if line.startswith("fn="):
                            caller = name
                        else:
                            callee = name
                    # The GL library's symbols are not resolved, so a matrix
                    # upload is a call out of the engine from its one caller
                    # of glUniformMatrix4fv.
                    elif (line.startswith("calls=") and caller == UPLOADER and
                          not callee.startswith("wick::")):
                        calls += int(line[6:].split()[0])
            if path.endswith("-01"):
                main += total
                uploads += calls
            else:
                others += total
        if not files:
            sys.exit("callgrind wrote nothing for %s %s" % (mode, projection))
    print("callgrind %s %s n=%d: main=%d others=%d glUniformMatrix4fv=%d over %d frames" %
          (mode, projection, n, main, others, uploads, k), file=sys.stderr, flush=True)
    return main / k, others / k, uploads / k


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", action="append", help="[LABEL=]DIR, again for each build to compare")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--k", type=int, default=200, help="timed frames per bunnymark run")
    p.add_argument("--warmup", type=int, default=30)
    p.add_argument("--ns", default="1000,4500,9000")
    p.add_argument("--projections", default="2d,3d")
    p.add_argument("--callgrind-n", type=int, default=4500)
    p.add_argument("--callgrind-k", type=int, default=3)
    p.add_argument("--callgrind-warmup", type=int, default=5)
    p.add_argument("--callgrind-builds", default="", help="labels of the builds to count (default all)")
    p.add_argument("--run-rounds", type=int, help="rounds that run the run scene (default every round)")
    p.add_argument("--jobs", type=int, default=3, help="callgrind runs at a time")
    p.add_argument("--run-frames", type=int, default=12000)
    p.add_argument("--skip", default="", help="parts to leave out: timing, callgrind, run")
    a = p.parse_args()

    skip = set(filter(None, a.skip.split(",")))
    builds = []  # (label, folder)
    for given in a.build or [os.path.join(here, "..", "build", "rel")]:
        label, _, folder = given.rpartition("=")
        builds.append((label or os.path.basename(os.path.normpath(folder)), folder))
    labels = [label for label, _ in builds]
    if len(set(labels)) != len(labels):
        sys.exit("two builds share a label: %s (name them LABEL=DIR)" % ", ".join(labels))
    mark = {label: os.path.join(folder, "bench", "bunnymark") for label, folder in builds}
    scene = {label: os.path.join(folder, "bench", "bench_run_scene") for label, folder in builds}
    counted = a.callgrind_builds.split(",") if a.callgrind_builds else labels
    if not set(counted) <= set(labels):
        sys.exit("--callgrind-builds names no build: %s" % a.callgrind_builds)
    run_rounds = a.rounds if a.run_rounds is None else a.run_rounds
    several = len(builds) > 1
    ns = [int(n) for n in a.ns.split(",")]
    projections = a.projections.split(",")
    # Each program and projection measured, in the order they run and print.
    programs = [("ceiling", "2d")] + [(m, pr) for pr in projections for m in ("batch", "sprite")]
    os.environ.setdefault("LIBGL_ALWAYS_SOFTWARE", "1")
    os.environ.setdefault("EGL_LOG_LEVEL", "fatal")

    commit = subprocess.run(["git", "-C", here, "describe", "--always", "--dirty"], capture_output=True,
                            text=True).stdout.strip()
    print("commit %s; %d processors, %s; LP_NUM_THREADS=%s; load before %.2f" %
          (commit, os.cpu_count(), cpu_model(), os.environ.get("LP_NUM_THREADS", "(default)"), os.getloadavg()[0]))

    # 1 and 3: interleaved.
    times = {}  # (build, n, mode, projection) -> [ms]
    draws = {}
    scenes = {}  # build -> [figures]
    for r in range(a.rounds):
        if "timing" not in skip:
            for n in ns:
                for mode, projection in programs:
                    for label in labels:
                        ms, d = bunnymark(mark[label], mode, projection, n, a.k, a.warmup)
                        times.setdefault((label, n, mode, projection), []).append(ms)
                        draws[(label, n, mode, projection)] = d
        if "run" not in skip and r < run_rounds:
            for label in labels:
                scenes.setdefault(label, []).append(run_scene(scene[label], a.run_frames))

    # 2: counted, so in parallel.
    counts = {}
    if "callgrind" not in skip:
        jobs = [(label, m, pr) for label in counted for m, pr in programs]
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            futures = {job: pool.submit(callgrind, mark[job[0]], job[1], job[2], a.callgrind_n, a.callgrind_k,
                                        a.callgrind_warmup) for job in jobs}
            for job, future in futures.items():
                counts[job] = future.result()

    print("load after %.2f" % os.getloadavg()[0])
    if times:
        print("\nInterleaved, headless 1136 x 640, median ms per frame of %d rounds (%d timed frames each):\n" %
              (a.rounds, a.k))
        first = labels[0]
        print("| N | program | projection |%s ms / frame | frame rate against the raw program |%s draw calls / frame |"
              % (" build |" if several else "", " frame rate against %s |" % first if several else ""))
        print("|---:|---|---|%s---:|---:|%s---:|" % ("---|" if several else "", "---:|" if several else ""))
        for n in ns:
            for mode, projection in programs:
                for label in labels:
                    raw = statistics.median(times[(label, n, "ceiling", "2d")])
                    ms = statistics.median(times[(label, n, mode, projection)])
                    base = statistics.median(times[(first, n, mode, projection)])
                    print("| %s | %s | %s |%s %.2f | %.2f× |%s %s |" % (
                        "{:,}".format(n), NAMES[mode], projection, " %s |" % label if several else "", ms, raw / ms,
                        " %.2f× |" % (base / ms) if several else "",
                        "{:,.0f}".format(draws[(label, n, mode, projection)])))
    if counts:
        print("\nCallgrind, N = %s, instructions per frame (%d instrumented frames):\n" %
              ("{:,}".format(a.callgrind_n), a.callgrind_k))
        print("| program | projection |%s main thread | rasteriser threads (sum) | matrix uploads / frame |" %
              (" build |" if several else ""))
        print("|---|---|%s---:|---:|---:|" % ("---|" if several else ""))
        for (label, mode, projection), (main_ir, others, uploads) in counts.items():
            print("| %s | %s |%s %.1f M | %.1f M | %s |" % (NAMES[mode], projection, " %s |" % label if several else "",
                                                         main_ir / 1e6, others / 1e6, "{:,.0f}".format(uploads)))
    if scenes:
        print("\nThe game's run scene, headless 1136 x 640, %d frames (%.0f s) from a run's start, median of %d:\n" %
              (a.run_frames, a.run_frames / 60.0, min(run_rounds, a.rounds)))
        print("|%s draw calls / frame (GL) | draw calls / frame (engine counter) | main thread CPU ms / frame | "
              "rasteriser CPU ms / frame | wall ms / frame |" % (" build |" if several else ""))
        print("|%s---:|---:|---:|---:|---:|" % ("---|" if several else ""))
        for label, runs in scenes.items():
            def med(key):
                return statistics.median(s[key] for s in runs)
            print("|%s %.2f | %.2f | %.3f | %.3f | %.3f |" % (" %s |" % label if several else "", med("draws"),
                                                              med("engine"), med("main"), med("raster"), med("wall")))


if __name__ == "__main__":
    main()
