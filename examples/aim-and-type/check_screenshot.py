#!/usr/bin/env python3
"""Checks aim-and-type's last frame after its window was resized to a
different aspect: the 320 x 240 field shown whole at the largest scale that
fits, centred, black bars beside it where the aspect differs, the field's
dark blue background up to the bars' edges (so nothing was stretched over
them), and the gun in the middle.

    check_screenshot.py SHOT.png

Exits 1, saying what is wrong, when the picture does not show it."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the other example's folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'first-program'))
from check_screenshot import read_png  # noqa: E402  (the first program's PNG reader)

DESIGN = (320, 240)
BLACK = (0, 0, 0)
BACKGROUND = (20, 30, 60)
# A scaled edge may blend into the bar's first pixel: that column is not
# judged either way.
EDGE = 1


def main():
    if len(sys.argv) != 2:
        print('usage: check_screenshot.py SHOT.png', file=sys.stderr)
        return 2
    path = sys.argv[1]
    width, height, rows = read_png(path)
    scale = min(width / DESIGN[0], height / DESIGN[1])
    shown_w, shown_h = round(DESIGN[0] * scale), round(DESIGN[1] * scale)
    left, top = (width - shown_w) // 2, (height - shown_h) // 2
    failures = []
    if (shown_w, shown_h) == (width, height):
        failures.append(f'{width}x{height} has the design\'s aspect: no bars to check')

    def rgb(x, y):
        return tuple(rows[y][x][:3])

    def in_bars(x, y):
        return x < left - EDGE or x >= left + shown_w + EDGE or y < top - EDGE or y >= top + shown_h + EDGE

    def in_field(x, y):
        return left + EDGE <= x < left + shown_w - EDGE and top + EDGE <= y < top + shown_h - EDGE

    bars = sum(1 for y in range(height) for x in range(width) if in_bars(x, y) and rgb(x, y) != BLACK)
    if bars:
        failures.append(f'{bars} pixels of the bars are not black')
    # The field's border: its background, nothing black (a bar drawn over it)
    # and nothing of the field outside (a stretch).
    border = [(x, y) for y in range(height) for x in range(width)
              if in_field(x, y) and not in_field(x - 2, y - 2) or in_field(x, y) and not in_field(x + 2, y + 2)]
    off = sum(1 for x, y in border if rgb(x, y) != BACKGROUND)
    if not border or off:
        failures.append(f'{off} of the {len(border)} pixels along the field\'s edge are not its background {BACKGROUND}')
    middle = rgb(width // 2, height // 2)
    if middle in (BLACK, BACKGROUND):
        failures.append(f'no gun in the middle (it is {middle})')
    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    if not failures:
        print(f'check_screenshot: {path} shows the 320x240 field at {shown_w}x{shown_h} in {width}x{height}, '
              f'bars {left} and {top} pixels')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
