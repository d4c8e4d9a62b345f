#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace wick {

// A limit on the pixels of all the text bitmaps made while it is open: a
// reader opens one around a file, so that a file whose text adds up to more
// than any screen shows stops costing time and memory at the limit instead
// of growing with whatever the file asks for.
//
// Every text bitmap that WKTexture2D::initWithString makes is charged to
// every open budget, re-renderings of the same text included, for what
// rendering it costs: its pixels, but at least kTextFloor (a text of a few
// pixels still costs a bitmap, its masks, a GL texture and nodes), plus
// the pixels its marks rasterise (accents and other glyphs of no advance,
// drawn over the glyph before them, which add work but no pixels). A
// budget of the GUI reader's 2,908,160 pixels therefore admits at most 177
// texts. A bitmap-font label is charged by its glyphs: each glyph sprite it
// makes costs the pixels of its glyph's image, but at least kGlyphFloor (a
// glyph of a few pixels still costs a sprite, its quad and a node), so a
// budget of the GUI reader's size admits at most 2,840 glyphs. A bitmap
// that would take a budget past its limit is not made (or its drawing
// stops at the mark past it, a bitmap-font label's at the glyph past it),
// and from then on that budget is exhausted: no further text is rendered
// while it is open, however small.
//
// A budget also bounds the fonts its texts name: past kFontNames distinct
// names, a text is drawn in the default face (the system's sans font),
// with one log line per budget, since every new name costs milliseconds of
// font matching. Budgets nest (a file read while
// another is read); the innermost closes first. An open budget can be set
// aside (suspend) and taken up again (resume) with what it has spent, so
// that the texts of several sources laid out in one pass (the widgets of
// two GUI files under one container) are each charged to their own. A
// budget of 0 pixels
// renders no text at all while it is open: a widget opens one around a
// clone or a new size of a text that a budget held back, so that the text
// stays held back. Main thread only, as text rendering is.
class WKTextBudget {
public:
    // The least one text is charged.
    static constexpr long long kTextFloor = 16384;
    // The least one glyph of a bitmap-font label is charged.
    static constexpr long long kGlyphFloor = 1024;
    // The most distinct font names the texts of one budget are drawn in.
    static constexpr size_t kFontNames = 8;

    explicit WKTextBudget(long long pixels);
    ~WKTextBudget();

    long long limit() const { return m_limit; }
    long long used() const { return m_used; }
    bool isExhausted() const { return m_exhausted; }

    // Sets the budget aside: until resume, texts are not charged to it
    // (nor refused by it). No effect on a budget set aside already.
    void suspend();
    // Takes a budget set aside up again, as the innermost open one, with
    // what it had spent. No effect on an open budget.
    void resume();

    // Whether every open budget has room for a bitmap of this many pixels:
    // charges them all and answers true, or marks the ones without room
    // exhausted and answers false. True when no budget is open.
    static bool charge(long long pixels);
    // The fewest pixels any open budget has left, or -1 when none is open;
    // 0 once one is exhausted.
    static long long remaining();
    // Whether a text may be drawn in the font of this name: true when no
    // budget is open, or every open one has drawn in it already or has room
    // for one more name (and then counts it).
    static bool admitsFontName(const std::string& name);

    // While it lives, a budget of 0 pixels when held is true, and none
    // otherwise: what renders again a text that a budget held back (a
    // clone, a new size) keeps it held back.
    class HoldBack;

private:
    WKTextBudget(const WKTextBudget&) = delete;
    WKTextBudget& operator=(const WKTextBudget&) = delete;

    long long m_limit;
    long long m_used;
    bool m_exhausted;
    WKTextBudget* m_outer;
    bool m_open;
    std::vector<std::string> m_fontNames;
    bool m_fontNamesLogged;
};

class WKTextBudget::HoldBack {
public:
    explicit HoldBack(bool held) {
        if (held) {
            m_budget.emplace(0);
        }
    }
    HoldBack(const HoldBack&) = delete;
    HoldBack& operator=(const HoldBack&) = delete;

private:
    std::optional<WKTextBudget> m_budget;
};

}  // namespace wick
