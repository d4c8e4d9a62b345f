#!/usr/bin/env python3
"""Checks that the README's example code is the code a test runs.

Usage: check_readme_examples.py README TEST_SOURCE...

In the test source, each example sits between a line "// README: NAME" and
a line "// README: end". In the README, the comment
"<!-- example: NAME -->" stands before the example's indented code block.
Every example of either file must be in the other, line for line (the
test's indentation removed, the README's four spaces removed).
"""

import re
import sys


def test_examples(text):
    examples = {}
    name, lines = None, []
    for line in text.splitlines():
        marker = re.match(r"\s*// README: (\S+)\s*$", line)
        if marker and name is None and marker.group(1) != "end":
            name, lines = marker.group(1), []
        elif marker and name is not None and marker.group(1) == "end":
            indent = min(len(l) - len(l.lstrip()) for l in lines if l.strip())
            examples[name] = [l[indent:].rstrip() for l in lines]
            name = None
        elif name is not None:
            lines.append(line)
    if name is not None:
        sys.exit(f"example {name}: no '// README: end' in the test")
    return examples


def readme_examples(text):
    examples = {}
    lines = text.splitlines()
    for i, line in enumerate(lines):
        marker = re.match(r"<!-- example: (\S+) -->\s*$", line)
        if not marker:
            continue
        j = i + 1
        while j < len(lines) and not lines[j].strip():
            j += 1
        block = []
        while j < len(lines) and (lines[j].startswith("    ") or not lines[j].strip()):
            block.append(lines[j][4:].rstrip())
            j += 1
        while block and not block[-1]:
            block.pop()
        examples[marker.group(1)] = block
    return examples


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        readme = readme_examples(f.read())
    tested = {}
    for source in sys.argv[2:]:
        with open(source, encoding="utf-8") as f:
            tested.update(test_examples(f.read()))
    failed = False
    for name in sorted(set(readme) | set(tested)):
        if name not in tested:
            print(f"example {name}: in the README, run by no test")
            failed = True
        elif name not in readme:
            print(f"example {name}: run by the test, missing from the README")
            failed = True
        elif readme[name] != tested[name]:
            print(f"example {name}: the README shows\n  " + "\n  ".join(readme[name]) +
                  "\nbut the test runs\n  " + "\n  ".join(tested[name]))
            failed = True
    if not tested:
        print("no examples found in the test")
        failed = True
    if failed:
        sys.exit(1)
    print(f"{len(tested)} README examples match the test")


if __name__ == "__main__":
    main()
