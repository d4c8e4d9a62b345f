#!/usr/bin/env python3
"""Checks a screenshot of first-program (320 x 240, taken headless) for what
the program draws: the background, the label's text, the turning sprite, the
armature, the panel of the GUI file and the square a stencil-clipping layout
cuts to its box, each by its colour where it stands.

    check_screenshot.py SHOT.png

Exits 1, naming each thing missing, when the picture does not show it."""
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows (top first) of RGB(A) pixels of an 8-bit,
    non-interlaced PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos = 8
    idat = b''
    width = height = channels = None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            channels = {2: 3, 6: 4}.get(colour)
            if depth != 8 or channels is None or interlace:
                raise ValueError('only 8-bit RGB or RGBA, not interlaced')
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                row[i] = (row[i] + best) & 0xFF
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def near(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def main():
    if len(sys.argv) != 2:
        print('usage: check_screenshot.py SHOT.png', file=sys.stderr)
        return 2
    width, height, rows = read_png(sys.argv[1])
    if (width, height) != (320, 240):
        print(f'check_screenshot: {sys.argv[1]} is {width}x{height}, expected 320x240', file=sys.stderr)
        return 1

    def at(x, y):  # scene points: y from the bottom
        return rows[height - 1 - y][x]

    failures = []
    # Centres of what stays put while it turns, and the panel away from its caption.
    checks = [
        ('background', (10, 230), (20, 30, 60)),
        ('sprite art/box.png', (80, 120), (255, 160, 0)),
        ('armature art/arm.ExportJson', (240, 120), (220, 40, 40)),
        ('panel of ui/panel.json', (104, 24), (40, 160, 80)),
    ]
    for what, (x, y), colour in checks:
        if not near(at(x, y), colour):
            failures.append(f'{what}: pixel ({x},{y}) is {at(x, y)}, expected {colour}')
    # The title is white text on the background above the scene.
    bright = sum(1 for y in range(195, 226) for x in range(60, 261) if min(at(x, y)) > 200)
    if bright < 100:
        failures.append(f'label: {bright} white pixels where "Hello, Tumblewick" stands, expected 100 or more')
    # The panel's caption: white text inside the green.
    caption = sum(1 for y in range(30, 61) for x in range(105, 216) if min(at(x, y)) > 200)
    if caption < 50:
        failures.append(f'panel caption: {caption} white pixels inside the panel, expected 50 or more')

    # The clipping layout: its red square shows only inside its 40 x 40 box
    # (1,600 pixels; 10,000 on the screen unclipped).
    red = sum(1 for y in range(height) for x in range(width) if near(at(x, y), (255, 0, 0)))
    if not 1400 <= red <= 1800:
        failures.append(f'clipping layout: {red} red pixels, expected about 1600 (its 40 x 40 box)')

    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    if not failures:
        print(f'check_screenshot: {sys.argv[1]} shows the label, sprite, armature, panel and clipped square')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
