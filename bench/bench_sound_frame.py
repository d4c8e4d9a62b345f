#!/usr/bin/env python3
"""What a frame costs the main thread with 0 or 32 sounds playing, counted by callgrind.

    bench/bench_sound_frame.py --bin before=PATH --bin after=PATH [--k 10] [--warmup 30] [--sounds 32]

Runs bench/bench_sound_frame (an empty scene drawn headless by the
director) under `valgrind --tool=callgrind --separate-threads=yes
--instr-atstart=no`, for each build given, in these cases:

- none:   no sound, the audio engine never touched;
- open:   the audio engine made and the tone loaded, nothing played;
- effect: N looping effects started by AudioEngine::playEffect;
- play:   N looping sounds as values on the effects bus (builds that have them);
- placed: the same from N points across the screen (builds that have them).

Each case runs --rounds times per build (the median is shown, with the
lowest and highest). Per counted frame it prints the main thread's
instructions (thread 1), those in the program's own functions (the
engine, linked in statically; exclusive, so without the GL and C libraries,
whose hand-offs to llvmpipe's threads vary by a few hundred instructions
from run to run) and
the instructions and calls inside the audio code on that thread (the
engine's audio classes and OpenAL's al* calls, callees included). A case
whose sounds did not all play fails the run. Exit status 1 when, in a
build, a case that plays nothing (none) spends an instruction in the audio
code. Mesa's shader cache is off (MESA_SHADER_CACHE_DISABLE), GL is
llvmpipe (LIBGL_ALWAYS_SOFTWARE), OpenAL Soft plays to its null output
(ALSOFT_DRIVERS=null): no sound card needed. Counted work: the machine's
load does not change it. Needs builds without sanitizers (valgrind cannot
run those), e.g. Release.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

import callgrind_file

AUDIO = re.compile(r"(WickAudio::|wick::WA[A-Z]|wick::HostAudio|wick::AudioEngine::|\bal[A-Z]\w*\b|\balc[A-Z])")


def count(binary, case, sounds, k, warmup):
    """Per counted frame: (main thread's, the program's own, the audio code's instructions, calls into it).

    None where the build has no sounds as values for the case.
    """
    with tempfile.TemporaryDirectory(prefix="wick-sound-") as folder:
        out = os.path.join(folder, "cg.%p")
        args = ["valgrind", "--tool=callgrind", "--separate-threads=yes", "--instr-atstart=no",
                "--callgrind-out-file=" + out, binary, "--k", str(k), "--warmup", str(warmup)]
        if case == "none":
            args += ["--sounds", "0"]
        elif case == "open":
            args += ["--sounds", "0", "--open"]
        else:
            args += ["--sounds", str(sounds), "--api", case]
        env = dict(os.environ, ALSOFT_DRIVERS="null", ALSOFT_LOGLEVEL="0", MESA_SHADER_CACHE_DISABLE="true",
                   LIBGL_ALWAYS_SOFTWARE="1", EGL_LOG_LEVEL="fatal", WICK_DATA_DIR=os.path.join(folder, "data"),
                   WICK_CACHE_DIR=os.path.join(folder, "cache"), XDG_CONFIG_HOME=os.path.join(folder, "config"))
        run = subprocess.run(args, capture_output=True, text=True, timeout=3600, env=env)
        if run.returncode == 2 and case in ("play", "placed"):
            return None
        if run.returncode != 0:
            sys.exit("bench_sound_frame failed (%d): %s\n%s%s" % (run.returncode, " ".join(args), run.stdout,
                                                                  run.stderr[-2000:]))
        main = [p for p in glob.glob(os.path.join(folder, "cg.*")) if p.endswith("-01")]
        if not main:
            sys.exit("callgrind wrote no main thread: %s" % " ".join(args))
        total = callgrind_file.total(main[0])
        # The program's own functions (the engine is linked in statically),
        # exclusive: the engine's part of the frame, without the GL library
        # and the C library, whose thread hand-offs vary from run to run.
        own = sum(callgrind_file.own_functions(main[0], binary).values())
        # The frame's way into the audio code, and the calls into it from
        # outside it.
        audio = callgrind_file.largest_inclusive(main[0], AUDIO)
        calls = callgrind_file.calls_into(main[0], AUDIO, from_outside=True)
        return total / k, own / k, audio / k, calls / k


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", action="append", metavar="LABEL=PATH",
                   help="a build's bench_sound_frame (default after=build/rel/bench/bench_sound_frame)")
    p.add_argument("--cases", default="none,open,effect,play,placed")
    p.add_argument("--sounds", type=int, default=32)
    p.add_argument("--k", type=int, default=10)
    p.add_argument("--warmup", type=int, default=30)
    p.add_argument("--rounds", type=int, default=3, help="runs of each case and build; the median is shown")
    a = p.parse_args()
    bins = a.bin or ["after=" + os.path.join(here, "..", "build", "rel", "bench", "bench_sound_frame")]
    builds = [b.split("=", 1) if "=" in b else [os.path.basename(b), b] for b in bins]
    print("| build | case | sounds | main thread / frame (median) | lowest to highest | against the first build "
          "(same case; play, placed: effect) | the engine's own code / frame | in audio code / frame "
          "| calls into audio code / frame |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    first = {}
    failed = False
    for case in a.cases.split(","):
        for label, binary in builds:
            runs = []
            for _ in range(a.rounds):
                got = count(binary, case, a.sounds, a.k, a.warmup)
                if got is None:
                    break
                runs.append(got)
            if not runs:
                continue
            totals = sorted(r[0] for r in runs)
            total = totals[len(totals) // 2]
            owns = sorted(r[1] for r in runs)
            own = owns[len(owns) // 2]
            audio = max(r[2] for r in runs)
            calls = max(r[3] for r in runs)
            sounds = 0 if case in ("none", "open") else a.sounds
            # Against the first build's same case; sounds as values against
            # its playEffect where it has none.
            base = case if case in first or label == builds[0][0] else "effect"
            ratio = ""
            if label == builds[0][0]:
                first[case] = total
            elif base in first:
                ratio = "%.4f" % (total / first[base])
            spread = "%s to %s" % (format(round(totals[0]), ","), format(round(totals[-1]), ","))
            print("| %s | %s | %d | %s | %s | %s | %s | %s | %.1f |" % (
                label, case, sounds, format(round(total), ","), spread, ratio, format(round(own), ","),
                format(round(audio), ","), calls), flush=True)
            failed |= case == "none" and (audio != 0 or calls != 0)
    if failed:
        print("a frame with no sound ran audio code", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
