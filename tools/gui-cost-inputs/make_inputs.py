#!/usr/bin/env python3
"""Writes the GUI files whose cost once grew faster than their size, as
regression inputs of the fuzz target that reads GUI files in JSON form
(make_binary_inputs.cpp writes the binary ones, 200 default labels among
them, since the JSON target's replay runs all its inputs in one process):

    python3 tools/gui-cost-inputs/make_inputs.py fuzz/regressions/gui_json

Each is small enough to replay in well under a second or two of CPU in the
sanitizer fuzz build, and large enough that the old cost showed."""
import json
import os
import sys


def widget(classname, options, children=()):
    return {"classname": classname, "options": options, "children": list(children)}


def document(tree, animation=None):
    doc = {"version": "1.2.0.0", "designWidth": 320, "designHeight": 240, "widgetTree": tree}
    if animation is not None:
        doc["animation"] = animation
    return doc


def panel(children, **options):
    return widget("Panel", dict({"name": "root", "width": 320, "height": 240}, **options), children)


ACUTE = "\u0301"
DOUBLE_INVERTED_BREVE = "\u0361"


def marks_on_one_letter(count):
    return "a" + "".join(ACUTE if i % 2 == 0 else DOUBLE_INVERTED_BREVE for i in range(count))


def inputs():
    yield ("label-of-one-letter-and-2000-combining-marks-at-font-size-512",
           document(panel([
               widget("Label", {"name": "marks", "fontSize": 512, "text": marks_on_one_letter(2000)}),
           ])))
    yield ("label-of-40-letters-each-with-40-combining-marks-at-font-size-32",
           document(panel([
               widget("Label", {"name": "marks", "fontSize": 32,
                                "text": "".join(marks_on_one_letter(40) for _ in range(40))}),
           ])))
    yield ("30-labels-each-naming-a-font-of-its-own",
           document(panel([
               widget("Label", {"name": "n%d" % i, "fontName": "NoSuchFamily%d" % i, "text": "x"})
               for i in range(30)
           ])))
    tracks = [{"ActionTag": 1000 + i, "actionframelist": [{"frameid": 0, "positionx": 1, "positiony": 2}]}
              for i in range(500)]
    yield ("500-action-nodes-over-500-panels-each-found-by-its-tag",
           document(panel([widget("Panel", {"name": "p%d" % i, "actiontag": 1000 + i}) for i in range(500)]),
                    {"actionlist": [{"name": "all", "unittime": 0.1, "actionnodelist": tracks}]}))
    yield ("800-panels-in-falling-z-order",
           document(panel([widget("Panel", {"name": "z%d" % i, "ZOrder": 800 - i}) for i in range(800)])))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, doc in inputs():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
            json.dump(doc, out, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
