#!/usr/bin/env python3
"""Compares what the Windows game wrote playing a script with what the Linux
game wrote playing the same one (same size, seed and script): each dump
(.plist) the same, and each screenshot (.png) of the same size and within a
mean difference per channel, since the two draw through different GL
drivers (wine's desktop GL and EGL's GL ES on the same Mesa) and their
fonts may be rasterised at other offsets.

    compare_runs.py LINUX_DIR WINDOWS_DIR [--shots NAME,...] [--dumps NAME,...] [--limit 10] [--rows N]

(--rows N: only the top N rows of each screenshot.)

Exits 1, naming each file that differs or is missing."""
import struct
import sys
import zlib


def read_png(path):
    """Width, height and bytes per pixel, and the rows of an 8-bit,
    non-interlaced RGB or RGBA PNG, unfiltered."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG file')
    pos, idat = 8, b''
    width = height = channels = None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            channels = {2: 3, 6: 4}.get(colour)
            if depth != 8 or channels is None or interlace:
                raise ValueError(path + ': only 8-bit RGB or RGBA, not interlaced')
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def mean_difference(a, b):
    """The mean difference of the R, G and B channels of two pictures of one size."""
    wa, ha, ca, ra = a
    wb, hb, cb, rb = b
    total = 0
    for row_a, row_b in zip(ra, rb):
        for x in range(wa):
            for k in range(3):
                total += abs(row_a[x * ca + k] - row_b[x * cb + k])
    return total / (wa * ha * 3)


def main(argv):
    args = argv[1:]
    options = {'--shots': '01-main-menu', '--dumps': 'game-over,home', '--limit': '10', '--rows': '0'}
    dirs = []
    while args:
        arg = args.pop(0)
        if arg in options:
            options[arg] = args.pop(0)
        else:
            dirs.append(arg)
    if len(dirs) != 2:
        print(__doc__)
        return 2
    linux, windows = dirs
    limit = float(options['--limit'])
    problems = []
    for name in filter(None, options['--dumps'].split(',')):
        try:
            with open(f'{linux}/{name}.plist', 'rb') as f:
                expected = f.read()
            with open(f'{windows}/{name}.plist', 'rb') as f:
                found = f.read()
        except OSError as e:
            problems.append(f'dump {name}: {e}')
            continue
        # Windows' C runtime may end lines with CR LF where a file is text.
        if found.replace(b'\r\n', b'\n') != expected:
            problems.append(f'dump {name}: differs from the Linux run\'s')
        else:
            print(f'dump {name}: the same as on Linux')
    for name in filter(None, options['--shots'].split(',')):
        try:
            a = read_png(f'{linux}/{name}.png')
            b = read_png(f'{windows}/{name}.png')
        except (OSError, ValueError) as e:
            problems.append(f'screenshot {name}: {e}')
            continue
        if a[:2] != b[:2]:
            problems.append(f'screenshot {name}: {b[0]}x{b[1]} on Windows, {a[0]}x{a[1]} on Linux')
            continue
        rows = int(options['--rows'])
        if rows:
            a = (a[0], min(rows, a[1]), a[2], a[3][:rows])
            b = (b[0], min(rows, b[1]), b[2], b[3][:rows])
        diff = mean_difference(a, b)
        print(f'screenshot {name}: mean channel difference {diff:.2f} (limit {limit:g})')
        if diff >= limit:
            problems.append(f'screenshot {name}: mean channel difference {diff:.2f}, not below {limit:g}')
    for problem in problems:
        print('FAILED: ' + problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
