#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wick {

// Where rectangles go in a square that grows: the bookkeeping of an atlas
// page (WKAtlasPage), kept apart from GL so it can be measured and fuzzed.
//
// Rectangles lie on shelves, rows as tall as a class of heights (exact up
// to 16, then in eight steps between powers of two, so a shelf wastes at
// most an eighth of its height). A shelf is as wide as a strip of the
// square, at most kStripWidth: a large square holds strips side by side,
// so a height met once takes a short row, not one across the whole square.
// Each shelf keeps its free spans in order, joined again as rectangles go,
// and each strip the rows no shelf holds the same way: a shelf whose last
// rectangle goes gives its rows back. So a square where rectangles come and
// go takes no more room than the most it held at once needs, give or take
// the waste of its shelves.
//
// Finding a place costs about the same however many rectangles the square
// holds: the shelves with room are listed by class and by their largest free
// span's power of two, so a shelf of a tier above the width always takes
// it (a shelf of a taller class too, when it wastes at most half the
// rectangle's height), and a few of its own tier are tried; a width of a
// class that found no room is refused at once until a rectangle goes or the
// rows change. A rectangle
// that finds no shelf starts one in the free rows; when those are spent,
// place() says no and the owner may grow() the square (its side doubles, up
// to the largest side), which widens the shelves of a square narrower than
// a strip, and adds rows and strips.
class WKShelfPacker {
public:
    // A square of firstSide (at least 1), growing up to largestSide (at most
    // kLimit; taken as firstSide when smaller).
    WKShelfPacker(unsigned int firstSide, unsigned int largestSide);
    ~WKShelfPacker();
    WKShelfPacker(const WKShelfPacker&) = delete;
    WKShelfPacker& operator=(const WKShelfPacker&) = delete;

    static constexpr unsigned int kLimit = 4096;

    // Places a width x height rectangle at *x, *y without growing; false,
    // nothing changed, when no room is found (or a side is 0).
    bool place(unsigned int width, unsigned int height, unsigned int* x, unsigned int* y);
    // Frees the rectangle placed at x, y of that width and height; false,
    // nothing changed, when no such rectangle lies there.
    bool free(unsigned int x, unsigned int y, unsigned int width, unsigned int height);
    // Doubles the side; false at the largest side.
    bool grow();

    unsigned int getSide() const { return m_side; }
    unsigned int getLargestSide() const { return m_largestSide; }
    // The rectangles placed and not freed.
    size_t placedCount() const { return m_placedCount; }
    // Rows the shelves hold.
    unsigned int rowsInShelves() const { return m_rowsInShelves; }
    // The area the shelves cover: what is no longer free for another height.
    size_t areaInShelves() const;
    // The height of the shelf a rectangle of this height goes on.
    static unsigned int shelfHeightFor(unsigned int height);

private:
    struct Span {
        unsigned int start;
        unsigned int length;
    };
    struct Shelf;

    // The widest a shelf gets.
    static constexpr unsigned int kStripWidth = 512;
    // Tiers by the largest free span's power of two: 0 .. log2(kLimit).
    static constexpr unsigned int kTiers = 13;
    // How many shelves of the width's own tier are tried before another
    // shelf is started.
    static constexpr unsigned int kTriesInTier = 4;

    static unsigned int classOf(unsigned int shelfHeight);
    static unsigned int tierOf(unsigned int length);
    static void addSpan(std::vector<Span>& spans, unsigned int start, unsigned int length);
    static unsigned int largestOf(const std::vector<Span>& spans);
    static uint32_t keyOf(unsigned int strip, unsigned int y) { return strip << 16 | y; }

    Shelf* newShelf(unsigned int height);
    void removeShelf(Shelf* shelf);
    void take(Shelf* shelf, unsigned int width, unsigned int* x);
    // Puts the shelf in the list of its class and tier (none when full).
    void list(Shelf* shelf);
    void unlist(Shelf* shelf);
    unsigned int stripCount() const { return m_side < m_stripWidth ? 1 : m_side / m_stripWidth; }

    unsigned int m_side;
    unsigned int m_largestSide;
    unsigned int m_stripWidth;
    unsigned int m_rowsInShelves;
    size_t m_placedCount;
    // Each strip's rows that no shelf holds.
    std::vector<std::vector<Span>> m_freeRows;
    std::vector<std::unique_ptr<Shelf>> m_shelves;
    // The shelf starting at each strip and row.
    std::unordered_map<uint32_t, Shelf*> m_shelfAt;
    // Heads of the lists of shelves with room, by class and tier.
    std::vector<Shelf*> m_open;
    // By class, a bit for each tier whose list is not empty.
    std::vector<uint16_t> m_tiersListed;
    // By class, the narrowest width refused since a rectangle went or the
    // rows last changed (0: none).
    std::vector<unsigned int> m_refused;
};

}  // namespace wick
