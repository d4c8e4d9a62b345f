#!/usr/bin/env python3
"""Writes the generated files of Resources/: the images (flat colours and a
few shapes), the bitmap font (a 5 x 7 pixel alphabet drawn below, doubled)
and the click sound (a short decaying tone). The tile map and the particle
file are written by hand and not touched here. Run it from anywhere:

    python3 make_resources.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, 'Resources')


def write(name, data):
    path = os.path.join(RESOURCES, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def png(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a), y from the top."""
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def flat(colour):
    return lambda x, y: colour + (255,)


def framed(inside, edge, width, height):
    def pixel(x, y):
        border = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
        return (edge if border else inside) + (255,)
    return pixel


def disc(colour, size, soft=False):
    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
        if soft:
            return colour + (max(0, int(255 * (1 - r))),)
        return colour + (255 if r <= 1 else 0,)
    return pixel


# The letters the label shows, 5 x 7, '#' for ink.
GLYPHS = {
    'A': [' ### ', '#   #', '#   #', '#####', '#   #', '#   #', '#   #'],
    'D': ['#### ', '#   #', '#   #', '#   #', '#   #', '#   #', '#### '],
    'E': ['#####', '#    ', '#    ', '#### ', '#    ', '#    ', '#####'],
    'P': ['#### ', '#   #', '#   #', '#### ', '#    ', '#    ', '#    '],
    'R': ['#### ', '#   #', '#   #', '#### ', '# #  ', '#  # ', '#   #'],
    'T': ['#####', '  #  ', '  #  ', '  #  ', '  #  ', '  #  ', '  #  '],
    'Y': ['#   #', '#   #', ' # # ', '  #  ', '  #  ', '  #  ', '  #  '],
}
SCALE = 2
CELL_W, CELL_H = 5 * SCALE, 7 * SCALE
ATLAS_W, ATLAS_H = 128, 16


def font():
    letters = sorted(GLYPHS)
    ink = set()
    lines = ['info face="pixel" size=%d bold=0 italic=0 padding=0,0,0,0 spacing=1,1' % CELL_H,
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1' % (CELL_H + 2, CELL_H, ATLAS_W, ATLAS_H),
             'page id=0 file="pixel.png"',
             'chars count=%d' % (len(letters) + 1),
             'char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15' % (CELL_W + 2)]
    for i, letter in enumerate(letters):
        left = 1 + i * (CELL_W + 2)
        for row, text in enumerate(GLYPHS[letter]):
            for column, mark in enumerate(text):
                if mark == '#':
                    for dy in range(SCALE):
                        for dx in range(SCALE):
                            ink.add((left + column * SCALE + dx, 1 + row * SCALE + dy))
        lines.append('char id=%d x=%d y=1 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15'
                     % (ord(letter), left, CELL_W, CELL_H, CELL_W + 2))
    write('fonts/pixel.fnt', ('\n'.join(lines) + '\n').encode())
    # White ink: the label's colour tints it.
    write('fonts/pixel.png', png(ATLAS_W, ATLAS_H, lambda x, y: (255, 255, 255, 255 if (x, y) in ink else 0)))


def click():
    rate, seconds, pitch = 22050, 0.08, 880.0
    frames = int(rate * seconds)
    samples = b''.join(struct.pack('<h', int(12000 * math.exp(-6 * i / frames) *
                                             math.sin(2 * math.pi * pitch * i / rate))) for i in range(frames))
    header = (b'RIFF' + struct.pack('<I', 36 + len(samples)) + b'WAVE' +
              b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate * 2, 2, 16) +
              b'data' + struct.pack('<I', len(samples)))
    write('sfx/click.wav', header + samples)


def main():
    write('art/button.png', png(64, 32, framed((40, 110, 220), (150, 190, 255), 64, 32)))
    write('art/button-down.png', png(64, 32, framed((90, 160, 255), (220, 235, 255), 64, 32)))
    write('art/ball.png', png(16, 16, disc((255, 160, 0), 16)))
    write('art/marker.png', png(12, 12, flat((220, 40, 200))))
    write('fx/spark.png', png(8, 8, disc((255, 255, 255), 8, soft=True)))
    # Two 16 x 16 tiles side by side: grass (gid 1), earth (gid 2).
    write('maps/tiles.png', png(32, 16, lambda x, y: ((60, 170, 60) if x < 16 else (120, 80, 40)) + (255,)))
    font()
    click()


if __name__ == '__main__':
    main()
