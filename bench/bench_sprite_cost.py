#!/usr/bin/env python3
"""What a plain sprite costs the main thread, counted by callgrind.

    bench/bench_sprite_cost.py [--bin LABEL=PATH ...] [--n 4500] [--k 3] [--warmup 5]
                               [--scenes one,four] [--functions 12]

Runs the bunnymark (plain sprites, `--host headless --projection 2d`) of
each build given (default after=build/rel/bench/bunnymark) under
`valgrind --tool=callgrind --separate-threads=yes --instr-atstart=no`,
which counts only the K timed frames (the bunnymark switches the count on
after its warm-up and a glFinish, and off after the timed frames'). Scenes:
one texture, four textures of the bunny's size given in turn
(`--textures 4`), and one texture drawn by a fragment file of one's own
holding the engine's texture-only stage (`--own-fragment`, `--scenes own`). Per frame: the main thread's instructions (thread 1), the
rasterisers' (every other thread: llvmpipe's), and the program's own code
(the engine, linked in statically, and the bunnymark's loop; exclusive, so
without the GL and C libraries), also per sprite. With --functions F, the
F costliest of the program's own functions, per sprite, for each build
and scene. Mesa's shader cache is off, GL is llvmpipe. Counted work: the
machine's load does not change it. Needs builds without sanitizers, e.g.
Release.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

import callgrind_file

SCENES = {"one": ("one texture", []), "four": ("four textures in turn", ["--textures", "4"]),
          "own": ("one texture, a fragment file of one's own (texture only)", ["--own-fragment"])}


def without_parameters(name):
    """A function's name without its parameter list (which may hold parentheses)."""
    if name.endswith(" const"):
        name = name[:-len(" const")]
    if not name.endswith(")"):
        return name
    depth = 0
    for i in range(len(name) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(name[i], 0)
        if depth == 0:
            return name[:i]
    return name


def count(binary, scene, n, k, warmup):
    """(main thread, rasterisers, own code) per frame, and {function: own cost per frame}."""
    with tempfile.TemporaryDirectory(prefix="wick-sprite-cost-") as folder:
        out = os.path.join(folder, "cg.%p")
        args = ["valgrind", "--tool=callgrind", "--separate-threads=yes", "--instr-atstart=no",
                "--callgrind-out-file=" + out, binary, "--host", "headless", "--mode", "sprite",
                "--projection", "2d", "--n", str(n), "--k", str(k), "--warmup", str(warmup)] + SCENES[scene][1]
        env = dict(os.environ, MESA_SHADER_CACHE_DISABLE="true", LIBGL_ALWAYS_SOFTWARE="1",
                   EGL_LOG_LEVEL="fatal")
        run = subprocess.run(args, capture_output=True, text=True, timeout=3600, env=env)
        if run.returncode != 0:
            sys.exit("bunnymark failed (%d): %s\n%s%s" % (run.returncode, " ".join(args), run.stdout,
                                                        run.stderr[-2000:]))
        files = glob.glob(os.path.join(folder, "cg.*-*"))
        main = [f for f in files if f.endswith("-01")]
        if not main:
            sys.exit("callgrind wrote no main thread: %s" % " ".join(args))
        total = callgrind_file.total(main[0])
        rasterisers = sum(callgrind_file.total(f) for f in files if f != main[0])
        functions = {name: cost / k for name, cost in callgrind_file.own_functions(main[0], binary).items()}
        return total / k, rasterisers / k, sum(functions.values()), functions


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", action="append", metavar="LABEL=PATH",
                   help="a build's bunnymark (default after=build/rel/bench/bunnymark)")
    p.add_argument("--scenes", default="one,four")
    p.add_argument("--n", type=int, default=4500)
    p.add_argument("--k", type=int, default=3)
    p.add_argument("--warmup", type=int, default=5)
    p.add_argument("--functions", type=int, default=0, help="list the F costliest own functions per sprite")
    o = p.parse_args()
    bins = []
    for given in o.bin or ["after=" + os.path.join(here, "..", "build", "rel", "bench", "bunnymark")]:
        label, _, path = given.rpartition("=")
        bins.append((label or os.path.basename(path), path))
    rows = []
    for scene in o.scenes.split(","):
        for label, path in bins:
            rows.append((scene, label) + count(path, scene, o.n, o.k, o.warmup))
    print("Callgrind, plain sprites, N = %s, 2-D, headless, instructions a frame (%d counted frames):\n"
          % (format(o.n, ","), o.k))
    print("| scene | build | main thread | rasteriser threads (sum) | own code | own code a sprite |")
    print("|---|---|---:|---:|---:|---:|")
    for scene, label, total, rasterisers, own, _ in rows:
        print("| %s | %s | %.2f M | %.2f M | %.2f M | %d |" % (SCENES[scene][0], label, total / 1e6,
                                                              rasterisers / 1e6, own / 1e6, round(own / o.n)))
    if o.functions:
        for scene, label, _, _, _, functions in rows:
            print("\nCostliest own functions a sprite, %s, %s:\n" % (SCENES[scene][0], label))
            print("| function | instructions a sprite |")
            print("|---|---:|")
            for name, cost in sorted(functions.items(), key=lambda kv: -kv[1])[:o.functions]:
                print("| `%s` | %.0f |" % (without_parameters(name), cost / o.n))


if __name__ == "__main__":
    main()
