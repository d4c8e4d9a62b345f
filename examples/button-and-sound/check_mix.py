#!/usr/bin/env python3
"""Reads the mix button-and-sound wrote with --audio-out.

  check_mix.py MIX.wav           the click was heard, more on the left
  check_mix.py --silent MIX.wav  nothing was heard (no press)

The button is left of the middle, so its click is placed there: the left
channel at least 6 dB above the right.
"""
import math
import struct
import sys
import wave


def main():
    silent = sys.argv[1] == "--silent"
    path = sys.argv[-1]
    with wave.open(path, "rb") as f:
        if (f.getnchannels(), f.getsampwidth(), f.getframerate()) != (2, 2, 48000):
            print(f"FAILED: {path} is not 48 kHz 16-bit stereo")
            return 1
        data = f.readframes(f.getnframes())
    values = struct.unpack(f"<{len(data) // 2}h", data)
    left, right = values[0::2], values[1::2]
    energy = [math.sqrt(sum(s * s for s in channel) / max(1, len(channel))) + 1e-9 for channel in (left, right)]
    print(f"{path}: {len(left)} frames, RMS left {energy[0]:.1f}, right {energy[1]:.1f}")
    if silent:
        if max(energy) > 1:
            print("FAILED: sound without a press")
            return 1
        return 0
    if energy[0] < 10:
        print("FAILED: the click was not heard")
        return 1
    apart = 20 * math.log10(energy[0] / energy[1])
    print(f"the click: left {apart:.1f} dB above right")
    if apart < 6:
        print("FAILED: the click is not heard from the left")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
