"""Reading one thread's callgrind output file, for the bench scripts."""
import os
import re
import subprocess


def total(path):
    """The file's total instruction count."""
    with open(path) as f:
        for line in f:
            if line.startswith("totals:"):
                return int(line.split()[1])
    return 0


def own_functions(path, binary):
    """{function: exclusive instruction count} of the functions in the
    program's own file (the engine is linked in statically), so without the
    GL and C libraries."""
    annotated = subprocess.run(["callgrind_annotate", "--threshold=100", path],
                               capture_output=True, text=True).stdout
    suffix = "[" + os.path.realpath(binary) + "]"
    functions = {}
    for line in annotated.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([\s\d.%]+\)\s+(?:\S*?:)?(.*) \[", line)
        if m and line.rstrip().endswith(suffix):
            name = re.sub(r" \[clone [^]]*\]('\d+)?$|'\d+$", "", m.group(2))
            functions[name] = functions.get(name, 0) + int(m.group(1).replace(",", ""))
    return functions


def largest_inclusive(path, pattern):
    """The largest inclusive cost of a function whose name matches: the way
    into that code (the functions inside it cost less)."""
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                               capture_output=True, text=True).stdout
    largest = 0
    for line in annotated.splitlines():
        m = re.match(r"\s*([\d,]+)\s", line)
        if m and pattern.search(line[m.end():]):
            largest = max(largest, int(m.group(1).replace(",", "")))
    return largest


def calls_into(path, pattern, from_outside=False):
    """The calls to functions whose names match; with from_outside, only
    those made by functions that do not match."""
    calls = 0
    names = {}
    callee = ""
    caller = ""
    with open(path) as f:
        for line in f:
            if line.startswith("cfn=") or line.startswith("fn="):
                m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
                if m and m.group(2):
                    names[m.group(1)] = m.group(2)
                name = names.get(m.group(1), "") if m else ""
                if line.startswith("cfn="):
                    callee = name
                else:
                    caller = name
            elif line.startswith("calls=") and pattern.search(callee):
                if not (from_outside and pattern.search(caller)):
                    calls += int(line[6:].split()[0])
    return calls
