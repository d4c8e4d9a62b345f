/*
 * Hands out and takes back rectangles of a growing square, keeping nothing but numbers. place()
 * picks a listed shelf or has newShelf cut one from a strip's free rows, and take() cuts the width
 * out of it; free() undoes that, through removeShelf when the shelf is left empty. Which m_open
 * list a shelf is on follows from its largest free span, so take, free and grow run unlist and
 * list around a change of spans. m_refused short-cuts place() and is cleared by free and grow, the
 * calls that bring room back.
 */
#include "engine/textures/WKShelfPacker.h"

#include <algorithm>

namespace wick {

// Owned by m_shelves through unique_ptr, so its address holds while the vector moves; m_shelfAt
// and the lists keep plain pointers to it. newShelf fills the fields by position, so their order
// here matters.
struct WKShelfPacker::Shelf {
    unsigned int strip;
    unsigned int y;
    unsigned int height;
    // Length of the largest free span as of the last list() call; stale between a change of spans
    // and the next list().
    unsigned int largest;
    // Free spans across the shelf, in order, never touching, and the
    // rectangles placed on it, in order (x and width).
    std::vector<Span> free;
    // Sorted by start, since take and free find their place in it by binary search.
    std::vector<Span> cells;
    // Its place in m_shelves, and its list of shelves with room (kNone
    // when full).
    size_t index;
    unsigned int list;
    Shelf* previous;
    Shelf* next;
};

namespace {

const unsigned int kNone = ~0u;

// v must not be 0, for which __builtin_clz has no defined result. 4096 has 19 leading zeros,
// giving 12.
unsigned int log2Floor(unsigned int v) {
    return 31u - static_cast<unsigned int>(__builtin_clz(v));
}

}  // namespace

// Later members are built from earlier ones (m_largestSide and m_stripWidth read m_side), so the
// declaration order in the header must stay. classOf(4096) is 81, so there are 82 classes and 82 *
// 13 = 1066 list heads.
WKShelfPacker::WKShelfPacker(unsigned int firstSide, unsigned int largestSide)
    : m_side(std::min(std::max(firstSide, 1u), kLimit)),
      m_largestSide(std::max(m_side, std::min(largestSide, kLimit))),
      m_stripWidth(m_side),
      m_rowsInShelves(0),
      m_placedCount(0),
      m_freeRows{std::vector<Span>{Span{0, m_side}}},
      m_open(static_cast<size_t>(classOf(kLimit) + 1) * kTiers, nullptr),
      m_tiersListed(classOf(kLimit) + 1, 0),
      m_refused(classOf(kLimit) + 1, 0) {
    // A strip is the side the square has when it first reaches
    // kStripWidth (or its largest side, when smaller).
    while (m_stripWidth < kStripWidth && m_stripWidth * 2 <= m_largestSide) {
        // From 128 with a largest side of 2048 this goes 128, 256, 512 and stops.
        m_stripWidth *= 2;
    }
}

// Defined here because unique_ptr needs the complete Shelf to delete it.
WKShelfPacker::~WKShelfPacker() = default;

// Above 16 it rounds up to a multiple of an eighth of the power of two below: 37 has step 4 and
// gives 40, 250 has step 16 and gives 256.
unsigned int WKShelfPacker::shelfHeightFor(unsigned int height) {
    if (height <= 16) {
        return height;
    }
    const unsigned int step = 1u << (log2Floor(height) - 3);
    return (height + step - 1) / step * step;
}

// Numbers the shelf heights densely, as an index into the per-class tables. Height 40 has e = 5,
// so 17 + 8 + (10 - 8) = 27. Expects a height that shelfHeightFor returned.
unsigned int WKShelfPacker::classOf(unsigned int shelfHeight) {
    if (shelfHeight <= 16) {
        return shelfHeight;
    }
    const unsigned int e = log2Floor(shelfHeight);
    return 17 + (e - 4) * 8 + ((shelfHeight >> (e - 3)) - 8);
}

unsigned int WKShelfPacker::tierOf(unsigned int length) { return log2Floor(length); }

// The range must not overlap a span already there. Adding 10..19 to {0, 10} and {20, 5} leaves the
// one span {0, 25}.
void WKShelfPacker::addSpan(std::vector<Span>& spans, unsigned int start, unsigned int length) {
    auto after = std::lower_bound(spans.begin(), spans.end(), start,
                                  [](const Span& span, unsigned int at) { return span.start < at; });
    const bool joinsBefore = after != spans.begin() && (after - 1)->start + (after - 1)->length == start;
    const bool joinsAfter = after != spans.end() && start + length == after->start;
    // Tested first: joining on one side alone would leave two touching spans, and largestOf would
    // then report too little room.
    if (joinsBefore && joinsAfter) {
        (after - 1)->length += length + after->length;
        spans.erase(after);
    } else if (joinsBefore) {
        (after - 1)->length += length;
    } else if (joinsAfter) {
        after->start = start;
        after->length += length;
    } else {
        spans.insert(after, Span{start, length});
    }
}

unsigned int WKShelfPacker::largestOf(const std::vector<Span>& spans) {
    unsigned int largest = 0;
    for (const Span& span : spans) {
        largest = std::max(largest, span.length);
    }
    return largest;
}

// The shelf must be on no list, as its links are overwritten. A class 27 shelf with 300 free
// columns is tier 8, list 27 * 13 + 8 = 359.
void WKShelfPacker::list(Shelf* shelf) {
    shelf->largest = largestOf(shelf->free);
    if (shelf->largest == 0) {
        shelf->list = kNone;
        return;
    }
    const unsigned int shelfClass = classOf(shelf->height);
    const unsigned int tier = tierOf(shelf->largest);
    shelf->list = shelfClass * kTiers + tier;
    m_tiersListed[shelfClass] |= 1u << tier;
    Shelf*& head = m_open[shelf->list];
    shelf->previous = nullptr;
    shelf->next = head;
    if (head) {
        head->previous = shelf;
    }
    head = shelf;
}

// Works from the stored list number, not from the spans, which may have changed since the shelf
// was listed.
void WKShelfPacker::unlist(Shelf* shelf) {
    if (shelf->list == kNone) {
        return;
    }
    if (shelf->previous) {
        shelf->previous->next = shelf->next;
    } else {
        m_open[shelf->list] = shelf->next;
        if (!shelf->next) {
            // The list is now empty; a bit left set would make place() pick a null head.
            m_tiersListed[shelf->list / kTiers] &= ~(1u << (shelf->list % kTiers));
        }
    }
    if (shelf->next) {
        shelf->next->previous = shelf->previous;
    }
    shelf->list = kNone;
}

// First fit, lowest strip and row first. The shelf comes back listed with its whole width free;
// null when no strip has enough rows in one piece.
WKShelfPacker::Shelf* WKShelfPacker::newShelf(unsigned int height) {
    for (unsigned int strip = 0; strip < m_freeRows.size(); ++strip) {
        std::vector<Span>& free = m_freeRows[strip];
        for (auto rows = free.begin(); rows != free.end(); ++rows) {
            if (rows->length < height) {
                continue;
            }
            const unsigned int width = std::min(m_side, m_stripWidth);
            std::unique_ptr<Shelf> made(new Shelf{strip, rows->start, height, 0, {Span{strip * m_stripWidth, width}},
                                                  {}, m_shelves.size(), kNone, nullptr, nullptr});
            rows->start += height;
            rows->length -= height;
            if (rows->length == 0) {
                free.erase(rows);
            }
            Shelf* shelf = made.get();
            m_shelves.push_back(std::move(made));
            m_shelfAt[keyOf(strip, shelf->y)] = shelf;
            m_rowsInShelves += height;
            list(shelf);
            return shelf;
        }
    }
    return nullptr;
}

// The shelf is destroyed here, so callers must not touch it afterwards.
void WKShelfPacker::removeShelf(Shelf* shelf) {
    unlist(shelf);
    m_shelfAt.erase(keyOf(shelf->strip, shelf->y));
    m_rowsInShelves -= shelf->height;
    addSpan(m_freeRows[shelf->strip], shelf->y, shelf->height);
    // Rows came back: any class may find room now.
    std::fill(m_refused.begin(), m_refused.end(), 0u);
    // Copied out first, because the move below destroys the shelf. Filling the gap with the last
    // shelf avoids shifting the rest.
    const size_t index = shelf->index;
    if (index + 1 != m_shelves.size()) {
        m_shelves[index] = std::move(m_shelves.back());
        m_shelves[index]->index = index;
    }
    m_shelves.pop_back();
}

// The caller must have checked that a span of this width exists; otherwise *x stays unset.
void WKShelfPacker::take(Shelf* shelf, unsigned int width, unsigned int* x) {
    for (auto span = shelf->free.begin(); span != shelf->free.end(); ++span) {
        if (span->length < width) {
            continue;
        }
        *x = span->start;
        span->start += width;
        span->length -= width;
        if (span->length == 0) {
            shelf->free.erase(span);
        }
        break;
    }
    auto at = std::lower_bound(shelf->cells.begin(), shelf->cells.end(), *x,
                               [](const Span& cell, unsigned int start) { return cell.start < start; });
    shelf->cells.insert(at, Span{*x, width});
    ++m_placedCount;
    unlist(shelf);
    list(shelf);
}

bool WKShelfPacker::place(unsigned int width, unsigned int height, unsigned int* x, unsigned int* y) {
    if (width == 0 || height == 0 || width > std::min(m_side, m_stripWidth) || height > m_side) {
        return false;
    }
    const unsigned int shelfHeight = shelfHeightFor(height);
    if (shelfHeight > m_side) {
        return false;
    }
    const unsigned int shelfClass = classOf(shelfHeight);
    unsigned int& refused = m_refused[shelfClass];
    // After a refusal at width 100, a width of 120 is refused here, while 60 is still tried and
    // may lower the mark to 60.
    if (refused != 0 && width >= refused) {
        return false;
    }
    const unsigned int lists = shelfClass * kTiers;
    const unsigned int tier = tierOf(width);
    Shelf* chosen = nullptr;
    // A shelf whose largest span lies in a tier above the width's holds it:
    // one of the rectangle's class, or of a taller one that wastes at most
    // half the rectangle's height (a used row costs less than a new one).
    for (unsigned int taller = shelfHeight; !chosen && taller * 2 <= height * 3 && taller <= m_side;
         taller = shelfHeightFor(taller + 1)) {
        const unsigned int tallerClass = classOf(taller);
        // Width 100 is tier 6; the shift leaves tiers 7 and up, whose spans are at least 128 long.
        // The lowest bit set is the tightest such tier. For height 40 the loop tries shelves of
        // 40, 44, 48, 52, 56 and 60.
        const unsigned int above = m_tiersListed[tallerClass] >> (tier + 1);
        if (above != 0) {
            chosen = m_open[tallerClass * kTiers + tier + 1 + static_cast<unsigned int>(__builtin_ctz(above))];
        }
    }
    unsigned int tries = 0;
    // In the width's own tier a span may be too short (64 to 127 for width 100), so lengths are
    // compared.
    for (Shelf* shelf = m_open[lists + tier]; shelf && !chosen && tries < kTriesInTier;
         shelf = shelf->next, ++tries) {
        if (shelf->largest >= width) {
            chosen = shelf;
        }
    }
    if (!chosen) {
        chosen = newShelf(shelfHeight);
        if (!chosen) {
            // Anything as wide in this class is refused alike, until a
            // rectangle goes or the rows change.
            refused = width;
            return false;
        }
    }
    take(chosen, width, x);
    *y = chosen->y;
    return true;
}

// y must be the shelf's top row and the width must match; the height need only fit the shelf, as
// cells do not record it.
bool WKShelfPacker::free(unsigned int x, unsigned int y, unsigned int width, unsigned int height) {
    if (x >= m_side || y >= m_side || width == 0) {
        return false;
    }
    auto found = m_shelfAt.find(keyOf(x / m_stripWidth, y));
    if (found == m_shelfAt.end() || height == 0 || height > found->second->height) {
        return false;
    }
    Shelf* shelf = found->second;
    auto cell = std::lower_bound(shelf->cells.begin(), shelf->cells.end(), x,
                                 [](const Span& placed, unsigned int start) { return placed.start < start; });
    if (cell == shelf->cells.end() || cell->start != x || cell->length != width) {
        return false;
    }
    shelf->cells.erase(cell);
    --m_placedCount;
    // Room for this class and the shorter ones that use its shelves.
    std::fill(m_refused.begin(), m_refused.end(), 0u);
    if (shelf->cells.empty()) {
        removeShelf(shelf);
        return true;
    }
    addSpan(shelf->free, x, width);
    unlist(shelf);
    list(shelf);
    return true;
}

// Placed rectangles keep their x and y; only free room is added.
bool WKShelfPacker::grow() {
    if (m_side >= m_largestSide) {
        return false;
    }
    const unsigned int old = m_side;
    m_side = std::min(old * 2, m_largestSide);
    std::fill(m_refused.begin(), m_refused.end(), 0u);
    // Each strip there is gets the new rows; a square narrower than a strip
    // widens its shelves, a wider one gets strips beside.
    for (std::vector<Span>& rows : m_freeRows) {
        addSpan(rows, old, m_side - old);
    }
    if (old < m_stripWidth) {
        const unsigned int width = std::min(m_side, m_stripWidth);
        for (const std::unique_ptr<Shelf>& shelf : m_shelves) {
            unlist(shelf.get());
            addSpan(shelf->free, old, width - old);
            list(shelf.get());
        }
    }
    // New strips start with all their rows free, up to the new side.
    while (m_freeRows.size() < stripCount()) {
        m_freeRows.push_back(std::vector<Span>{Span{0, m_side}});
    }
    return true;
}

size_t WKShelfPacker::areaInShelves() const {
    return static_cast<size_t>(m_rowsInShelves) * std::min(m_side, m_stripWidth);
}

}  // namespace wick
