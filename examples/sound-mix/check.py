#!/usr/bin/env python3
"""Makes sound-mix's sounds, or reads the mixes it rendered.

  check.py make RESOURCES_DIR
  check.py measure MIX.wav [MIX.wav ...]

measure finds each file's first sound at 1/60 s (sample 800, where the
scene's own first fixed step starts a click, plus the mixer's start), and reads the first file's
half-second slots (see main.cpp) and checks
what a listener would hear: the click at the left edge 12 dB or more louder
on the left; the effects bus at 0.5 taking 6.0 +- 0.5 dB off the click and
nothing off the music; a 1 kHz low-pass taking 20 dB or more off the noise
above 4 kHz. Every further file must be the same bytes as the first.
"""
import math
import random
import struct
import sys
import wave

RATE = 48000
SLOT = RATE // 2


def write_mono(path, samples, rate=RATE):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(max(-32767, min(32767, s)))) for s in samples))


def make(folder):
    n = int(0.4 * RATE)
    write_mono(f"{folder}/click.wav", [8000 * math.sin(2 * math.pi * 1000 * i / RATE) for i in range(n)])
    write_mono(f"{folder}/music.wav", [8000 * math.sin(2 * math.pi * 440 * i / RATE) for i in range(RATE * 2)])
    rng = random.Random(7)
    write_mono(f"{folder}/noise.wav", [rng.uniform(-8000, 8000) for _ in range(n)])


def read(path):
    with wave.open(path, "rb") as f:
        assert f.getnchannels() == 2 and f.getsampwidth() == 2 and f.getframerate() == RATE, path
        data = f.readframes(f.getnframes())
    values = struct.unpack(f"<{len(data) // 2}h", data)
    return values[0::2], values[1::2]


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples))) + 1e-9


def high_passed(samples, cutoff=4000.0):
    # Two second-order Butterworth high-pass sections: what is left is above
    # the cutoff.
    w = 2 * math.pi * cutoff / RATE
    alpha = math.sin(w) / (2 * 0.7071)
    cw = math.cos(w)
    b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    out = list(samples)
    for _ in range(2):
        x1 = x2 = y1 = y2 = 0.0
        res = []
        for x in out:
            y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0
            x2, x1, y2, y1 = x1, x, y1, y
            res.append(y)
        out = res
    return out


def slot(channel, k, skip=0.05, length=0.3):
    start = k * SLOT + int(skip * RATE)
    return channel[start:start + int(length * RATE)]


def db(a, b):
    return 20 * math.log10(a / b)


def measure(paths):
    left, right = read(paths[0])
    failures = []
    edge = db(rms(slot(left, 1)), rms(slot(right, 1)))
    click_bus = db(rms(slot(left, 2)), rms(slot(left, 3)))
    music_bus = db(rms(slot(left, 4)), rms(slot(left, 5)))
    noise = [x + y for x, y in zip(slot(left, 6), slot(right, 6))]
    filtered = [x + y for x, y in zip(slot(left, 7), slot(right, 7))]
    highs = db(rms(high_passed(noise)[2000:]), rms(high_passed(filtered)[2000:]))
    print(f"click at the left edge: left {edge:.1f} dB above right")
    print(f"effects bus at 0.5: the click {click_bus:.2f} dB down, the music {music_bus:.2f} dB")
    print(f"1 kHz low-pass on noise: {highs:.1f} dB less above 4 kHz")
    if edge < 12:
        failures.append("the click at the left edge is not 12 dB louder on the left")
    if abs(click_bus - 6.0) > 0.5:
        failures.append("the effects bus at 0.5 does not take 6.0 +- 0.5 dB off the click")
    if abs(music_bus) > 0.1:
        failures.append("the effects bus changed the music")
    if highs < 20:
        failures.append("the low-pass takes less than 20 dB off the highs")
    if rms(slot(left, 0)) > 1:
        failures.append("the first slot is not silent")
    for path in paths:
        channel = read(path)[0]
        # The mix holds a dither of a unit or two; OpenAL's mixer starts a
        # source about a millisecond after it is asked to.
        start = next((i for i, v in enumerate(channel) if abs(v) >= 3), None)
        print(f"{path}: the first sound at sample {start}")
        if start is None or not 800 <= start < 900:
            failures.append(f"{path}: the first sound is not at 1/60 s (sample 800) but at {start}")
    first = open(paths[0], "rb").read()
    for other in paths[1:]:
        if open(other, "rb").read() != first:
            failures.append(f"{other} is not the same bytes as {paths[0]}")
        else:
            print(f"{other}: the same {len(first)} bytes as {paths[0]}")
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) >= 3 and sys.argv[1] == "measure":
        sys.exit(measure(sys.argv[2:]))
    print(__doc__)
    sys.exit(2)
