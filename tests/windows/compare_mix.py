#!/usr/bin/env python3
"""Compares two mixes a run wrote with --audio-out (16-bit PCM WAV files):
one rendered by the Linux build's OpenAL Soft, one by the Windows build's.

    compare_mix.py LINUX.wav WINDOWS.wav [--min-correlation C] [--min-envelope E]

Prints the figures (equal bytes?, length, the largest sample difference, the
difference's level under the signal's, the correlation of the samples and of
their 10 ms loudness) and fails when the lengths or formats differ, a mix is
silent, or a correlation is under its bound. Two OpenAL Soft releases mix
the same sources with their own resamplers, panning and dither, so the
samples are compared by how alike they are, not bit for bit; when a sound
starts at another time, or plays at another level or pitch, both
correlations fall.
"""

import argparse
import math
import struct
import sys


def read_wav(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise ValueError(f'{path}: not a WAV file')
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b'fmt ':
            fmt = struct.unpack('<HHIIHH', body[:16])
        elif tag == b'data':
            pcm = body
        pos += 8 + size + (size & 1)
    if fmt is None or pcm is None:
        raise ValueError(f'{path}: no fmt or data chunk')
    kind, channels, rate, _, _, bits = fmt
    if kind != 1 or bits != 16:
        raise ValueError(f'{path}: not 16-bit PCM')
    count = len(pcm) // 2
    return data, (channels, rate), struct.unpack(f'<{count}h', pcm[:count * 2])


def correlation(a, b):
    n = len(a)
    if n == 0:
        return 0.0
    ma, mb = sum(a) / n, sum(b) / n
    sab = saa = sbb = 0.0
    for x, y in zip(a, b):
        x -= ma
        y -= mb
        sab += x * y
        saa += x * x
        sbb += y * y
    if saa == 0 or sbb == 0:
        return 0.0
    return sab / math.sqrt(saa * sbb)


def envelope(samples, channels, rate):
    # The loudness of each 10 ms, each channel apart.
    window = rate // 100 * channels
    out = []
    for start in range(0, len(samples) - window + 1, window):
        for c in range(channels):
            part = samples[start + c:start + window:channels]
            out.append(math.sqrt(sum(s * s for s in part) / len(part)))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('linux')
    parser.add_argument('windows')
    parser.add_argument('--min-correlation', type=float, default=0.0)
    parser.add_argument('--min-envelope', type=float, default=0.0)
    args = parser.parse_args()
    try:
        raw_a, fmt_a, a = read_wav(args.linux)
        raw_b, fmt_b, b = read_wav(args.windows)
    except (OSError, ValueError) as error:
        print(f'compare_mix: {error}')
        return 1
    failed = []
    if fmt_a != fmt_b:
        failed.append(f'formats differ: {fmt_a} and {fmt_b}')
    if len(a) != len(b):
        failed.append(f'lengths differ: {len(a)} and {len(b)} samples')
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    channels, rate = fmt_a
    print(f'compare_mix: {n // channels} frames ({n // channels / rate:.2f} s at {rate} Hz, {channels} channels), '
          f'the bytes {"equal" if raw_a == raw_b else "differ"}')
    if raw_a == raw_b:
        return 0 if not failed else 1
    diff = [x - y for x, y in zip(a, b)]
    power = sum(x * x for x in a) / max(n, 1)
    noise = sum(d * d for d in diff) / max(n, 1)
    differing = sum(1 for d in diff if d)
    if power == 0 or not any(b):
        failed.append('a mix is silent')
    level = 10 * math.log10(noise / power) if power and noise else float('-inf')
    corr = correlation(a, b)
    env = correlation(envelope(a, channels, rate), envelope(b, channels, rate))
    print(f'compare_mix: {differing} of {n} samples differ ({100.0 * differing / max(n, 1):.1f} %), '
          f'the largest by {max(abs(d) for d in diff)}; the difference {-level:.1f} dB under the Linux mix; '
          f'correlation {corr:.4f}, of the 10 ms loudness {env:.4f}')
    if corr < args.min_correlation:
        failed.append(f'the samples correlate {corr:.4f}, under {args.min_correlation}')
    if env < args.min_envelope:
        failed.append(f'the loudness correlates {env:.4f}, under {args.min_envelope}')
    for line in failed:
        print(f'compare_mix: FAILED: {line}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
