/*
 * Packs named pictures into one texture and describes where each went. Pictures are queued with
 * add; pack then trims and turns them as their modes ask, sorts them by size, tries a range of
 * texture widths and copies the pieces into the best layout. Sorting changes the order, so every
 * item carries the index of its entry, and the finished frames are stored back in the order they
 * were added. Sheet::toPlist turns that result into a property list.
 */
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cstdio>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/PlistWriter.h"

namespace assetgen {

namespace {

// The trimmed rectangle, widened by a transparent pixel where needed so that
// the margins cut on either side differ by an even number: the offset is then
// a whole number of pixels and a sprite at a whole position samples its
// texels exactly.
PixelRect trimmedRect(const Bitmap& picture) {
    // A fully transparent picture has no bounds, so a 2 x 2 square at its centre stands in and the
    // frame still gets a place in the sheet.
    PixelRect r = picture.opaqueBounds();
    if (r.w == 0) {
        r = PixelRect{picture.width() / 2 - 1, picture.height() / 2 - 1, 2, 2};
    }
    // With a width of 10 and content at x 5, 5 wide, the margins total 5, which is odd. The
    // content touches the right edge, so the rectangle grows leftwards to x 4, width 6. There is
    // always room: content touching both edges would leave no margin at all.
    if ((picture.width() - r.w) % 2 != 0) {
        if (r.x + r.w < picture.width()) {
            r.w += 1;
        } else {
            r.x -= 1;
            r.w += 1;
        }
    }
    if ((picture.height() - r.h) % 2 != 0) {
        if (r.y + r.h < picture.height()) {
            r.h += 1;
        } else {
            r.y -= 1;
            r.h += 1;
        }
    }
    return r;
}

// One picture on its way into the sheet. The trim is in the original picture's coordinates and
// unrotated, while the cell size follows the stored bitmap. A cell holds the extruded border on
// both sides but only one padding, at the right and bottom, since shelve supplies the padding at
// the left and top: a 10 x 20 piece without extrusion takes a 12 x 22 cell.
struct Item {
    size_t index;
    Bitmap stored;  // trimmed and possibly rotated
    PixelRect trim;
    bool rotated;
    int extrude;
    int cellW() const { return stored.width() + 2 * extrude + SheetPacker::kPadding; }
    int cellH() const { return stored.height() + 2 * extrude + SheetPacker::kPadding; }
};

// Shelf placement at a given texture width; the height used, or -1 when an
// item is wider than the texture.
int shelve(const std::vector<Item>& items, int width, std::vector<PixelRect>& cells) {
    cells.assign(items.size(), PixelRect());
    int x = SheetPacker::kPadding, y = SheetPacker::kPadding, shelfH = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const int w = items[i].cellW(), h = items[i].cellH();
        if (w + SheetPacker::kPadding > width) {
            return -1;
        }
        // A new shelf starts below the tallest cell of the current one. Since the items come
        // sorted by height, that is the shelf's first, and little space is lost beneath the
        // others.
        if (x + w > width) {
            x = SheetPacker::kPadding;
            y += shelfH;
            shelfH = 0;
        }
        cells[i] = PixelRect{x, y, w, h};
        x += w;
        shelfH = std::max(shelfH, h);
    }
    return y + shelfH;
}

std::string rectText(const PixelRect& r) {
    return "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
           std::to_string(r.h) + "}}";
}

}  // namespace

// A name may be added twice: both pictures are packed, but in toPlist the later frame replaces the
// earlier one.
void SheetPacker::add(const std::string& name, const Bitmap& picture, const FrameMode& mode) {
    m_entries.push_back(Entry{name, picture, mode});
}

Sheet SheetPacker::pack(const std::string& textureName) const {
    std::vector<Item> items;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        Item item{i, Bitmap(), PixelRect{0, 0, e.picture.width(), e.picture.height()}, false, e.mode.extrude};
        if (e.mode.trim) {
            item.trim = trimmedRect(e.picture);
        }
        item.stored = e.picture.crop(item.trim);
        if (e.mode.rotateTall && item.trim.h > item.trim.w) {
            item.stored = item.stored.rotatedClockwise();
            item.rotated = true;
        }
        items.push_back(std::move(item));
    }
    // Tallest first, then widest, then by name: a stable, content-only order.
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.cellH() != b.cellH()) return a.cellH() > b.cellH();
        if (a.cellW() != b.cellW()) return a.cellW() > b.cellW();
        return m_entries[a.index].name < m_entries[b.index].name;
    });

    // The narrowest width whose shelves give the smallest area, near square.
    std::vector<PixelRect> best;
    int bestW = 0, bestH = 0;
    long long bestScore = -1;
    for (int width = 64; width <= kMaxSide; width += 32) {
        std::vector<PixelRect> cells;
        const int height = shelve(items, width, cells);
        if (height < 0 || height > kMaxSide) {
            continue;
        }
        const long long area = static_cast<long long>(width) * height;
        // The penalty of 64 per pixel of difference favours square sheets: 128 x 500 scores 64000
        // + 23808 = 87808 and loses to 256 x 256 at 65536, though its area is smaller. On equal
        // scores the narrower width, tried first, stays.
        const long long score = area + static_cast<long long>(std::abs(width - height)) * 64;
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = cells;
            bestW = width;
            bestH = height;
        }
    }
    if (bestScore < 0) {
        throw AssetError("the frames of " + textureName + " do not fit a 2048 x 2048 texture");
    }

    Sheet sheet;
    sheet.textureName = textureName;
    // The height is rounded up to a multiple of 4, so 101 becomes 104. This cannot pass kMaxSide,
    // which is itself a multiple of 4.
    sheet.texture = Bitmap(bestW, (bestH + 3) / 4 * 4);
    std::vector<PackedFrame> frames(m_entries.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Entry& e = m_entries[item.index];
        // Here best follows the sorted items, not m_entries. The position skips the extruded
        // border, so the frame's rectangle covers only the picture itself.
        const int x = best[i].x + item.extrude, y = best[i].y + item.extrude;
        sheet.texture.blit(item.stored, x, y);
        if (item.extrude > 0) {
            sheet.texture.extrude(PixelRect{x, y, item.stored.width(), item.stored.height()}, item.extrude);
        }
        PackedFrame& f = frames[item.index];
        f.name = e.name;
        f.rect = PixelRect{x, y, item.trim.w, item.trim.h};
        f.rotated = item.rotated;
        f.sourceW = e.picture.width();
        f.sourceH = e.picture.height();
        // Centre of the trimmed rectangle relative to the original's, y up;
        // whole because trimmedRect keeps both margins' sums even.
        f.offsetX = item.trim.x + item.trim.w / 2 - f.sourceW / 2;
        f.offsetY = f.sourceH / 2 - (item.trim.y + item.trim.h / 2);
    }
    sheet.frames = std::move(frames);
    return sheet;
}

PlistValue Sheet::toPlist() const {
    PlistValue root = PlistValue::dict();
    // This refers to a value held inside root's vector, so the frames are filled in before root
    // receives its next key, which could move it.
    PlistValue& framesDict = root.set("frames", PlistValue::dict());
    for (const PackedFrame& f : frames) {
        PlistValue& d = framesDict.set(f.name, PlistValue::dict());
        d.set("frame", PlistValue::string(rectText(f.rect)));
        d.set("offset", PlistValue::string("{" + std::to_string(f.offsetX) + "," + std::to_string(f.offsetY) + "}"));
        d.set("rotated", PlistValue::boolean(f.rotated));
        d.set("sourceSize", PlistValue::string("{" + std::to_string(f.sourceW) + "," + std::to_string(f.sourceH) + "}"));
    }
    PlistValue& meta = root.set("metadata", PlistValue::dict());
    meta.set("format", PlistValue::integer(2));
    meta.set("textureFileName", PlistValue::string(textureName));
    return root;
}

}  // namespace assetgen
