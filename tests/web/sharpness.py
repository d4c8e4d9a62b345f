#!/usr/bin/env python3
"""sharpness.py PICTURE.png: for a picture taken at 2 device pixels a point,
counts the hard edges (a channel jumping by 96 or more between two
neighbours in a row) inside a point (between its two pixels) and between
points, and the black rows above and below the picture (a letterbox).
Prints "inside N between M top T bottom B". A frame drawn at one pixel a
point and scaled up has no hard edge inside a point: nearest scaling
repeats each pixel, smooth scaling spreads each edge over two steps."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'examples', 'first-program'))
from check_screenshot import read_png  # noqa: E402


def main():
    width, height, rows = read_png(sys.argv[1])
    counts = [0, 0]
    for row in rows:
        for x in range(width - 1):
            if any(abs(a - b) >= 96 for a, b in zip(row[x], row[x + 1])):
                counts[x % 2] += 1

    def black(row):
        return all(max(p[:3]) < 8 for p in row)
    top = next((y for y in range(height) if not black(rows[y])), height)
    bottom = next((y for y in range(height) if not black(rows[height - 1 - y])), height)
    print(f'inside {counts[0]} between {counts[1]} top {top} bottom {bottom}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
