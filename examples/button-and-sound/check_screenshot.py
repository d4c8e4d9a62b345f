#!/usr/bin/env python3
"""Checks a screenshot of button-and-sound (320 x 240, taken headless after
90 frames) for what the program draws: the background, the title, the
ground of the tile map with its gap, the button, the marker the ball's
sequence shows when it ends (the ball itself faded out), the bar the
per-frame update grew, the particles, and the bitmap-font label: white
"READY", or yellow "TAPPED" once the button was pressed (--tapped).

    check_screenshot.py [--tapped] SHOT.png

Exits 1, naming each thing missing, when the picture does not show it."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the other example's folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'first-program'))
from check_screenshot import near, read_png  # noqa: E402  (the first program's PNG reader)

BACKGROUND = (20, 30, 60)


def main():
    args = sys.argv[1:]
    tapped = '--tapped' in args
    args = [a for a in args if a != '--tapped']
    if len(args) != 1:
        print('usage: check_screenshot.py [--tapped] SHOT.png', file=sys.stderr)
        return 2
    path = args[0]
    width, height, rows = read_png(path)
    if (width, height) != (320, 240):
        print(f'check_screenshot: {path} is {width}x{height}, expected 320x240', file=sys.stderr)
        return 1

    def at(x, y):  # scene points: y from the bottom
        return rows[height - 1 - y][x]

    def count(x0, x1, y0, y1, test):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(at(x, y)))

    failures = []
    checks = [
        ('background', (10, 100), BACKGROUND),
        ('grass of maps/ground.tmx', (40, 24), (60, 170, 60)),
        ('earth of maps/ground.tmx', (40, 8), (120, 80, 40)),
        ('gap of maps/ground.tmx (its empty cells)', (136, 16), BACKGROUND),
        ('button art/button.png, released', (80, 120), (40, 110, 220)),
        ('marker the sequence calls up at its end', (300, 200), (220, 40, 200)),
        ('ball faded out at the end of its move', (280, 60), BACKGROUND),
        ('bar grown by the update (90 frames at 60 points a second)', (100, 182), (240, 240, 240)),
        ('bar not grown past its time', (130, 182), BACKGROUND),
    ]
    for what, (x, y), colour in checks:
        if not near(at(x, y), colour):
            failures.append(f'{what}: pixel ({x},{y}) is {at(x, y)}, expected {colour}')

    title = count(60, 260, 205, 236, lambda p: min(p) > 200)
    if title < 100:
        failures.append(f'title: {title} white pixels where "Button and sound" stands, expected 100 or more')
    sparks = count(130, 190, 140, 210, lambda p: not near(p, BACKGROUND, 20))
    if sparks < 10:
        failures.append(f'particles: {sparks} lit pixels around the fountain, expected 10 or more')

    white = count(180, 262, 110, 131, lambda p: min(p) > 200)
    yellow = count(180, 262, 110, 131, lambda p: p[0] > 200 and p[1] > 170 and p[2] < 80)
    if tapped and (yellow < 40 or white > 0):
        failures.append(f'label after the press: {yellow} yellow and {white} white pixels, '
                        'expected yellow "TAPPED" (40 or more) and no white')
    if not tapped and (white < 40 or yellow > 0):
        failures.append(f'label before any press: {white} white and {yellow} yellow pixels, '
                        'expected white "READY" (40 or more) and no yellow')

    for failure in failures:
        print(f'check_screenshot: {failure}', file=sys.stderr)
    if not failures:
        state = 'pressed: the label says TAPPED' if tapped else 'not pressed: the label says READY'
        print(f'check_screenshot: {path} shows the scene, {state}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
