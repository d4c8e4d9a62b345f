#!/usr/bin/env python3
"""Checks a 480 x 320 screenshot of examples/physics after its bodies came
to rest: the pile (orange boxes, cyan circles) filling the bottom of its
bay and nothing of it high above, the crate (magenta) and the ball (white)
on the green one-way platform. With --debug, a shot taken early: the debug
view's outlines over the falling pile (light pixels in the empty sky).

    check_screenshot.py [--debug] SHOT.png

Exits 1 naming what is missing."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b'', 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        prev = line
    return width, height, rows


def near(p, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def count(rows, x0, x1, y0, y1, colour):
    """Pixels of the colour in the box of points (y up, 480 x 320)."""
    height = len(rows)
    n = 0
    for y in range(y0, y1):
        row = rows[height - 1 - y]
        for x in range(x0, x1):
            n += near(row[x], colour)
    return n


ORANGE, CYAN = (255, 140, 26), (51, 204, 230)
MAGENTA, WHITE, GREEN = (230, 51, 153), (255, 255, 255), (77, 230, 77)
SKY = (20, 30, 60)


def main():
    args = sys.argv[1:]
    debug = args[:1] == ['--debug']
    path = args[-1]
    width, height, rows = read_png(path)
    if (width, height) != (480, 320):
        sys.exit(f'{path}: {width} x {height}, not 480 x 320')
    missing = []
    if debug:
        light = sum(1 for row in rows[:200] for p in row if p != SKY and not near(p, SKY, 12))
        if light < 400:
            missing.append(f'the debug view over the falling pile ({light} pixels)')
    else:
        bottom = count(rows, 10, 300, 10, 60, ORANGE) + count(rows, 10, 300, 10, 60, CYAN)
        if bottom < 0.6 * 290 * 50:
            missing.append(f'the pile at the bottom of its bay ({bottom} pixels)')
        high = count(rows, 10, 300, 200, 320, ORANGE) + count(rows, 10, 300, 200, 320, CYAN)
        if high > 0:
            missing.append(f'an empty sky over the pile ({high} pile pixels above 200 points)')
        if count(rows, 350, 450, 117, 123, GREEN) < 80 * 5:
            missing.append('the one-way platform')
        if count(rows, 350, 450, 124, 140, MAGENTA) < 150:
            missing.append('the crate on the platform')
        if count(rows, 350, 450, 124, 136, WHITE) < 60:
            missing.append('the ball on the platform')
    if missing:
        sys.exit(f'{path}: missing ' + '; '.join(missing))
    print(f'{path}: ' + ('the debug view drawn' if debug else 'the pile at rest, crate and ball on the platform'))


main()
