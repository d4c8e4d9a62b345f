#!/usr/bin/env python3
"""The main thread's instructions per frame of the game in a run, counted by
callgrind, at one or more frame rates, for one or more builds of the game.

    bench/bench_frame_steps.py --bin NAME=PATH [--bin NAME=PATH]... [--fps 60,240]
                               [--from 6.5] [--to 9] [--size 568x320] [--jobs 1]

Each build's `tumblewick` is played headless (seed 2) by the launcher's taps
through the menus into a run, the same taps at every rate, twice under
`valgrind --tool=callgrind --separate-threads=yes`: once for --from seconds
of frames, once for --to. The difference of the main thread's instruction
counts over the difference of frames is the cost of a frame of the run,
start-up and menus left out. Counted work: the machine's load does not
change it. A build that does not take --fps (one from before the option)
runs at 60 frames a second only, without the option. --jobs runs that many
counts at once (each valgrind is one process). Each row also shows both
counts, so that a count gone wrong shows. Needs a build without
sanitizers (valgrind cannot run those), e.g. the Release one:

    cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build/rel -j4 --target tumblewick
    bench/bench_frame_steps.py --bin after=build/rel/app/tumblewick
"""
import argparse
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile

# Through the menus into a run (568 x 320), then taps on the run, a second
# apart at any rate: the first lands in the second frame.
TAPS = ["5,5", "240,195", "5,5", "443,253", "5,5", "284,160", "5,5", "5,5", "284,160", "5,5"]


def takes_fps(binary):
    out = subprocess.run([binary, "--help"], capture_output=True, text=True, timeout=120)
    return "--fps" in out.stdout


def main_thread_instructions(binary, fps, seconds, size, with_fps):
    frames = int(round(seconds * fps))
    with tempfile.TemporaryDirectory() as folder:
        # Mesa's shader cache off: llvmpipe compiles the game's shaders on
        # the main thread (over a billion instructions), so a count would
        # otherwise depend on whether an earlier run had filled the cache.
        env = dict(os.environ, WICK_DATA_DIR=os.path.join(folder, "data"), WICK_CACHE_DIR=os.path.join(folder, "cache"),
                   LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null", MESA_SHADER_CACHE_DISABLE="true")
        env.pop("DISPLAY", None)
        # The last frame's picture goes to the temporary folder, not to the
        # folder the bench is run from.
        command = ["valgrind", "--tool=callgrind", "--separate-threads=yes",
                   "--callgrind-out-file=" + os.path.join(folder, "cg.out"),
                   binary, "--headless", "--size", size, "--seed", "2", "--frames", str(frames),
                   "--screenshot", os.path.join(folder, "last.png")]
        if with_fps:
            command += ["--fps", str(fps)]
        for tap in TAPS:
            command += ["--tap", tap]
        run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=7200)
        if run.returncode != 0:
            sys.exit("failed: %s\n%s" % (" ".join(command), run.stderr[-2000:]))
        # One file per thread; thread 1 is the main thread.
        files = sorted(glob.glob(os.path.join(folder, "cg.out*-01")))
        if not files:
            sys.exit("no callgrind output for the main thread")
        with open(files[0]) as f:
            for line in f:
                m = re.match(r"(?:summary|totals): (\d+)", line)
                if m:
                    return int(m.group(1)), frames
    sys.exit("no instruction count in the callgrind output")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", action="append", required=True, help="NAME=PATH of a tumblewick")
    p.add_argument("--fps", default="60,240")
    p.add_argument("--from", dest="start", type=float, default=6.5)
    p.add_argument("--to", type=float, default=9.0)
    p.add_argument("--size", default="568x320")
    p.add_argument("--jobs", type=int, default=1, help="counts run at once")
    a = p.parse_args()
    counts = []
    for named in a.bin:
        name, _, binary = named.partition("=")
        with_fps = takes_fps(binary)
        for fps in [int(f) for f in a.fps.split(",")]:
            if with_fps or fps == 60:
                counts.append((name, binary, fps, with_fps))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        runs = [(count, pool.submit(main_thread_instructions, count[1], count[2], a.start, a.size, count[3]),
                 pool.submit(main_thread_instructions, count[1], count[2], a.to, a.size, count[3]))
                for count in counts]
        print("%-8s %5s %16s %16s %16s" % ("build", "fps", "Ir/frame (main)", "Ir (main) from", "Ir (main) to"))
        for (name, _, fps, _), early_run, late_run in runs:
            early, early_frames = early_run.result()
            late, late_frames = late_run.result()
            print("%-8s %5d %16.0f %16d %16d" % (name, fps, (late - early) / float(late_frames - early_frames),
                                                  early, late))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
