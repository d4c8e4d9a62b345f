#!/usr/bin/env python3
"""Regenerates the engine's two umbrella headers.

engine/wick.h: the engine core and the neutral platform services, what game
code may include. engine/platform/linux/wick_linux.h: that, plus the host
interfaces, the host backends, the Linux shell and the launcher, for app/,
tools/ and tests.

Headers named on the command line (paths below engine/) are left out (work
not yet landed)."""
import os
import sys

ENGINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'engine')
CORE_UMBRELLA = 'wick.h'
LINUX_UMBRELLA = 'platform/linux/wick_linux.h'
# Internal to their units, or reached through another header.
PRIVATE = {
    CORE_UMBRELLA,
    LINUX_UMBRELLA,
    'actions/WKActionCopy.h',
    'support/wkSupportAssert.h',
}


def is_platform_side(rel):
    return rel.startswith('platform/host/') or rel.startswith('platform/linux/')


def main():
    skip = set(sys.argv[1:])
    core, platform = [], []
    for folder, _, files in os.walk(ENGINE):
        for name in files:
            if not name.endswith('.h'):
                continue
            rel = os.path.relpath(os.path.join(folder, name), ENGINE)
            # The matrix library is reached through its own umbrella.
            if rel in PRIVATE or rel in skip or rel.startswith('wickmath/src/'):
                continue
            (platform if is_platform_side(rel) else core).append(rel)

    def write(path, intro, lines):
        with open(os.path.join(ENGINE, path), 'w') as out:
            out.write('#pragma once\n\n')
            out.write(intro)
            out.write('\n')
            for line in lines:
                out.write(line + '\n')

    write(CORE_UMBRELLA,
          '// The engine core and the neutral platform services in one include:\n'
          '// what game code may use. The hosts and the Linux shell are in\n'
          '// engine/platform/linux/wick_linux.h.\n',
          ['#include "engine/%s"' % rel for rel in sorted(core)])
    write(LINUX_UMBRELLA,
          '// The whole engine for programs that start it: the core, the host\n'
          '// interfaces and backends, the Linux shell and the launcher. Game code\n'
          '// includes engine/wick.h instead.\n',
          ['#include "engine/wick.h"'] + ['#include "engine/%s"' % rel for rel in sorted(platform)])


if __name__ == '__main__':
    main()
