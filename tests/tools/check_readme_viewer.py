#!/usr/bin/env python3
"""Runs the README's armature-viewer commands as written, and the viewer on
files it cannot read.

Usage:
  check_readme_viewer.py readme README BUILD WORK
  check_readme_viewer.py cannot-read BUILD WORK

readme: the indented block after "<!-- commands: armature-viewer -->" in
README. Its cmake lines configure a build folder and build programs; the
test does not build again but takes the programs BUILD already has, linked
into WORK under the README's build folder, so every other line runs
unchanged with WORK as the current folder (emptied first, so the sample
folder the commands write is new). Each command must end with status 0; a
--window command runs only where there is an X display. Each --screenshot
must be a PNG of the --size (320x240 unless given) that shows more than the
viewer's grey background.

cannot-read: the viewer on a missing file, a folder and files of the wrong
kind must print exactly "cannot read FILE: reason" on standard error (after
the launcher's line that the application did not start, where the file was
found wrong only then), end with status 1 and write no screenshot.
"""

import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import zlib

BACKGROUND = (64, 64, 64)
VIEWER = "tools/armature-viewer/armature-viewer"
FIXTURES = "tools/editor-fixtures/editor-fixtures"


def readme_commands(text, name):
    lines = text.splitlines()
    marker = f"<!-- commands: {name} -->"
    if marker not in lines:
        sys.exit(f"no '{marker}' in the README")
    j = lines.index(marker) + 1
    while j < len(lines) and not lines[j].strip():
        j += 1
    block = []
    while j < len(lines) and (lines[j].startswith("    ") or not lines[j].strip()):
        if lines[j].strip():
            block.append(lines[j][4:].rstrip())
        j += 1
    if not block:
        sys.exit(f"no commands after '{marker}'")
    return block


def read_png(path):
    """Width, height and RGBA rows of an 8-bit RGBA or RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace} not read here")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def drawn_pixels(path):
    width, height, channels, rows = read_png(path)
    drawn = 0
    for row in rows:
        for x in range(0, len(row), channels):
            if tuple(row[x:x + 3]) != BACKGROUND:
                drawn += 1
    return width, height, drawn


def option(args, name, default=None):
    return args[args.index(name) + 1] if name in args else default


def run(args, cwd):
    print("$ " + " ".join(shlex.quote(a) for a in args), flush=True)
    done = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=300)
    sys.stdout.write(done.stdout)
    sys.stdout.write(done.stderr)
    return done


def check_readme(readme, build, work):
    with open(readme, encoding="utf-8") as f:
        commands = [shlex.split(line) for line in readme_commands(f.read(), "armature-viewer")]
    failures = []

    # The build lines: one build folder, configured from the top of the
    # tree, and the programs the other lines run among the targets built.
    configure = [c for c in commands if c[:2] == ["cmake", "-S"]]
    builds = [c for c in commands if c[:2] == ["cmake", "--build"]]
    if len(configure) != 1 or len(builds) != 1:
        sys.exit("the commands must configure once and build once")
    folder = option(configure[0], "-B")
    if option(configure[0], "-S") != "." or builds[0][2] != folder:
        sys.exit(f"the commands configure {configure[0]} and build {builds[0]}: not one build folder")
    targets = builds[0][builds[0].index("--target") + 1:]
    programs = {os.path.join(folder, VIEWER): "armature-viewer", os.path.join(folder, FIXTURES): "editor-fixtures"}

    shutil.rmtree(work, ignore_errors=True)
    for relative in (VIEWER, FIXTURES):
        link = os.path.join(work, folder, relative)
        os.makedirs(os.path.dirname(link))
        os.symlink(os.path.join(os.path.abspath(build), relative), link)

    ran = 0
    for args in commands:
        if args[0] == "cmake":
            continue
        if args[0] not in programs:
            failures.append(f"{args[0]}: not a program the commands build")
            continue
        if programs[args[0]] not in targets:
            failures.append(f"{args[0]}: its target {programs[args[0]]} is not built by the commands")
        if "--window" in args and not os.environ.get("DISPLAY"):
            print(f"(no X display: not run) {' '.join(args)}")
            continue
        shot = option(args, "--screenshot")
        if shot:
            # A picture left from before would pass for a new one.
            assert not os.path.exists(os.path.join(work, shot))
        done = run(args, work)
        ran += 1
        if done.returncode != 0:
            failures.append(f"{' '.join(args)}: status {done.returncode}")
            continue
        if not shot:
            continue
        size = option(args, "--size", "320x240")
        want = tuple(int(n) for n in size.split("x"))
        try:
            width, height, drawn = drawn_pixels(os.path.join(work, shot))
        except (OSError, ValueError) as e:
            failures.append(f"{shot}: {e}")
            continue
        if (width, height) != want:
            failures.append(f"{shot}: {width}x{height}, not {size}")
        # Some of the picture, not one stray pixel, stands out of the grey.
        if drawn < 100:
            failures.append(f"{shot}: only {drawn} pixels over the background")
        print(f"{shot}: {width}x{height}, {drawn} pixels over the background")
    if ran == 0:
        failures.append("no command ran")
    return failures


def check_cannot_read(build, work):
    viewer = os.path.join(os.path.abspath(build), VIEWER)
    fixtures = os.path.join(os.path.abspath(build), FIXTURES)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    if run([fixtures, "samples"], work).returncode != 0:
        return ["editor-fixtures failed"]
    empty = os.path.join(work, "empty.ExportJson")
    open(empty, "w").close()
    cases = [
        (["--export", "samples/absent.ExportJson"], "samples/absent.ExportJson: No such file or directory"),
        (["--gui", "samples/gui/absent.json"], "samples/gui/absent.json: No such file or directory"),
        (["--export", "samples/sheets"], "samples/sheets: Is a directory"),
        (["--export", "empty.ExportJson"], "empty.ExportJson: not an armature export"),
        (["--export", "samples/gui/sample_gui.json"], "samples/gui/sample_gui.json: not an armature export"),
        (["--export", "samples/sheets/pose.plist"], "samples/sheets/pose.plist: not an armature export"),
        (["--gui", "samples/pose.ExportJson"], "samples/pose.ExportJson: not a GUI file"),
        (["--gui", "samples/gui/malformed/gui_truncated.json"],
         "samples/gui/malformed/gui_truncated.json: not a GUI file"),
    ]
    for i, (args, reason) in enumerate(cases):
        shot = f"shot{i}.png"
        done = run([viewer] + args + ["--headless", "--frames", "5", "--verify", "--screenshot", shot], work)
        if done.returncode != 1:
            failures.append(f"{args}: status {done.returncode}, not 1")
        # A file found wrong only once the application starts is refused by
        # the application, which the launcher says first.
        said = done.stderr
        refused = "armature-viewer: the application did not start"
        if said.startswith(refused):
            said = said.split("\n", 1)[1]
        if said != f"cannot read {reason}\n":
            failures.append(f"{args}: standard error {done.stderr!r}, not 'cannot read {reason}'")
        if re.search(r"\d+ frames", done.stdout):
            failures.append(f"{args}: frames were drawn")
        if os.path.exists(os.path.join(work, shot)):
            failures.append(f"{args}: a screenshot was written")
    return failures


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "readme":
        failures = check_readme(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "cannot-read":
        failures = check_cannot_read(*sys.argv[2:])
    else:
        sys.exit(__doc__)
    for failure in failures:
        print("FAILED: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
