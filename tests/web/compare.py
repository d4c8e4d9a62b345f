#!/usr/bin/env python3
"""compare.py A.png B.png [X Y W H]: the mean difference per colour channel
between two pictures of one size (within the box of W x H pixels whose top
left is X, Y, when given), and the number of colours in the first (there).
Prints "mean DIFF colours N"; exits 1 when the sizes differ."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'examples', 'first-program'))
from check_screenshot import read_png  # noqa: E402


def main():
    wa, ha, a = read_png(sys.argv[1])
    wb, hb, b = read_png(sys.argv[2])
    if (wa, ha) != (wb, hb):
        print(f'compare: {sys.argv[1]} is {wa}x{ha}, {sys.argv[2]} is {wb}x{hb}', file=sys.stderr)
        return 1
    if len(sys.argv) == 7:
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        a = [row[x:x + w] for row in a[y:y + h]]
        b = [row[x:x + w] for row in b[y:y + h]]
        wa, ha = w, h
    total = sum(abs(x - y) for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) for x, y in zip(pa, pb))
    colours = len({p for row in a for p in row})
    print(f'mean {total / (wa * ha * 3):.2f} colours {colours}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
