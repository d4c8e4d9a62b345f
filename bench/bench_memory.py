#!/usr/bin/env python3
"""The game's resident memory over a long scripted play, headless.

    bench/bench_memory.py --game build/rel/app/tumblewick [--seconds 200] [--every 0.5]
                          [--label NAME] [--csv FILE]

Writes a script that plays round after round (main menu, store, mode screen,
then runs: jumps at a steady beat, a fall into a gap, the game-over screen,
a retry), plays it for the given seconds of game time (60 frames a second,
on the headless host's virtual clock), and samples the process's VmRSS from
/proc while it plays. Prints the peak RSS (VmHWM), and the mean RSS of the
first and the last third of the samples and how far the last lies from the
first: memory that stays flat keeps that under 5 %. The game's saved data
and screenshots go to a temporary folder.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def play_script(seconds):
    """Menus once, then rounds of a run with jumps, a death and a retry."""
    lines = ["1.0 tap 0.422 0.609",   # play, from the main menu
             "2.0 tap 0.78 0.79",     # play, from the store
             "3.0 tap 0.5 0.5"]       # single player
    t = 4.0
    while t < seconds - 20:
        # About 14 s of jumping keeps the hero running past gaps; then no
        # more jumps, a fall, the game-over screen and a retry.
        end = t + 14.0
        while t < end:
            lines.append("%.2f tap 0.5 0.5" % t)
            t += 0.7
        t += 6.0
        lines.append("%.2f tap 0.5 0.5625" % t)
        t += 1.0
    return "\n".join(lines) + "\n"


def status_kb(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", required=True)
    p.add_argument("--seconds", type=float, default=200.0)
    p.add_argument("--every", type=float, default=0.5, help="seconds of wall time between samples")
    p.add_argument("--label", default="")
    p.add_argument("--csv", help="also write every sample (wall seconds, RSS kB) here")
    a = p.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "play.script")
        with open(script, "w") as f:
            f.write(play_script(a.seconds))
        env = dict(os.environ)
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME", "WICK_DATA_DIR"):
            env[name] = os.path.join(tmp, "home")
        os.makedirs(env["HOME"], exist_ok=True)
        os.makedirs(os.path.join(tmp, "shots"), exist_ok=True)
        env.setdefault("LIBGL_ALWAYS_SOFTWARE", "1")
        env.setdefault("EGL_LOG_LEVEL", "fatal")
        frames = int(a.seconds * 60)
        proc = subprocess.Popen([a.game, "--headless", "--size", "1136x640", "--seed", "2", "--script", script,
                                 "--frames", str(frames), "--screenshot-dir", os.path.join(tmp, "shots")],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = time.time()
        samples = []
        peak = 0
        while proc.poll() is None:
            rss = status_kb(proc.pid, "VmRSS")
            hwm = status_kb(proc.pid, "VmHWM")
            if rss is not None:
                samples.append((time.time() - start, rss))
            if hwm is not None:
                peak = max(peak, hwm)
            time.sleep(a.every)
        if proc.returncode != 0 or len(samples) < 3:
            sys.exit("the game ended with status %s after %d samples" % (proc.returncode, len(samples)))

    third = len(samples) // 3
    first = sum(r for _, r in samples[:third]) / third
    last = sum(r for _, r in samples[-third:]) / third
    print("%s seconds=%g wall=%.0fs samples=%d peak_rss_mb=%.1f first_third_mb=%.1f last_third_mb=%.1f "
          "growth=%+.1f%%" % (a.label or a.game, a.seconds, samples[-1][0], len(samples), peak / 1024.0,
                              first / 1024.0, last / 1024.0, 100.0 * (last - first) / first))
    if a.csv:
        with open(a.csv, "w") as f:
            f.write("wall_s,rss_kb\n")
            for t, r in samples:
                f.write("%.2f,%d\n" % (t, r))


if __name__ == "__main__":
    main()
