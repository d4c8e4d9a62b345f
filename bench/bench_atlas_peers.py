#!/usr/bin/env python3
"""The bunnymark's three scenes against LÖVE and SFML, and the engine's
counted work for each (bench/README.md, "Atlas pages made at load").

Scenes, N bunnies of 26 x 37 pixels, nearest filtering, in turn so every
neighbour in the draw order has another picture:
  one    one picture, one texture;
  files  four pictures, each loaded from a PNG file on its own (the engine:
         through its texture cache, which packs them into an atlas page;
         LÖVE: love.graphics.newImage each; SFML: an sf::Texture each);
  atlas  the four packed by hand into one texture (the engine's --atlas,
         LÖVE's quads, SFML's texture rectangles).
The engine also runs "files" with --no-pages (each picture a texture of its
own, as before atlas pages) for its counted work and load cost.

Timing: every program in a window (run the script under xvfb-run), rounds
interleaved (each round runs every program and scene once), median of the
rounds' mean ms a frame. Callgrind (the engine, headless, 2-D): the main
thread's and the other threads' instructions per timed frame, and the load
cost the bunnymark prints (load_us). Needs valgrind for --callgrind.

  xvfb-run -a -s "-screen 0 1280x800x24" bench/bench_atlas_peers.py \\
      --bunnymark build/rel/bench/bunnymark --sfml /tmp/sfml-bunnymark --rounds 5
"""
import argparse
import glob
import os
import statistics
import sys
import tempfile

from bench_sprite_runs import field, run

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = {"one": [], "files": ["--textures", "4", "--files"], "atlas": ["--textures", "4", "--atlas"]}
PEER_SCENES = {"one": [], "files": ["--textures", "4"], "atlas": ["--textures", "4", "--atlas"]}


def engine_cmd(a, scene, host, extra=()):
    return [a.bunnymark, "--host", host, "--mode", "sprite", "--projection", "2d", "--n", str(a.n), "--k",
            str(a.k), "--warmup", str(a.warmup)] + SCENES[scene] + list(extra)


def peer_cmd(a, peer, scene):
    common = ["--n", str(a.n), "--k", str(a.k), "--warmup", str(a.warmup)]
    if peer == "sfml":
        return [a.sfml] + common + PEER_SCENES[scene]
    scene_args = [x for x in PEER_SCENES[scene] if x != "--atlas"] + (["--atlas", "1"] if scene == "atlas" else [])
    return ["love", a.love, "--mode", "straight"] + common + scene_args


def callgrind(cmd):
    with tempfile.TemporaryDirectory(prefix="wick-atlas-cg-") as folder:
        out = run(["valgrind", "--tool=callgrind", "--separate-threads=yes", "--instr-atstart=no",
                   "--callgrind-out-file=%s/cg.%%p" % folder] + cmd)
        main = others = 0
        for path in glob.glob(os.path.join(folder, "cg.*")):
            with open(path) as f:
                total = next((int(line.split()[1]) for line in f if line.startswith("totals:")), 0)
            if path.endswith("-01"):
                main += total
            else:
                others += total
    return main, others, out


def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bunnymark", required=True)
    p.add_argument("--sfml", help="the SFML bunnymark (bench/peers/sfml-bunnymark) built")
    p.add_argument("--love", default=os.path.join(HERE, "peers", "love-bunnymark"))
    p.add_argument("--n", type=int, default=4500)
    p.add_argument("--k", type=int, default=100)
    p.add_argument("--warmup", type=int, default=20)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--callgrind-k", type=int, default=3)
    p.add_argument("--skip", default="", help="timing,callgrind")
    a = p.parse_args()
    skip = set(filter(None, a.skip.split(",")))

    if "callgrind" not in skip:
        print("Callgrind, engine, headless, 2-D, N = %d, per frame (%d instrumented frames):\n" %
              (a.n, a.callgrind_k))
        print("| scene | draw calls / frame | main thread | other threads (rasterisers) | pages | load (µs, main thread CPU) |")
        print("|---|---:|---:|---:|---:|---:|")
        cg = argparse.Namespace(**vars(a))
        cg.k, cg.warmup = a.callgrind_k, 5
        rows = [("one", "one", ()), ("files", "files", ()), ("files, --no-pages", "files", ("--no-pages",)),
                ("atlas", "atlas", ())]
        for label, scene, extra in rows:
            main_i, others, out = callgrind(engine_cmd(cg, scene, "headless", extra))
            print("| %s | %.0f | %.2f M | %.1f M | %d | %s |" %
                  (label, field(out, "draws"), main_i / cg.k / 1e6, others / cg.k / 1e6, field(out, "pages"),
                   "%.0f" % field(out, "load_us") if field(out, "files") else ""), flush=True)
        print()

    if "timing" not in skip:
        programs = [("engine", lambda s: engine_cmd(a, s, "window")), ("LÖVE", lambda s: peer_cmd(a, "love", s))]
        if a.sfml:
            programs.append(("SFML", lambda s: peer_cmd(a, "sfml", s)))
        times = {}
        loads = []
        for r in range(a.rounds):
            for scene in SCENES:
                for name, cmd in programs:
                    loads.append(loadavg())
                    out = run(cmd(scene))
                    print(out.strip(), file=sys.stderr, flush=True)
                    times.setdefault((scene, name), []).append(field(out, "mean_ms"))
        print("Timed, window under Xvfb, N = %d, median of %d interleaved rounds (%d timed frames each), "
              "load average %.1f to %.1f:\n" % (a.n, a.rounds, a.k, min(loads), max(loads)))
        print("| scene | " + " | ".join("%s ms / frame" % n for n, _ in programs) +
              " | " + " | ".join("engine's frame rate against %s" % n for n, _ in programs[1:]) + " |")
        print("|---|" + "---:|" * (2 * len(programs) - 1))
        for scene in SCENES:
            med = {n: statistics.median(times[(scene, n)]) for n, _ in programs}
            print("| %s | " % scene + " | ".join("%.2f" % med[n] for n, _ in programs) + " | " +
                  " | ".join("%.2f×" % (med[n] / med["engine"]) for n, _ in programs[1:]) + " |", flush=True)


if __name__ == "__main__":
    main()
