#!/usr/bin/env python3
"""The faces a page bundles for the scripts its program's text holds.

    script-faces.py OUTDIR FACES TEXT...

FACES is a list of rows "RANGES FILE" separated by ';', RANGES hex code
point ranges (0900-097F,A8E0-A8FF). A row's face is bundled when a TEXT file
(UTF-8; a program's source with its strings will do) holds a code point in
its ranges; with hb-subset (Debian's libharfbuzz-bin) it is cut down to the
code points of those ranges the texts use, their shaping rules kept, and
written under OUTDIR. Prints one line a face, "BUNDLED|FILE": the file the
page ships and the path it takes there (the face's own).
"""
import os
import shutil
import subprocess
import sys


def ranges_of(text):
    out = []
    for part in text.split(','):
        first, _, last = part.partition('-')
        out.append((int(first, 16), int(last or first, 16)))
    return out


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    outdir, faces, texts = argv[0], argv[1], argv[2:]
    used = set()
    for name in texts:
        with open(name, encoding='utf-8', errors='replace') as f:
            used.update(ord(c) for c in f.read())
    subset = shutil.which('hb-subset')
    for row in filter(None, faces.split(';')):
        spans, face = row.split()
        chars = sorted(c for c in used if any(a <= c <= b for a, b in ranges_of(spans)))
        if not chars or not os.path.isfile(face):
            continue
        if not subset:
            print(f'{face}|{face}')
            continue
        os.makedirs(outdir, exist_ok=True)
        out = os.path.join(outdir, os.path.basename(face))
        # The dotted circle: what the shaper shows a mark standing alone on.
        unicodes = ','.join('%X' % c for c in chars + [0x25CC])
        subprocess.run([subset, f'--font-file={face}', '--face-index=0', f'--unicodes={unicodes}',
                        f'--output-file={out}'], check=True)
        print(f'{out}|{face}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
