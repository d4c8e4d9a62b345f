#!/usr/bin/env python3
"""Checks a screenshot of pixel-art: the 320 x 180 picture shown at the
largest whole factor that fits the screenshot's size, centred with black
bars, every art pixel a solid square of the factor's size (no blended
edge between squares), the art there (sky, ground, hero, sun, crate), and
its shader of its own in effect: scan lines, the sky's rows counted from
the picture's top row (0) a quarter darker where odd.

    check_screenshot.py SHOT.png FACTOR
    check_screenshot.py --snapshot PICTURE.png
    check_screenshot.py --scrolled EARLIER.png LATER.png

FACTOR is the factor the program said it shows the picture at; it must be
the one the size gives. --snapshot checks the picture the program saved
from a render texture instead: 320 x 180, upright (sky along the top row,
earth along the bottom one), the art's colours and scan lines in it.
--scrolled compares two screenshots of a pan (the camera moving right):
the sun stays where it was, the cloud (a quarter of the camera's motion)
moves left, and the crate (in the world) moves left further. Exits 1,
saying what is wrong, when the picture does not show it."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the other example's folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'first-program'))
from check_screenshot import read_png  # noqa: E402  (the first program's PNG reader)

DESIGN = (320, 180)
BLACK = (0, 0, 0)
# Colours of the art that must show (RGB).
ART = {'sky': (92, 148, 252), 'grass': (72, 168, 72), 'earth': (140, 92, 52), 'hero red': (200, 48, 56),
       'hero blue': (56, 88, 200), 'sun': (252, 216, 64), 'crate': (180, 124, 76)}
# The sky under a scan line: each channel times 0.75 (scanlines.fsh's
# "u_darkness" 0.25, as the program sets it).
DARK_SKY = (69, 111, 189)
# Art rows from the top that hold nothing but sky left of x = 200.
SKY_ROWS = 20


def scan_line_faults(design_rgb):
    """The sky's art pixels (x, y from the top) not as the scan lines make them."""
    faults = []
    for y in range(SKY_ROWS):
        want = DARK_SKY if y % 2 else ART['sky']
        faults += [(x, y) for x in range(200) if design_rgb(x, y) != want]
    return faults


def check_snapshot(path):
    width, height, rows = read_png(path)
    failures = []
    if (width, height) != DESIGN:
        failures.append(f'{path} is {width}x{height}, expected {DESIGN[0]}x{DESIGN[1]}')
    else:
        seen = {tuple(p[:3]) for row in rows for p in row}
        if any(tuple(p[:3]) not in (ART['sky'], DARK_SKY) for p in rows[0][:200]):
            failures.append('the top row is not sky (upside down?)')
        faults = scan_line_faults(lambda x, y: tuple(rows[y][x][:3]))
        if faults:
            failures.append(f'{len(faults)} pixels of the sky without their scan line (the first {faults[0]})')
        # The bottom row is odd: under its scan line.
        if any(tuple(p[:3]) not in ((105, 69, 39), (75, 45, 27), (135, 93, 57)) for p in rows[-1]):
            failures.append('the bottom row is not earth (upside down?)')
        missing = [name for name, colour in ART.items() if colour not in seen]
        if missing:
            failures.append('missing from the picture: ' + ', '.join(missing))
    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    if not failures:
        print(f'check_screenshot: {path} is the upright 320x180 picture')
    return 1 if failures else 0


def design_picture(path):
    """The art pixel (x, y from the top) of a screenshot as RGB."""
    width, height, rows = read_png(path)
    factor = max(1, min(width // DESIGN[0], height // DESIGN[1]))
    left = (width - DESIGN[0] * factor) // 2
    top = (height - DESIGN[1] * factor) // 2
    return lambda x, y: tuple(rows[top + y * factor][left + x * factor][:3])


def leftmost(design_rgb, colour, rows):
    """The leftmost art column holding the colour on the given rows (even
    rows: no scan line there), or None."""
    columns = [x for y in rows if y % 2 == 0 for x in range(DESIGN[0]) if design_rgb(x, y) == colour]
    return min(columns) if columns else None


def check_scrolled(earlier, later):
    a, b = design_picture(earlier), design_picture(later)
    failures = []
    sun = [(x, y) for y in range(0, 60, 2) for x in range(DESIGN[0]) if a(x, y) == ART['sun']]
    if not sun or any(b(x, y) != ART['sun'] for x, y in sun):
        failures.append('the sun did not stay on the screen')
    cloud_rows = range(40, 80)
    crate_rows = range(100, DESIGN[1] - 16)  # above the ground
    cloud = [leftmost(p, (244, 244, 236), cloud_rows) for p in (a, b)]
    crate = [leftmost(p, (100, 60, 36), crate_rows) for p in (a, b)]
    if None in cloud or None in crate:
        failures.append(f'no cloud or no crate to follow (cloud {cloud}, crate {crate})')
    else:
        cloud_shift, crate_shift = cloud[0] - cloud[1], crate[0] - crate[1]
        if not 0 < cloud_shift < crate_shift:
            failures.append(f'the cloud moved {cloud_shift} and the crate {crate_shift} art pixels left: '
                            'the crate must move further, the cloud some')
        else:
            print(f'check_screenshot: panned: the crate {crate_shift}, the cloud {cloud_shift} art pixels left, '
                  'the sun in place')
    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    return 1 if failures else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--snapshot':
        return check_snapshot(sys.argv[2])
    if len(sys.argv) == 4 and sys.argv[1] == '--scrolled':
        return check_scrolled(sys.argv[2], sys.argv[3])
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        print('usage: check_screenshot.py SHOT.png FACTOR | --snapshot PICTURE.png | --scrolled A.png B.png',
              file=sys.stderr)
        return 2
    path, said = sys.argv[1], int(sys.argv[2])
    width, height, rows = read_png(path)
    factor = max(1, min(width // DESIGN[0], height // DESIGN[1]))
    failures = []
    if said != factor:
        failures.append(f'the program said {said}x; a {width}x{height} window takes {factor}x')
    shown_w, shown_h = DESIGN[0] * factor, DESIGN[1] * factor
    left = (width - shown_w) // 2
    bottom = (height - shown_h) // 2
    top = height - bottom - shown_h  # rows are top first

    def rgb(x, y):
        return tuple(rows[y][x][:3])

    bars = sum(1 for y in range(height) for x in range(width)
               if not (left <= x < left + shown_w and top <= y < top + shown_h) and rgb(x, y) != BLACK)
    if bars:
        failures.append(f'{bars} pixels of the bars are not black')
    torn = 0
    seen = set()
    for dy in range(DESIGN[1]):
        for dx in range(DESIGN[0]):
            x0, y0 = left + dx * factor, top + dy * factor
            colour = rgb(x0, y0)
            seen.add(colour)
            if any(rgb(x0 + i, y0 + j) != colour for j in range(factor) for i in range(factor)):
                torn += 1
    if torn:
        failures.append(f'{torn} art pixels are not solid {factor}x{factor} squares')
    faults = scan_line_faults(lambda x, y: rgb(left + x * factor, top + y * factor))
    if faults:
        failures.append(f'{len(faults)} art pixels of the sky without their scan line (the first {faults[0]})')
    missing = [name for name, colour in ART.items() if colour not in seen]
    if missing:
        failures.append('missing from the art: ' + ', '.join(missing))
    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    if not failures:
        print(f'check_screenshot: {path} shows the 320x180 art at {factor}x, {len(seen)} colours, '
              f'every pixel a solid square, scan lines across the sky, bars {left} and {bottom} pixels')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
