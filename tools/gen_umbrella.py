#!/usr/bin/env python3
"""Regenerates engine/wick.h from the public headers under engine/.

Headers named on the command line are left out (work not yet landed)."""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'engine')
PRIVATE = {'wick.h', 'actions/WKActionCopy.h'}
skip = set(sys.argv[1:])
headers = []
for folder, _, files in os.walk(ROOT):
    for name in files:
        if name.endswith('.h'):
            rel = os.path.relpath(os.path.join(folder, name), ROOT)
            if rel not in PRIVATE and rel not in skip:
                headers.append(rel)
with open(os.path.join(ROOT, 'wick.h'), 'w') as out:
    out.write('#pragma once\n\n// Everything an engine user needs, in one include.\n\n')
    for rel in sorted(headers):
        out.write('#include "engine/%s"\n' % rel)
