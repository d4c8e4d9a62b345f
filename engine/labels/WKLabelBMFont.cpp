/*
 * Turns UTF-8 text into positioned glyph sprites, children of a batch node that draws from the
 * font's page texture. A new text is kept unwrapped, and updateLabel then runs the passes in a
 * fixed order: lay out, measure those glyphs to insert line breaks, lay out again, shift the lines
 * for alignment. The passes share the laid-out text and the sprite tags, a tag being an index into
 * that text. Setters that affect layout store their value and rerun updateLabel, as a font reload
 * does; colour and opacity reach the sprites without a new layout.
 */
#include "engine/labels/WKLabelBMFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/sprites/WKSprite.h"
#include "engine/support/wkUTF8.h"
#include "engine/textures/WKTextBudget.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

namespace {

const wkColor3B kWhite = {255, 255, 255};
const unsigned short kNewline = '\n';

// A zero-terminated copy (a lone terminator for null).
unsigned short* copyUTF16(const unsigned short* str) {
    // The callers pass null before a first text is set; the length is then taken as 0 and the
    // result is still a valid empty string to be freed with delete[].
    const int length = wkUTF16Length(str);
    unsigned short* copy = new unsigned short[length + 1];
    if (length > 0) {
        std::memcpy(copy, str, sizeof(unsigned short) * static_cast<size_t>(length));
    }
    copy[length] = 0;
    return copy;
}

// Removes the white space that ends the last line of str, but not the line
// breaks themselves: an empty line the text asked for stays.
void trimLineEnd(std::vector<unsigned short>& str) {
    // Stopping at a newline keeps the trim within the last line: "ab\n  " becomes "ab\n", and a
    // second call changes nothing.
    while (!str.empty() && str.back() != kNewline && wkIsUnicodeSpace(str.back())) {
        str.pop_back();
    }
}

void append(std::vector<unsigned short>& to, const std::vector<unsigned short>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Multiplies two channels as fractions of 255 and truncates: 200 under a parent of 128 gives
// 100.39, stored as 100. A parent of 255 leaves the value unchanged.
uint8_t scaledChannel(uint8_t value, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<double>(value) * static_cast<double>(parent) / 255.0);
}

// Characters named per font before the rest it lacks go unnamed: a text in
// a script the font does not cover would otherwise log one line a letter.
const size_t kMissingCharactersNamed = 32;

// Says, once per font and character, that the font lacks a character of a
// text, which is therefore left blank. Main thread only, as labels are.
void logMissingCharacter(const std::string& font, unsigned short c) {
    // The sets live as long as the process and are shared by all labels, so a text laid out again
    // does not log its gaps again.
    static std::map<std::string, std::set<unsigned short>> s_named;
    std::set<unsigned short>& named = s_named[font];
    // The set grows to one past the limit and then stops. The first 32 characters are named, the
    // 33rd is inserted and triggers the summary line below, and from then on this test returns at
    // once.
    if (named.size() > kMissingCharactersNamed || !named.insert(c).second) {
        return;
    }
    if (named.size() > kMissingCharactersNamed) {
        WKLog("WKLabelBMFont: font %s lacks more characters; they are left blank too, unnamed",
              HostQuote::quoted(font).c_str());
        return;
    }
    // The character itself as UTF-8 (a lone surrogate has no form of its own).
    std::string shown;
    // One to three bytes by size: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. A 16-bit unit
    // never needs the four-byte form. For a surrogate the string stays empty and only the code
    // point is printed.
    if (c < 0x80) {
        shown += static_cast<char>(c);
    } else if (c < 0x800) {
        shown += static_cast<char>(0xC0 | (c >> 6));
        shown += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
        shown += static_cast<char>(0xE0 | (c >> 12));
        shown += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        shown += static_cast<char>(0x80 | (c & 0x3F));
    }
    // Room for "U+", four hexadecimal digits and the terminator, 7 bytes; a 16-bit value cannot
    // need more digits.
    char codePoint[8];
    std::snprintf(codePoint, sizeof(codePoint), "U+%04X", c);
    WKLog("WKLabelBMFont: font %s has no character %s%s%s; it is left blank", HostQuote::quoted(font).c_str(),
          shown.empty() ? "" : (HostQuote::quoted(shown) + " (").c_str(), codePoint, shown.empty() ? "" : ")");
}

}  // namespace

// The pointers must start null because initWithString and the text setters release or delete
// whatever they hold. The alignment and width given here last only until initWithString overwrites
// them with its arguments.
WKLabelBMFont::WKLabelBMFont()
    : m_sString(nullptr),
      m_sInitialString(nullptr),
      m_nAlignment(1),
      m_fWidth(-1.0f),
      m_pConfiguration(nullptr),
      m_bLineBreakWithoutSpaces(false),
      m_tImageOffset(WKPoint(0, 0)),
      m_cDisplayedOpacity(255),
      m_cRealOpacity(255),
      m_tDisplayedColor(kWhite),
      m_tRealColor(kWhite),
      m_bCascadeColorEnabled(true),
      m_bCascadeOpacityEnabled(true),
      m_bIsOpacityModifyRGB(false) {}

WKLabelBMFont::~WKLabelBMFont() {
    // Both text buffers come from copyUTF16 and belong to this label, and its reference to the
    // configuration was taken with retain.
    WK_SAFE_DELETE_ARRAY(m_sString);
    WK_SAFE_DELETE_ARRAY(m_sInitialString);
    WK_SAFE_RELEASE_NULL(m_pConfiguration);
}

// ---- factories and init ------------------------------------------------------

WKLabelBMFont* WKLabelBMFont::create() {
    WKLabelBMFont* label = new WKLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

WKLabelBMFont* WKLabelBMFont::createWithString(const char* str, const char* fntFile) {
    return createWithStringWidthAlignment(str, fntFile, -1.0f, 0, WKPoint(0, 0));
}

WKLabelBMFont* WKLabelBMFont::createWithStringWidth(const char* str, const char* fntFile, float width) {
    return createWithStringWidthAlignment(str, fntFile, width, 0, WKPoint(0, 0));
}

WKLabelBMFont* WKLabelBMFont::createWithStringWidthAlignment(const char* str, const char* fntFile, float width,
                                                             int alignment, const WKPoint& imageOffset) {
    WKLabelBMFont* label = new WKLabelBMFont();
    // The label joins the autorelease pool only after the init succeeded; until then the sole
    // reference is ours, which is why the failure path can delete it directly.
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool WKLabelBMFont::init() { return initWithString(nullptr, nullptr, -1.0f, 0, WKPoint(0, 0)); }

// Loads the font and its page first and changes members only once both are there, so a failure
// leaves a live label intact. The text goes in last, because laying it out reads the texture,
// width, alignment and image offset set before it. The line-break mode is not reset: a second call
// keeps it.
bool WKLabelBMFont::initWithString(const char* str, const char* fntFile, float width, int alignment,
                                   const WKPoint& imageOffset) {
    WKTexture2D* texture = nullptr;
    if (fntFile && *fntFile) {
        WKBMFontConfiguration* configuration = loadFntConfiguration(fntFile);
        if (!configuration) {
            return false;
        }
        // Glyph sprites on anything but the page would be refused by the
        // batch, so a font without its image is no font.
        WKTextureCache* cache = WKTextureCache::sharedTextureCache();
        texture = cache->addImageQuietly(configuration->getAtlasName(), false);
        if (!texture) {
            WKLog("WKLabelBMFont: font %s: cannot load its page image %s: %s", HostQuote::quoted(fntFile).c_str(),
                  HostQuote::quoted(configuration->getAtlasName()).c_str(), cache->lastRefusal().c_str());
            return false;
        }
        // Retained before the old one is released, since both may be the same object when the
        // label is given its current font again.
        configuration->retain();
        WK_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = configuration;
        m_sFntFile = fntFile;
    } else {
        WK_SAFE_RELEASE_NULL(m_pConfiguration);
        m_sFntFile.clear();
        texture = new WKTexture2D();
        texture->autorelease();
    }

    if (!str) {
        str = "";
    }
    // Only a size hint for the batch: UTF-8 bytes are never fewer than the UTF-16 units they
    // encode, so this suffices for one glyph per unit, up to the batch limit.
    size_t capacity = std::strlen(str);
    if (capacity > kWKMaxSpriteBatchCapacity) {
        capacity = kWKMaxSpriteBatchCapacity;
    }
    initWithTexture(texture, static_cast<unsigned int>(capacity));
    m_bNearestForPixelPerfect = false;  // a new page: its filtering set at the next visit

    m_fWidth = width;
    m_nAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = kWhite;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;

    setContentSize(WKSize(0, 0));
    m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
    // Calls the base version directly: our own override would lay out the previous text, with the
    // new font, just before it is replaced.
    WKNode::setAnchorPoint(WKPoint(0.5f, 0.5f));

    m_tImageOffset = imageOffset;

    // The text may be our own getString(): keep it while the old one goes.
    const std::string text(str);
    setStringWithUpdate(text.c_str(), true);
    return true;
}

// ---- text ---------------------------------------------------------------------

void WKLabelBMFont::setString(const char* newString) { setStringWithUpdate(newString, true); }

void WKLabelBMFont::setCString(const char* label) { setString(label); }

const char* WKLabelBMFont::getString() { return m_sInitialStringUTF8.c_str(); }

void WKLabelBMFont::setStringWithUpdate(const char* newString, bool needUpdateLabel) {
    // Copied first because the argument may point into m_sInitialStringUTF8, which the assignment
    // below overwrites.
    const std::string text(newString ? newString : "");
    if (needUpdateLabel) {
        m_sInitialStringUTF8 = text;
    }
    unsigned short* utf16 = wkUTF8ToUTF16(text.c_str());
    const unsigned short empty = 0;
    // A failed conversion lays out the empty text, while getString() still returns the bytes that
    // were given.
    setUTF16String(utf16 ? utf16 : &empty, needUpdateLabel);
    delete[] utf16;
}

// With the flag, the string becomes the source text and updateLabel calls back here without the
// flag to lay it out. Without it, only the laid-out text changes, so the next updateLabel goes
// back to the source text and drops what was set here.
void WKLabelBMFont::setUTF16String(const unsigned short* newString, bool needUpdateLabel) {
    if (needUpdateLabel) {
        unsigned short* previous = m_sInitialString;
        // The copy is made before the old buffer is freed, so the argument may be that very
        // buffer.
        m_sInitialString = copyUTF16(newString);
        delete[] previous;
        updateLabel();
        return;
    }

    unsigned short* previous = m_sString;
    m_sString = copyUTF16(newString);
    delete[] previous;

    // All glyphs are hidden first and createFontChars shows those it places. Going from "hello" to
    // "hi" leaves the sprites tagged 2 to 4 hidden but ready for a longer text.
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            static_cast<WKNode*>(m_pChildren->objectAtIndex(i))->setVisible(false);
        }
    }
    createFontChars();
}

// ---- layout -------------------------------------------------------------------

int WKLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) {
    return m_pConfiguration ? m_pConfiguration->kerningAmountForPair(first, second) : 0;
}

namespace {

// The label's glyph sprites indexed by tag, for tags 0 .. count - 1; the
// first child of a tag wins, as in a search by tag. With onlyVisible, hidden
// glyphs (left over from a longer text) are not listed.
std::vector<WKSprite*> glyphsByTag(WKArray* children, size_t count, bool onlyVisible) {
    // One pass over the children fills the whole table, where a search by tag for each character
    // would cost text length times child count. A tag is marked as seen even if its child is
    // hidden or no sprite, so its entry then stays null.
    std::vector<WKSprite*> glyphs(count, nullptr);
    std::vector<bool> seen(count, false);
    const unsigned int n = children ? children->count() : 0;
    for (unsigned int i = 0; i < n; ++i) {
        WKNode* child = static_cast<WKNode*>(children->objectAtIndex(i));
        const int tag = child->getTag();
        if (tag < 0 || static_cast<size_t>(tag) >= count || seen[static_cast<size_t>(tag)]) {
            continue;
        }
        seen[static_cast<size_t>(tag)] = true;
        WKSprite* sprite = dynamic_cast<WKSprite*>(child);
        if (sprite && (!onlyVisible || sprite->isVisible())) {
            glyphs[static_cast<size_t>(tag)] = sprite;
        }
    }
    return glyphs;
}

}  // namespace

// Walks the text with a pen in font pixels, from the top line down, and divides by the content
// scale factor when handing rectangles, positions and sizes to nodes. Existing sprites are reused
// by tag, so only indexes without one cost a new sprite. Lines come out left-aligned; alignLines
// relies on that.
void WKLabelBMFont::createFontChars() {
    const int n = wkUTF16Length(m_sString);
    if (n == 0) {
        setContentSize(WKSize(0, 0));
        return;
    }

    const float f = WKDirector::sharedDirector()->getContentScaleFactor();
    // 64-bit sums: a long text of wide glyphs must not overflow the pen.
    long long lines = 1;
    // The last character is not examined, so a closing newline adds no height: "a\nb\n" counts as
    // 2 lines.
    for (int i = 0; i < n - 1; ++i) {
        if (m_sString[i] == kNewline) {
            ++lines;
        }
    }
    const long long lineHeight = m_pConfiguration ? m_pConfiguration->getCommonHeight() : 0;
    const long long totalHeight = lineHeight * lines;
    long long penX = 0;
    // The y axis points up, so the first line has the highest base: three lines of height 20 give
    // a total of 60 and bases of 40, 20 and 0.
    long long penY = totalHeight - lineHeight;
    long long longestLine = 0;
    // Stands for "no character before this one" in the first kerning lookup.
    unsigned short previous = 0xFFFF;
    const wkBMFontDef* lastDef = nullptr;

    std::set<unsigned int>* charSet = m_pConfiguration ? m_pConfiguration->getCharacterSet() : nullptr;
    WKTexture2D* texture = getTexture();
    std::vector<WKSprite*> glyphs = glyphsByTag(m_pChildren, static_cast<size_t>(n), false);

    for (int i = 0; i < n; ++i) {
        const unsigned short c = m_sString[i];
        if (c == kNewline) {
            penX = 0;
            penY -= lineHeight;
            continue;
        }
        // A skipped character neither moves the pen nor becomes the previous one, so it takes no
        // width and its neighbours are kerned as if adjacent.
        if (!charSet || charSet->find(c) == charSet->end()) {
            if (charSet) {
                logMissingCharacter(m_sFntFile, c);
            }
            continue;
        }
        const int kerning = kerningAmountForFirst(previous, c);
        const wkBMFontDef* def = m_pConfiguration->fontDefForCharacter(c);
        if (!def) {
            continue;
        }

        WKRect rect(def->rect.origin.x / f, def->rect.origin.y / f, def->rect.size.width / f,
                    def->rect.size.height / f);
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;

        WKSprite* fontChar = glyphs[static_cast<size_t>(i)];
        if (!fontChar) {
            // A glyph sprite made is text rendered: charged to the open
            // text budgets by its image's pixels, at least the glyph floor.
            // Past them no more glyphs are made.
            auto side = [](float v) { return static_cast<long long>(std::min(std::max(v, 0.0f), 65536.0f)); };
            const long long area = side(def->rect.size.width) * side(def->rect.size.height);
            if (!WKTextBudget::charge(std::max(area, WKTextBudget::kGlyphFloor))) {
                // Glyphs placed so far stay, and the content size below covers only their width.
                // Later characters remain in the text without a visible glyph, which wrapping and
                // alignment allow for.
                break;
            }
            fontChar = new WKSprite();
            fontChar->initWithTextureRect(texture, rect);
            addChildWithZTag(fontChar, i, i);
            // The parent is read before our reference is dropped, because the release destroys a
            // sprite the batch did not take. Only an adopted sprite may be used after it.
            const bool adopted = fontChar->getParent() == this;
            fontChar->release();
            if (!adopted) {
                continue;
            }
            // A new sprite knows nothing of the label's state, and colour and opacity are pushed
            // only when they change, so it must be given the current values here.
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        } else {
            fontChar->setVisible(true);
        }
        // Needed for reused sprites, whose index may now hold another character: going from "cat"
        // to "dog", sprite 0 changes from the c to the d.
        fontChar->setTextureRect(rect);

        // The position is the glyph's centre, hence the half sizes. With a line base of 0, line
        // height 20, y offset 4 and glyph height 10, the top is at 16 and the centre at 11. The
        // rectangle is already divided by f, so its height is multiplied back to pixels.
        const float x = static_cast<float>(kerning + penX + def->xOffset) + def->rect.size.width / 2.0f;
        const float y = static_cast<float>(penY + (lineHeight - def->yOffset)) - rect.size.height * f / 2.0f;
        fontChar->setPosition(WKPoint(x / f, y / f));

        penX += def->xAdvance + kerning;
        previous = c;
        if (penX > longestLine) {
            longestLine = penX;
        }
        lastDef = def;
    }

    float width = static_cast<float>(longestLine);
    // The pen counts advances, and an image may be wider than its advance. With a longest line of
    // 50 and a last placed glyph 12 wide that advances 10, the width becomes 52.
    if (lastDef && lastDef->xAdvance < lastDef->rect.size.width) {
        width = static_cast<float>(longestLine) + lastDef->rect.size.width - lastDef->xAdvance;
    }
    setContentSize(WKSize(width / f, static_cast<float>(totalHeight) / f));
}

void WKLabelBMFont::visit() {
    WKEGLViewProtocol* view = WKDirector::sharedDirector()->getOpenGLView();
    const bool pixelPerfect = view && view->getResolutionPolicy() == kResolutionPixelPerfect;
    WKTexture2D* page = getTexture();
    // Before the glyphs are drawn: a picture moved to an atlas page of the
    // other filtering gets its coordinates there at this draw. A page its
    // owner made nearest stays so.
    if (page && pixelPerfect && !page->isNearest()) {
        page->setAliasTexParameters();
        // Records that the change was ours; the branch below restores linear filtering only for a
        // label that holds this mark.
        m_bNearestForPixelPerfect = true;
    } else if (page && !pixelPerfect && m_bNearestForPixelPerfect) {
        page->setAntiAliasTexParameters();
        m_bNearestForPixelPerfect = false;
    }
    WKSpriteBatchNode::visit();
}

// Starts from the unwrapped source text each time, so breaks from an earlier width or scale never
// pile up. The order matters: wrapping measures the glyphs of the first layout, and alignment
// needs the final lines and content width.
void WKLabelBMFont::updateLabel() {
    setUTF16String(m_sInitialString, false);

    // Zero or a negative width turns wrapping off, and the first layout stands.
    if (m_fWidth > 0) {
        unsigned short* wrapped = wrappedString();
        setUTF16String(wrapped, false);
        delete[] wrapped;
    }

    if (m_nAlignment != 0) {
        alignLines();
    }
}

// Reads glyph positions from the unwrapped layout and compares distances within it, so nothing has
// to be moved while breaks are chosen. Finished words go to result and the current one waits in
// word until it is known which line it belongs to. The caller frees the returned array with
// delete[].
unsigned short* WKLabelBMFont::wrappedString() {
    const std::vector<unsigned short> text = wkUTF16VectorFromString(m_sString);
    const size_t n = text.size();
    // Character i of the text is drawn by the visible glyph tagged i, if any:
    // characters without one take part in the text but not in measuring.
    const std::vector<WKSprite*> glyphs = glyphsByTag(m_pChildren, n, true);
    const float scaleX = getScaleX();
    // Edges in scaled units, for a glyph anchored at its middle: at x 15, width 10 and scale 2 it
    // spans 20 to 40. A larger scale therefore fits fewer characters into the same width.
    auto left = [scaleX](WKSprite* g) {
        return g->getPosition().x * scaleX - g->getContentSize().width * scaleX * g->getAnchorPoint().x;
    };
    auto right = [scaleX](WKSprite* g) {
        return g->getPosition().x * scaleX + g->getContentSize().width * scaleX * g->getAnchorPoint().x;
    };

    std::vector<unsigned short> result;  // the lines done
    std::vector<unsigned short> word;    // the word being read
    result.reserve(n + n / 2 + 1);
    word.reserve(n);
    bool wordStarted = false;
    bool lineStarted = false;
    // The current word is the first thing on its line: moving it to the
    // next line would gain nothing.
    bool wordStartsLine = false;
    float lineLeft = -1.0f;
    float wordLeft = -1.0f;
    size_t lineFirstGlyph = n;

    size_t i = 0;
    while (i < n) {
        const unsigned short c = text[i];
        WKSprite* glyph = glyphs[i];

        if (c == kNewline) {
            trimLineEnd(word);
            word.push_back(kNewline);
            append(result, word);
            word.clear();
            wordStarted = lineStarted = false;
            wordLeft = lineLeft = -1.0f;
            ++i;
            continue;
        }

        if (glyph) {
            if (!wordStarted) {
                wordLeft = left(glyph);
                wordStarted = true;
                wordStartsLine = false;
            }
            if (!lineStarted) {
                // Uses the word's left edge, not this glyph's: after a word has moved down, its
                // first letters are already read, and they count towards the new line's width.
                lineLeft = wordLeft;
                lineStarted = true;
                wordStartsLine = true;
                lineFirstGlyph = i;
            }
        }

        // Tested before the width, so a space never causes a break itself, even where it runs past
        // the edge; the next word's glyphs do.
        if (wkIsUnicodeSpace(c)) {
            word.push_back(c);
            append(result, word);
            word.clear();
            wordStarted = false;
            wordLeft = -1.0f;
            ++i;
            continue;
        }

        if (glyph && right(glyph) - lineLeft > m_fWidth) {
            if (!m_bLineBreakWithoutSpaces) {
                // The whole word moves to the next line, the spaces before it
                // give way to the break.
                word.push_back(c);
                ++i;
                // With 10-wide glyphs and width 35, "aa bb" breaks at the first b, which ends at
                // 40: the space is trimmed, a newline added, and the line now starts at 30, giving
                // "aa\nbb". A word that already starts its line is left to run past the width.
                if (!wordStartsLine) {
                    trimLineEnd(result);
                    // If only white space stood before the word on this line, the trim reaches the
                    // previous newline or the start, and another break would create an empty line.
                    if (!result.empty() && result.back() != kNewline) {
                        result.push_back(kNewline);
                    }
                    lineStarted = false;
                    lineLeft = -1.0f;
                }
            } else if (i == lineFirstGlyph) {
                // A glyph wider than the whole line: breaking before it again
                // would never end.
                word.push_back(c);
                ++i;
            } else {
                // Break before this glyph; it is looked at again as the first
                // of the new line.
                trimLineEnd(word);
                if (word.empty()) {
                    trimLineEnd(result);
                }
                word.push_back(kNewline);
                append(result, word);
                word.clear();
                wordStarted = lineStarted = false;
                wordLeft = lineLeft = -1.0f;
            }
            continue;
        }

        word.push_back(c);
        ++i;
    }
    append(result, word);

    unsigned short* out = new unsigned short[result.size() + 1];
    if (!result.empty()) {
        std::memcpy(out, result.data(), sizeof(unsigned short) * result.size());
    }
    out[result.size()] = 0;
    return out;
}

// Moves the glyphs of each line by one common amount. It adds to their current positions, so it
// must run once after a fresh left-aligned layout; a second run would shift centred lines again.
void WKLabelBMFont::alignLines() {
    const std::vector<unsigned short> text = wkUTF16VectorFromString(m_sString);
    const size_t n = text.size();
    const std::vector<WKSprite*> glyphs = glyphsByTag(m_pChildren, n, true);
    const float contentWidth = getContentSize().width;

    size_t lineStart = 0;
    // Running to p equal to n treats the end of the text as a line end, so the last line needs no
    // newline.
    for (size_t p = 0; p <= n; ++p) {
        if (p < n && text[p] != kNewline) {
            continue;
        }
        // The line's width ends at its last glyph (characters the font lacks
        // have none).
        WKSprite* last = nullptr;
        for (size_t q = p; q > lineStart && !last; --q) {
            last = glyphs[q - 1];
        }
        if (last) {
            const float lineWidth = last->getPosition().x + last->getContentSize().width / 2.0f;
            float shift = 0.0f;
            // For a content width of 100 and a line ending at 60, centring shifts by 20 and right
            // alignment by 40. Any other alignment value leaves the line where it is.
            if (m_nAlignment == 1) {
                shift = contentWidth / 2.0f - lineWidth / 2.0f;
            } else if (m_nAlignment == 2) {
                shift = contentWidth - lineWidth;
            }
            if (shift != 0.0f) {
                for (size_t q = lineStart; q < p; ++q) {
                    if (WKSprite* g = glyphs[q]) {
                        const WKPoint& pos = g->getPosition();
                        g->setPosition(WKPoint(pos.x + shift, pos.y));
                    }
                }
            }
        }
        lineStart = p + 1;
    }
}

// ---- layout parameters ------------------------------------------------------

void WKLabelBMFont::setAlignment(int alignment) {
    m_nAlignment = alignment;
    updateLabel();
}

void WKLabelBMFont::setWidth(float width) {
    m_fWidth = width;
    updateLabel();
}

void WKLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void WKLabelBMFont::setScale(float scale) {
    WKSpriteBatchNode::setScale(scale);
    updateLabel();
}

void WKLabelBMFont::setScaleX(float scaleX) {
    WKSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void WKLabelBMFont::setScaleY(float scaleY) {
    WKSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void WKLabelBMFont::setScaleXY(float scaleX, float scaleY) {
    WKSpriteBatchNode::setScaleXY(scaleX, scaleY);
    updateLabel();
}

void WKLabelBMFont::setAnchorPoint(const WKPoint& anchorPoint) {
    // An unchanged anchor would only repeat the layout, so it is skipped.
    if (anchorPoint.equals(m_obAnchorPoint)) {
        return;
    }
    WKSpriteBatchNode::setAnchorPoint(anchorPoint);
    updateLabel();
}

// ---- colour and opacity -----------------------------------------------------

bool WKLabelBMFont::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

void WKLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    const unsigned int n = m_pChildren ? m_pChildren->count() : 0;
    for (unsigned int i = 0; i < n; ++i) {
        // Children that do not carry colour and opacity are passed over.
        if (WKRGBAProtocol* child = dynamic_cast<WKRGBAProtocol*>(m_pChildren->objectAtIndex(i))) {
            child->setOpacityModifyRGB(isOpacityModifyRGB);
        }
    }
}

uint8_t WKLabelBMFont::getOpacity() { return m_cRealOpacity; }

uint8_t WKLabelBMFont::getDisplayedOpacity() { return m_cDisplayedOpacity; }

void WKLabelBMFont::setOpacity(uint8_t opacity) {
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    // The glyphs follow even with cascading off: then only the parent's
    // opacity is left out.
    uint8_t parentOpacity = 255;
    if (m_bCascadeOpacityEnabled) {
        WKRGBAProtocol* parent = dynamic_cast<WKRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
    }
    // Sets the displayed value anew from the real one and passes it on: 200 under a parent of 128
    // shows as 100, while getOpacity still returns 200.
    updateDisplayedOpacity(parentOpacity);
}

void WKLabelBMFont::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Computed from the real opacity, not the displayed one, so repeated calls do not fade the
    // label further. The cascade flag is not consulted here; setOpacity does that before calling.
    m_cDisplayedOpacity = scaledChannel(m_cRealOpacity, parentOpacity);
    const unsigned int n = m_pChildren ? m_pChildren->count() : 0;
    for (unsigned int i = 0; i < n; ++i) {
        if (WKRGBAProtocol* child = dynamic_cast<WKRGBAProtocol*>(m_pChildren->objectAtIndex(i))) {
            child->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
    }
}

bool WKLabelBMFont::isCascadeOpacityEnabled() { return m_bCascadeOpacityEnabled; }

void WKLabelBMFont::setCascadeOpacityEnabled(bool isCascadeOpacityEnabled) {
    // Only stored: what is shown does not change until the opacity is next set or pushed down from
    // the parent.
    m_bCascadeOpacityEnabled = isCascadeOpacityEnabled;
}

const wkColor3B& WKLabelBMFont::getColor() { return m_tRealColor; }

const wkColor3B& WKLabelBMFont::getDisplayedColor() { return m_tDisplayedColor; }

void WKLabelBMFont::setColor(const wkColor3B& color) {
    m_tDisplayedColor = m_tRealColor = color;
    wkColor3B parentColor = kWhite;
    if (m_bCascadeColorEnabled) {
        WKRGBAProtocol* parent = dynamic_cast<WKRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
    }
    // As with opacity, the displayed colour and the glyphs are derived from the real colour, each
    // channel on its own.
    updateDisplayedColor(parentColor);
}

void WKLabelBMFont::updateDisplayedColor(const wkColor3B& parentColor) {
    m_tDisplayedColor.r = scaledChannel(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = scaledChannel(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = scaledChannel(m_tRealColor.b, parentColor.b);
    const unsigned int n = m_pChildren ? m_pChildren->count() : 0;
    for (unsigned int i = 0; i < n; ++i) {
        if (WKRGBAProtocol* child = dynamic_cast<WKRGBAProtocol*>(m_pChildren->objectAtIndex(i))) {
            child->updateDisplayedColor(m_tDisplayedColor);
        }
    }
}

bool WKLabelBMFont::isCascadeColorEnabled() { return m_bCascadeColorEnabled; }

void WKLabelBMFont::setCascadeColorEnabled(bool isCascadeColorEnabled) {
    m_bCascadeColorEnabled = isCascadeColorEnabled;
}

// Labels retain their own configuration, so those already showing text keep their font when the
// cache lets go of it.
void WKLabelBMFont::purgeCachedData() { purgeFntConfigurationCache(); }

// Finds the labels first, then parses the file and loads its page, and only then touches the cache
// and the labels, so a bad file leaves both on the old font. All labels share the one new
// configuration.
bool WKLabelBMFont::reloadFontFile(const std::string& fullPath) {
    if (!isFntFileWatched(fullPath)) {
        return false;
    }
    WKFileUtils* files = WKFileUtils::sharedFileUtils();
    std::vector<WKLabelBMFont*> labels;
    WKResourceWatcher::forEachNodeInScenes([&](WKNode* node) {
        WKLabelBMFont* label = dynamic_cast<WKLabelBMFont*>(node);
        // Compared by resolved path, because labels keep the name they were given and different
        // names may lead to the same file.
        if (label && !label->m_sFntFile.empty() && files->fullPathForFilename(label->m_sFntFile.c_str()) == fullPath) {
            labels.push_back(label);
        }
    });
    if (labels.empty() && !replaceFntConfiguration(fullPath, nullptr)) {
        return false;
    }
    // A file that does not parse is named by the parser, once.
    WKBMFontConfiguration* configuration = WKBMFontConfiguration::create(fullPath.c_str());
    if (!configuration) {
        WKResourceWatcher::noteUnreadable();
        // True although nothing changed: the file is one in use, and its failure has been noted
        // with the watcher.
        return true;
    }
    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    WKTexture2D* page = cache->addImageQuietly(configuration->getAtlasName(), false);
    if (!page) {
        WKLog("WKLabelBMFont: font %s: cannot load its page image %s: %s; its labels keep the last good font",
              HostQuote::quoted(fullPath, HostQuote::kPathBytes).c_str(),
              HostQuote::quoted(configuration->getAtlasName()).c_str(), cache->lastRefusal().c_str());
        WKResourceWatcher::noteUnreadable();
        return true;
    }
    replaceFntConfiguration(fullPath, configuration);
    for (WKLabelBMFont* label : labels) {
        label->takeFont(configuration, page);
    }
    return true;
}

void WKLabelBMFont::takeFont(WKBMFontConfiguration* configuration, WKTexture2D* page) {
    if (!configuration || !page) {
        return;
    }
    // Retain comes before release in case the label already holds this configuration.
    configuration->retain();
    WK_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = configuration;
    // The page must be in place before the layout below, since glyphs made there take the batch's
    // current texture.
    if (page != getTexture()) {
        // The glyph sprites draw the batch's texture: they follow it.
        setTexture(page);
        m_bIsOpacityModifyRGB = page->hasPremultipliedAlpha();
        m_bNearestForPixelPerfect = false;
    }
    // Lays out the kept source text again: reused sprites get their rectangles from the new font,
    // and wrapping and alignment follow its metrics.
    updateLabel();
}

}  // namespace wick
