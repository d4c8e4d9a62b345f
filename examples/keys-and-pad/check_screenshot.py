#!/usr/bin/env python3
"""Checks a screenshot of keys-and-pad (320 x 240, taken headless): where the
square stands and its colour.

    check_screenshot.py SHOT.png still|right|left [orange|yellow]

still: the square at the centre, as no key moved it; right, left: moved at
least 40 points that way from the centre (a held arrow key or d-pad button).
The colour is orange before space or the pad's A is pressed, yellow after
(default orange). Exits 1, saying what is wrong, when the picture does not
show it."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the other example's folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'first-program'))
from check_screenshot import near, read_png  # noqa: E402  (the first program's PNG reader)

COLOURS = {'orange': (255, 140, 0), 'yellow': (255, 230, 0)}


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in ('still', 'right', 'left') or \
            (len(sys.argv) == 4 and sys.argv[3] not in COLOURS):
        print('usage: check_screenshot.py SHOT.png still|right|left [orange|yellow]', file=sys.stderr)
        return 2
    path, where = sys.argv[1], sys.argv[2]
    colour = sys.argv[3] if len(sys.argv) == 4 else 'orange'
    width, height, rows = read_png(path)
    if (width, height) != (320, 240):
        print(f'check_screenshot: {path} is {width}x{height}, expected 320x240', file=sys.stderr)
        return 1
    square = {name: [(x, height - 1 - y) for y in range(height) for x in range(width) if near(rows[y][x], rgb)]
              for name, rgb in COLOURS.items()}
    failures = []
    found = square[colour]
    if len(found) < 200:
        other = [name for name in COLOURS if name != colour and len(square[name]) >= 200]
        failures.append(f'no {colour} square ({len(found)} pixels)' + (f'; it is {other[0]}' if other else ''))
    else:
        x = sum(p[0] for p in found) / len(found)
        y = sum(p[1] for p in found) / len(found)
        moved = x - 160
        if abs(y - 120) > 2 or (where == 'still' and abs(moved) > 2) or \
                (where == 'right' and moved < 40) or (where == 'left' and moved > -40):
            failures.append(f'the square is at ({x:.0f},{y:.0f}), expected {where} of (160,120)')
    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    if not failures:
        print(f'check_screenshot: {path} shows the {colour} square {where}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
