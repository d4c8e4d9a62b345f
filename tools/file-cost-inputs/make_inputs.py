#!/usr/bin/env python3
"""Writes the small files whose cost once grew far past their size, as
regression inputs of the fuzz targets that read them, one folder per target
under the folder given (from the repository root):

    python3 tools/file-cost-inputs/make_inputs.py fuzz/regressions

- gui_json: 18 scroll views nested with no options (about 1 KB); 20 levels
  of scroll views each at 100 % of its parent (about 2 KB); a bitmap-font
  label of 64,000 characters (the font, "gui_images/digits.fnt", is written
  beside the GUI images by the GUI targets' set-up);
- particles: a particle file of about 1.6 KB asking for 1,048,576
  particles, and one asking for 4,194,304, both with a short life, so that
  every update would re-emit the whole count;
- tmx: a map of 32 layers of 128 x 128 tiles (each layer's data about
  230 bytes of base64 zlib), and one of 128 such layers;
- gui_json: one editor action node of 76,000 opacity frames (1.98 MB),
  which the reader once folded into a sequence 76,000 pairs deep;
- armature: an export of one armature whose bone has one particle display
  (114 bytes; the armature target builds and lets go of the first armature
  before it draws), and one of four levels of armatures, each with 16
  particle displays and ten displays of the next level, each showing its
  first (about 4.6 KB), which builds 1,001 armatures and once 16,016
  particle systems. Both name
  the effect "comp/fire.plist" the armature target writes.
- tmx: empty tilesets (200, 800, 10,000) over cells of a tile number no
  tileset holds; the map "map.tmx" (the name the target gives its input)
  naming itself as a tileset file (2,000 times; 64 times beside 64 empty
  tilesets; 128 times beside a 1024 x 1024 layer of empty cells); 32
  layers of 1024 x 1024 empty cells;
- gui_json: the GUI file "gui/ui.json" naming itself 22,000 times as a
  sprite sheet;
- userdefault: a legacy "UserDefault.xml" of 4,000 keys (the target reads
  every key).
- gui_json: 64 editor action nodes of 16,384 opacity frames each (about
  27 MB), each playing a sequence of as many parts every frame.

Layers that claim cells, bodies that inflate past their stated size, and
an image tried by every tileset:

- tmx: 2,000 visible layers of 400 x 400 cells without data (66 KB), each
  once given a sprite batch for its claimed cells and charged nothing; one
  1 x 1 layer whose zlib body inflates to 256 MiB (348 KB), and eight such
  layers (2.8 MB), once inflated to the ceiling before their size was found
  wrong; the map "map.tmx" of 1.1 MB named as the image of 1,024 tilesets,
  once opened by every one of them;
- particles: an embedded gzip image whose trailer states 1,024 bytes and
  whose stream inflates to 256 MiB (348 KB);
- pvr: a CCZ container stating 4 bytes whose payload inflates to 256 MiB.

The binary GUI file of nested scroll views (its body compressed with zlib)
is written by tools/gui-cost-inputs/make_binary_inputs.cpp.

Each is replayed within the regression inputs' bound of CPU time by the
fuzz build (fuzz/CMakeLists.txt)."""
import base64
import json
import os
import struct
import sys
import zlib


def gui_document(tree):
    return {"version": "1.2.0.0", "designWidth": 320, "designHeight": 240, "widgetTree": tree}


def nested(depth, options):
    """depth scroll views, each the only child of the one before."""
    tree = None
    for level in reversed(range(depth)):
        tree = {"classname": "ScrollView", "options": options(level), "children": [tree] if tree else []}
    return tree


def gui_inputs():
    yield ("18-scroll-views-nested-with-no-options-size-their-children-2-to-the-18th-times",
           gui_document(nested(18, lambda level: {})))
    yield ("20-scroll-views-nested-each-at-100-percent-of-its-parent-size-their-children-2-to-the-20th-times",
           gui_document(nested(20, lambda level: {
               "sizeType": 1, "sizePercentX": 1, "sizePercentY": 1})))
    digits = "0123456789" * 6400
    yield ("bitmap-font-label-of-64000-characters-one-sprite-each-outside-the-text-budget",
           gui_document({"classname": "Panel", "options": {"name": "root", "width": 320, "height": 240},
                         "children": [{"classname": "LabelBMFont", "children": [], "options": {
                             "name": "digits", "text": digits,
                             "fileNameData": {"path": "gui_images/digits.fnt", "resourceType": 0}}}]}))


PARTICLE_KEYS = [
    ("angle", 90), ("angleVariance", 30), ("duration", -1), ("blendFuncSource", 770),
    ("blendFuncDestination", 1), ("startColorRed", 1), ("startColorGreen", 0.5), ("startColorBlue", 0.1),
    ("startColorAlpha", 1), ("startColorVarianceAlpha", 0), ("finishColorRed", 1), ("finishColorGreen", 0),
    ("finishColorBlue", 0), ("finishColorAlpha", 0), ("startParticleSize", 8), ("startParticleSizeVariance", 2),
    ("finishParticleSize", 2), ("finishParticleSizeVariance", 1), ("sourcePositionx", 160),
    ("sourcePositiony", 120), ("sourcePositionVariancex", 20), ("sourcePositionVariancey", 4),
    ("emitterType", 0), ("gravityx", 0), ("gravityy", -30), ("speed", 60), ("speedVariance", 20),
    ("particleLifespan", 0.2), ("particleLifespanVariance", 0),
]


def particle_file(max_particles):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>",
             "<key>maxParticles</key><integer>%d</integer>" % max_particles]
    for key, value in PARTICLE_KEYS:
        if isinstance(value, int):
            lines.append("<key>%s</key><integer>%d</integer>" % (key, value))
        else:
            lines.append("<key>%s</key><real>%g</real>" % (key, value))
    lines += ["<key>textureFileName</key><string>fire.png</string>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


def particle_inputs():
    for count in (1 << 20, 1 << 22):
        yield ("max-particles-%d-in-a-1.6-KB-file-each-allocated-and-re-emitted-every-update" % count,
               particle_file(count))


def tile_map(layers, side=128):
    # Every cell the first tile of "tiles.png" (32 x 32 pixels: 4 tiles of
    # 16 x 16), so that every cell is laid out.
    gids = zlib.compress(struct.pack("<%dI" % (side * side), *([1] * (side * side))), 9)
    data = base64.b64encode(gids).decode("ascii")
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.0" orientation="orthogonal" width="%d" height="%d" tilewidth="16" '
           'tileheight="16">' % (side, side),
           '<tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16">'
           '<image source="tiles.png" width="32" height="32"/></tileset>']
    for i in range(layers):
        out.append('<layer name="l%d" width="%d" height="%d"><data encoding="base64" compression="zlib">%s'
                   "</data></layer>" % (i, side, side, data))
    out += ["</map>", ""]
    return "\n".join(out)


def tmx_inputs():
    for layers in (32, 128):
        yield ("%d-layers-of-128x128-tiles-each-laid-out-past-any-budget" % layers, tile_map(layers))


def action_node_inputs():
    frames = [{"frameid": i, "opacity": i % 256} for i in range(76000)]
    yield ("one-action-node-of-76000-opacity-frames-a-sequence-as-deep-as-its-frames",
           dict(gui_document({"classname": "Panel", "children": [], "options": {
               "name": "root", "width": 320, "height": 240, "actiontag": 1}}),
               animation={"actionlist": [{"name": "fade", "loop": False, "unittime": 0.1, "actionnodelist": [
                   {"ActionTag": 1, "actionframelist": frames}]}]}))


def armature_export(armatures, animations=()):
    doc = {"armature_data": armatures}
    if animations:
        doc["animation_data"] = list(animations)
    return doc


def showing_first_displays(armature):
    """A movement in which every bone of the armature shows its first display."""
    return {"name": armature["name"], "mov_data": [{"name": "m", "dr": 10, "lp": True, "mov_bone_data": [
        {"name": bone["name"], "frame_data": [{"fi": 0, "dI": 0}]} for bone in armature["bone_data"]]}]}


def particle_displays(count):
    return [{"displayType": 2, "plist": "comp/fire.plist"}] * count


def armature_inputs():
    yield ("armature-with-one-particle-display-let-go-unentered-its-display-points-at-the-freed-armature",
           armature_export([{"name": "a", "bone_data": [{"name": "b", "display_data": particle_displays(1)}]}]))
    levels = []
    for level in range(4):
        bones = [{"name": "p", "display_data": particle_displays(16)}]
        if level < 3:
            bones.append({"name": "n", "display_data": [{"displayType": 1, "name": "a%d" % (level + 1)}] * 10})
        levels.append({"name": "a%d" % level, "bone_data": bones})
    yield ("nested-armatures-with-16-particle-displays-each-1001-armatures-build-16016-particle-systems",
           armature_export(levels, [showing_first_displays(level) for level in levels]))


def layer_data(width, height, gid):
    cells = struct.pack("<I", gid) * (width * height)
    return base64.b64encode(zlib.compress(cells, 9)).decode("ascii")


def empty_tile_map(body, layers=(), width=1, height=1):
    """A map of `body` (tilesets) and base64 zlib layers, each (width,
    height, gid) of one tile number in every cell."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.0" orientation="orthogonal" width="%d" height="%d" tilewidth="16" '
           'tileheight="16">' % (width, height), body]
    for i, (w, h, gid) in enumerate(layers):
        out.append('<layer name="l%d" width="%d" height="%d"><data encoding="base64" compression="zlib">%s'
                   "</data></layer>" % (i, w, h, layer_data(w, h, gid)))
    out += ["</map>", ""]
    return "\n".join(out)


def tile_cost_inputs():
    # A tileset without attributes holds no number (first GID 0, no image):
    # tile number 1 lies in none of them.
    for count, width, height in ((200, 512, 512), (800, 512, 2048)):
        yield ("%d-empty-tilesets-over-a-%dx%d-layer-each-tried-for-every-cell" % (count, width, height),
               empty_tile_map("<tileset/>" * count, [(width, height, 1)], width, height))
    yield ("10000-empty-tilesets-and-one-cell-each-tileset-end-found-among-all",
           empty_tile_map("<tileset/>" * 10000, [(1, 1, 1)]))
    itself = '<tileset source="map.tmx"/>'
    yield ("map-naming-itself-as-its-tileset-2000-times-read-again-each-time",
           empty_tile_map(itself * 2000))
    yield ("map-naming-itself-64-times-beside-64-empty-tilesets-and-one-cell-gathers-4160-tilesets",
           empty_tile_map(itself * 64 + "<tileset/>" * 64, [(1, 1, 1)]))
    yield ("map-naming-itself-128-times-beside-a-1024x1024-layer-of-empty-cells-decodes-it-129-times",
           empty_tile_map(itself * 128, [(1024, 1024, 0)], 1024, 1024))
    yield ("32-layers-of-1024x1024-empty-cells-each-decoded-and-kept-outside-the-tile-budget",
           empty_tile_map('<tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16">'
                          '<image source="tiles.png"/></tileset>', [(1024, 1024, 0)] * 32, 1024, 1024))


def sheet_cost_inputs():
    yield ("gui-file-naming-itself-as-22000-sprite-sheets-each-read-again",
           gui_document({"classname": "Panel", "options": {"name": "root", "width": 320, "height": 240},
                         "children": []}) | {"textures": ["ui.json"] * 22000})


def legacy_defaults_inputs():
    # The target's first byte picks the files: a line break (bit 0 clear)
    # writes the rest as the legacy file only.
    keys = "".join("<key%04d>%d</key%04d>" % (i, i * 7, i) for i in range(4000))
    yield ("legacy-user-defaults-of-4000-keys-read-parsed-and-rewritten-for-each-key",
           '\n<?xml version="1.0" encoding="UTF-8"?>\n<userDefaultRoot>%s</userDefaultRoot>\n' % keys)


# ---- layers that claim cells, bodies past their stated size ----

def zeros_deflated(size, wbits=15):
    """`size` zero bytes deflated at the best level (zlib wrapper by
    default, gzip with wbits 31), without holding them all at once."""
    packer = zlib.compressobj(9, zlib.DEFLATED, wbits)
    chunk = bytes(1 << 20)
    body = [packer.compress(chunk) for _ in range(size >> 20)]
    return b"".join(body) + packer.flush()


INFLATE_CEILING = 256 << 20


def claimed_layer_inputs():
    # Visible, no data: once a batch of 0.35 x 160,000 quads each, and no
    # cell charged.
    layers = "".join('<layer width="400" height="400"/>' for _ in range(2000))
    yield ("2000-layers-of-400x400-without-data-each-given-a-batch-for-its-claimed-cells",
           empty_tile_map('<tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16">'
                          '<image source="tiles.png"/></tileset>' + layers, width=400, height=400))


def inflate_past_layer_inputs():
    body = base64.b64encode(zeros_deflated(INFLATE_CEILING)).decode("ascii")
    for count in (1, 8):
        layers = "".join('<layer name="l%d" width="1" height="1"><data encoding="base64" compression="zlib">%s'
                         "</data></layer>" % (i, body) for i in range(count))
        yield ("%s-of-1x1-cells-each-a-zlib-body-of-256-MiB-inflated-to-the-ceiling"
               % ("one-layer" if count == 1 else "%d-layers" % count),
               empty_tile_map(layers))


def failed_tileset_image_inputs():
    # Every tileset at first GID 1 and the cell's tile number 2 past it:
    # each tileset's image is asked how many tiles it holds. The map pads
    # itself to 1.1 MB with a property.
    tilesets = '<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="map.tmx"/></tileset>'
    pad = '<properties><property name="pad" value="%s"/></properties>' % ("x" * (1100 * 1024))
    yield ("1024-tilesets-naming-the-1.1-MB-map-as-their-image-each-opening-it-again",
           empty_tile_map(pad + tilesets * 1024, [(1, 1, 2)]))


def particle_image_past_stated_size_inputs():
    gzipped = bytearray(zeros_deflated(INFLATE_CEILING, 31))
    # The trailer's size, and so the body's stated size: 1,024 bytes.
    gzipped[-4:] = struct.pack("<I", 1024)
    image = base64.b64encode(bytes(gzipped)).decode("ascii")
    text = particle_file(100).replace(
        "<key>textureFileName</key><string>fire.png</string>",
        "<key>textureFileName</key><string>absent.png</string>"
        "<key>textureImageData</key><string>%s</string>" % image)
    yield ("embedded-gzip-image-stating-1024-bytes-of-a-256-MiB-stream-inflated-to-the-ceiling", text)


def ccz_past_stated_size_inputs():
    payload = zeros_deflated(INFLATE_CEILING)
    # "CCZ!", zlib (type 0), version 2, reserved, stated length 4.
    yield ("ccz-stating-4-bytes-of-a-256-MiB-payload",
           b"CCZ!" + struct.pack(">HHII", 0, 2, 0, 4) + payload)


def playing_action_node_inputs():
    # A file this large is replayed within the bound of its size (3 s and
    # 400 MB, and 8 s and 400 MB more per MB, fuzz/CMakeLists.txt).
    nodes, frames = 64, 16384
    panels = [{"classname": "Panel", "children": [], "options": {
        "name": "p%d" % tag, "width": 8, "height": 8, "actiontag": tag}} for tag in range(1, nodes + 1)]
    tracks = [{"ActionTag": tag, "actionframelist": [{"frameid": i, "opacity": i % 256} for i in range(frames)]}
              for tag in range(1, nodes + 1)]
    yield ("64-action-nodes-of-16384-opacity-frames-each-walking-its-frames-at-every-step",
           dict(gui_document({"classname": "Panel", "children": panels, "options": {
               "name": "root", "width": 320, "height": 240}}),
               animation={"actionlist": [{"name": "fade", "loop": False, "unittime": 0.1,
                                          "actionnodelist": tracks}]}))


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    if isinstance(text, bytes):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(text)
        return
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(text)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_inputs.py FOLDER (fuzz/regressions)\n")
        return 2
    root = sys.argv[1]
    for name, doc in gui_inputs():
        write(os.path.join(root, "gui_json"), name, json.dumps(doc, separators=(",", ":")))
    for name, text in particle_inputs():
        write(os.path.join(root, "particles"), name, text)
    for name, text in tmx_inputs():
        write(os.path.join(root, "tmx"), name, text)
    for name, doc in action_node_inputs():
        write(os.path.join(root, "gui_json"), name, json.dumps(doc, separators=(",", ":")))
    for name, doc in armature_inputs():
        write(os.path.join(root, "armature"), name, json.dumps(doc, separators=(",", ":")))
    for name, text in tile_cost_inputs():
        write(os.path.join(root, "tmx"), name, text)
    for name, doc in sheet_cost_inputs():
        write(os.path.join(root, "gui_json"), name, json.dumps(doc, separators=(",", ":")))
    for name, text in legacy_defaults_inputs():
        write(os.path.join(root, "userdefault"), name, text)
    # Layers that claim cells, bodies past their stated size.
    for inputs in (claimed_layer_inputs, inflate_past_layer_inputs, failed_tileset_image_inputs):
        for name, text in inputs():
            write(os.path.join(root, "tmx"), name, text)
    for name, text in particle_image_past_stated_size_inputs():
        write(os.path.join(root, "particles"), name, text)
    for name, data in ccz_past_stated_size_inputs():
        write(os.path.join(root, "pvr"), name, data)
    for name, doc in playing_action_node_inputs():
        write(os.path.join(root, "gui_json"), name, json.dumps(doc, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
