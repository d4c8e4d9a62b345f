#!/usr/bin/env python3
"""later.py RESOURCES FIRST STAGE DATA INDEX NAME: splits a page's resource
folder in two, at each link of the page.

FIRST lists the files (one path a line, below RESOURCES) the first screen
reads. They are copied into the folder STAGE, which the link preloads as
/Resources; every other file is put end to end into DATA, which the page
fetches after its first frame, and INDEX (a script run ahead of the page's
own) names DATA (its file name NAME) and each file in it, in order, with its
size. A FIRST that names no file of the folder leaves everything in STAGE:
the page then starts as one without a list."""
import json
import os
import shutil
import sys


def files_below(root):
    out = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            out.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/'))
    return out


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    root, first_list, stage, data, index, name = sys.argv[1:]
    every = files_below(root)
    try:
        with open(first_list, encoding='utf-8') as f:
            wanted = {line.strip() for line in f if line.strip()}
    except OSError as e:
        sys.exit(f'later.py: cannot read the first screen\'s list "{first_list}": {e.strerror}')
    first = [p for p in every if p in wanted]
    later = [p for p in every if p not in wanted] if first else []
    if not first:
        print(f'later.py: "{first_list}" names no file of "{root}": every file is preloaded')
    shutil.rmtree(stage, ignore_errors=True)
    for p in every if not first else first:
        os.makedirs(os.path.dirname(os.path.join(stage, p)), exist_ok=True)
        shutil.copy2(os.path.join(root, p), os.path.join(stage, p))
    os.makedirs(stage, exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(index)), exist_ok=True)
    sizes = []
    with open(data + '.part', 'wb') as out:
        for p in later:
            with open(os.path.join(root, p), 'rb') as f:
                b = f.read()
            out.write(b)
            sizes.append([p, len(b)])
    os.replace(data + '.part', data)
    with open(index, 'w', encoding='utf-8') as f:
        f.write('Module.wickLater = ' + json.dumps({'url': name, 'root': '/Resources', 'files': sizes}) + ';\n')


if __name__ == '__main__':
    main()
