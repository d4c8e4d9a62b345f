#!/usr/bin/env python3
"""What a physics step costs with its nodes, against Box2D's own step, counted by callgrind.

    bench/bench_physics_step.py --bin PATH [--bodies 1000] [--settle 600] [--k 60] [--limit 1.2]

Runs bench/bench_physics_step (built without sanitizers, e.g. Release)
under `valgrind --tool=callgrind --instr-atstart=no` in two modes, on the
same stack of resting boxes: "box2d", a bare b2World::Step; "engine", a
PhysicsWorld's fixed step and its frame's update (the nodes' moves taken to
their bodies, the last places kept, the step, contacts handed on, every
node placed between the last two steps). Both with bodies kept awake (the
solver works the whole stack each step) and with sleep allowed. Prints the
instructions per step of each and their ratio; exits 1 when the engine's
step costs more than --limit times Box2D's, or when the two modes' worlds
differ (their hashes). Counted work: the machine's load does not change it.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

import callgrind_file


def count(binary, mode, args, sleep):
    with tempfile.TemporaryDirectory(prefix="wick-physics-") as folder:
        out = os.path.join(folder, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + out, binary,
               "--mode", mode, "--bodies", str(args.bodies), "--settle", str(args.settle), "--k", str(args.k)]
        if sleep:
            cmd.append("--sleep")
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{' '.join(cmd)} failed:\n{run.stdout}{run.stderr}")
        found = re.search(r"hash ([0-9a-f]{16})", run.stdout)
        return callgrind_file.total(out) / args.k, found.group(1) if found else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--bodies", type=int, default=1000)
    parser.add_argument("--settle", type=int, default=600)
    parser.add_argument("--k", type=int, default=60)
    parser.add_argument("--limit", type=float, default=1.2)
    args = parser.parse_args()
    failed = False
    for sleep in (False, True):
        box2d, box2d_hash = count(args.bin, "box2d", args, sleep)
        engine, engine_hash = count(args.bin, "engine", args, sleep)
        ratio = engine / box2d if box2d else float("inf")
        what = "sleep allowed" if sleep else "kept awake"
        print(f"{args.bodies} resting bodies, {what}: Box2D's step {box2d:,.0f} instructions, "
              f"with the nodes {engine:,.0f} ({ratio:.3f}x; the engine's part {engine - box2d:,.0f})")
        if box2d_hash != engine_hash:
            print(f"  the worlds differ: hash {box2d_hash} alone, {engine_hash} with the nodes")
            failed = True
        if ratio > args.limit:
            print(f"  above {args.limit}x")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
