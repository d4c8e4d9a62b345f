#include "engine/platform/WKTextShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#if WICK_TEXT_SHAPING
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>
#include <linebreak.h>
#endif

#include <algorithm>
#include <array>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/support/wkUTF8.h"

namespace wick {

namespace {

bool isSpace(uint32_t cp) { return cp == ' ' || cp == 0x3000; }

// The face a code point is set in: the text's own when it has the glyph,
// else the fallback's, else the text's own (its missing-glyph shape).
FT_Face faceFor(FT_Face face, uint32_t cp, WKTextShaper::Fallback fallback) {
    if (cp < 0x20 || isSpace(cp) || FT_Get_Char_Index(face, cp) != 0 || !fallback) {
        return face;
    }
    FT_Face other = fallback(cp);
    return other ? other : face;
}

void setSize(FT_Face face, int pixelSize) {
    if (face->size->metrics.y_ppem != static_cast<FT_UShort>(pixelSize)) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    }
}

// Remembered paragraphs, the most recently used last, bounded by the bytes
// they hold (WKTextShaper::kRememberedBytes); the most recent paragraph too
// large to share that room is kept on its own.
struct ShapeCache {
    struct Key {
        std::u32string text;
        FT_Face face;
        int size;
        bool operator==(const Key& o) const { return face == o.face && size == o.size && text == o.text; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::u32string>()(k.text) ^ (std::hash<const void*>()(k.face) * 31u) ^
                   static_cast<size_t>(k.size);
        }
    };
    struct Entry {
        Key key;
        std::shared_ptr<const WKShapedParagraph> paragraph;
        size_t bytes;
    };
    std::list<Entry> byUse;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    size_t bytes = 0;
    Entry large{Key{std::u32string(), nullptr, 0}, nullptr, 0};
    size_t shaped = 0;

    // What an entry holds: its key's text, the paragraph's code points,
    // glyphs and breaks, and the list's and the index's nodes.
    static size_t bytesOf(const Key& key, const WKShapedParagraph& p) {
        return sizeof(Entry) + sizeof(WKShapedParagraph) + 96 + key.text.capacity() * sizeof(char32_t) +
               p.text.capacity() * sizeof(uint32_t) + p.glyphs.capacity() * sizeof(WKShapedGlyph) +
               p.breaks.capacity();
    }
};

ShapeCache& shapeCache() {
    static ShapeCache cache;
    return cache;
}

#if WICK_TEXT_SHAPING

bool isMark(hb_unicode_funcs_t* funcs, uint32_t cp) {
    const hb_unicode_general_category_t c = hb_unicode_general_category(funcs, cp);
    return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Code points that join the cluster before them and so take its face.
bool joinsPrevious(hb_unicode_funcs_t* funcs, uint32_t cp) {
    return isMark(funcs, cp) || cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0xE0100 && cp <= 0xE01EF);
}

// One HarfBuzz font per FreeType face, kept as long as the face.
hb_font_t* fontFor(FT_Face face) {
    // Never destroyed, as the faces are not: the fonts stay reachable to the
    // end of the process.
    static auto& fonts = *new std::unordered_map<FT_Face, std::pair<hb_font_t*, FT_UShort>>();
    auto it = fonts.find(face);
    if (it == fonts.end()) {
        it = fonts.emplace(face, std::make_pair(hb_ft_font_create_referenced(face), FT_UShort(0))).first;
        // Advances as the glyphs are drawn: hinted, so whole pixels at the
        // face's size. Unhinted fractional advances put a label's edges, and
        // so the glyphs of a centred label, between pixels, where the texture
        // is filtered to grey.
        hb_ft_font_set_load_flags(it->second.first, FT_LOAD_DEFAULT);
    }
    // The face's size is shared by every renderer of that file: HarfBuzz
    // reads its scale again when it changed.
    if (it->second.second != face->size->metrics.y_ppem) {
        hb_ft_font_changed(it->second.first);
        it->second.second = face->size->metrics.y_ppem;
    }
    return it->second.first;
}

bool isRegionalIndicator(uint32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// The text as the line breaker is given it. The system's libunibreak (1.1)
// aborts the process, failing its own assertion, on the code points its
// tables do not classify: the regional indicators (flags) and U+FFFF. Each
// is handed over as a code point of the class the line-breaking rules treat
// it like: a regional indicator as an ideograph (a break before and after
// it, none before closing punctuation; the two of a flag are one cluster
// to HarfBuzz, and a line ends only between clusters), U+FFFF (unassigned,
// so alphabetic by the rules) as a letter. Every other code point passes
// as it is.
std::vector<uint32_t> classifiedForBreaks(const std::vector<uint32_t>& text) {
    std::vector<uint32_t> out(text);
    for (uint32_t& cp : out) {
        if (isRegionalIndicator(cp)) {
            cp = 0x4E00;
        } else if (cp == 0xFFFF) {
            cp = 'A';
        }
    }
    return out;
}

void setParagraph(WKShapedParagraph* p, FT_Face face, int pixelSize, WKTextShaper::Fallback fallback) {
    const std::vector<uint32_t>& text = p->text;
    const size_t n = text.size();
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();

    // Levels: all left to right unless the text holds a right-to-left
    // character or a direction control (all at U+0590 and above).
    std::vector<uint8_t> levels(n, 0);
    if (std::any_of(text.begin(), text.end(), [](uint32_t cp) { return cp >= 0x0590; })) {
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        std::vector<FriBidiLevel> bidi(n);
        const FriBidiChar* chars = reinterpret_cast<const FriBidiChar*>(text.data());
        fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
        fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                                &direction, bidi.data()) != 0) {
            for (size_t i = 0; i < n; ++i) levels[i] = static_cast<uint8_t>(bidi[i]);
            p->rightToLeft = FRIBIDI_IS_RTL(direction);
        }
    }

    // Face and script of each code point; marks and joiners keep the
    // cluster's, neutral characters the run's.
    std::vector<FT_Face> faces(n);
    std::vector<hb_script_t> scripts(n);
    hb_script_t runScript = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < n; ++i) {
        faces[i] = i > 0 && joinsPrevious(funcs, text[i]) ? faces[i - 1] : faceFor(face, text[i], fallback);
        hb_script_t s = hb_unicode_script(funcs, text[i]);
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) {
            s = runScript;
        }
        scripts[i] = runScript = s;
    }
    // Neutral characters before the first script take it.
    size_t firstScript = 0;
    while (firstScript < n && scripts[firstScript] == HB_SCRIPT_COMMON) ++firstScript;
    for (size_t i = 0; i < firstScript && firstScript < n; ++i) scripts[i] = scripts[firstScript];

    hb_buffer_t* buffer = hb_buffer_create();
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        while (end < n && levels[end] == levels[start] && faces[end] == faces[start] && scripts[end] == scripts[start]) {
            ++end;
        }
        FT_Face runFace = faces[start];
        setSize(runFace, pixelSize);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_codepoints(buffer, text.data(), static_cast<int>(n), static_cast<unsigned>(start),
                                 static_cast<int>(end - start));
        const bool rtl = (levels[start] & 1) != 0;
        hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[start] == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : scripts[start]);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(fontFor(runFace), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const size_t first = p->glyphs.size();
        for (unsigned g = 0; g < count; ++g) {
            p->glyphs.push_back(WKShapedGlyph{runFace, info[g].codepoint, pos[g].x_advance / 64.0f,
                                              pos[g].x_offset / 64.0f, pos[g].y_offset / 64.0f, info[g].cluster,
                                              levels[start]});
        }
        // HarfBuzz gives a right-to-left run in visual order: kept in the
        // text's order, a line's reordering turns it back.
        if (rtl) std::reverse(p->glyphs.begin() + static_cast<std::ptrdiff_t>(first), p->glyphs.end());
        start = end;
    }
    hb_buffer_destroy(buffer);

    static bool breaksReady = false;
    if (!breaksReady) {
        init_linebreak();
        breaksReady = true;
    }
    std::vector<char> breaks(n);
    const std::vector<uint32_t> classified = classifiedForBreaks(text);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(classified.data()), n, nullptr, breaks.data());
    for (size_t i = 0; i < n; ++i) {
        p->breaks[i] = breaks[i] == LINEBREAK_MUSTBREAK  ? WKShapedParagraph::kMustBreak
                       : breaks[i] == LINEBREAK_ALLOWBREAK ? WKShapedParagraph::kMayBreak
                                                           : WKShapedParagraph::kNoBreak;
    }
}

bool leaveOutMark(FT_Face, uint32_t cp) { return isMark(hb_unicode_funcs_get_default(), cp); }

#else

bool isIdeograph(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// A glyph's hinted advance at the face's size (16.16 pixels). Hinting runs
// the font's own program for the glyph, most of what setting text costs,
// so each glyph's advance is found once per face and size.
FT_Fixed hintedAdvance(FT_Face face, FT_UInt index) {
    struct Key {
        FT_Face face;
        FT_UShort size;
        FT_UInt index;
        bool operator==(const Key& o) const { return face == o.face && size == o.size && index == o.index; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.face) ^ (static_cast<size_t>(k.size) << 20) ^ k.index;
        }
    };
    static std::unordered_map<Key, FT_Fixed, KeyHash> advances;
    const Key key{face, face->size->metrics.y_ppem, index};
    auto found = advances.find(key);
    if (found != advances.end()) return found->second;
    // A bound on what is kept: a few sizes of a few fonts' used glyphs.
    if (advances.size() >= 16384) advances.clear();
    FT_Fixed adv = 0;
    FT_Get_Advance(face, index, FT_LOAD_DEFAULT, &adv);
    advances.emplace(key, adv);
    return adv;
}

// One glyph per code point, with the face's kerning pairs.
void setParagraph(WKShapedParagraph* p, FT_Face face, int pixelSize, WKTextShaper::Fallback fallback) {
    const std::vector<uint32_t>& text = p->text;
    const size_t n = text.size();
    FT_Face previousFace = nullptr;
    FT_UInt previous = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cp = text[i];
        FT_Face f = faceFor(face, cp, fallback);
        setSize(f, pixelSize);
        const FT_UInt index = cp < 0x20 ? 0 : FT_Get_Char_Index(f, cp);
        const FT_Fixed adv = cp >= 0x20 ? hintedAdvance(f, index) : 0;
        float kern = 0.0f;
        if (previous && f == previousFace && FT_HAS_KERNING(f)) {
            FT_Vector k = {0, 0};
            FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &k);
            kern = static_cast<float>(k.x) / 64.0f;
        }
        if (!p->glyphs.empty()) p->glyphs.back().advance += kern;
        if (cp >= 0x20) {
            p->glyphs.push_back(WKShapedGlyph{f, index, static_cast<float>(adv) / 65536.0f, 0.0f, 0.0f,
                                              static_cast<uint32_t>(i), 0});
        }
        previous = index;
        previousFace = f;
        const bool spaceHere = isSpace(cp);
        const bool spaceNext = i + 1 < n && isSpace(text[i + 1]);
        p->breaks[i] = (spaceHere && !spaceNext) || isIdeograph(cp) || (i + 1 < n && isIdeograph(text[i + 1]))
                           ? WKShapedParagraph::kMayBreak
                           : WKShapedParagraph::kNoBreak;
    }
}

bool leaveOutMark(FT_Face face, uint32_t cp) {
    if (cp < 0x20) return false;
    // Unscaled, the advance is read from the font's metrics table without
    // loading (and hinting) the glyph: zero is zero at any size, and the
    // text is not set twice over.
    FT_Fixed adv = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, cp), FT_LOAD_NO_SCALE, &adv);
    return adv == 0;
}

#endif

}  // namespace

bool WKTextShaper::shapesText() { return WICK_TEXT_SHAPING != 0; }

std::shared_ptr<const WKShapedParagraph> WKTextShaper::shape(const std::vector<uint32_t>& text, FT_FaceRec_* face,
                                                             int pixelSize, Fallback fallback) {
    ShapeCache& cache = shapeCache();
    ShapeCache::Key key{std::u32string(text.begin(), text.end()), face, pixelSize};
    auto found = cache.index.find(key);
    if (found != cache.index.end()) {
        cache.byUse.splice(cache.byUse.end(), cache.byUse, found->second);
        return found->second->paragraph;
    }
    if (cache.large.paragraph && cache.large.key == key) {
        return cache.large.paragraph;
    }
    auto p = std::make_shared<WKShapedParagraph>();
    setSize(face, pixelSize);
    // A run of marks past the bound adds drawing without adding pixels:
    // the marks past it are left out before anything is set.
    p->text.reserve(text.size());
    size_t marksInARow = 0;
    for (uint32_t cp : text) {
        marksInARow = leaveOutMark(face, cp) ? marksInARow + 1 : 0;
        if (marksInARow > kMaxMarksPerCharacter) {
            ++p->cutMarks;
            continue;
        }
        p->text.push_back(cp);
    }
    p->breaks.assign(p->text.size(), WKShapedParagraph::kNoBreak);
    setParagraph(p.get(), face, pixelSize, fallback);
    ++cache.shaped;
    const size_t bytes = ShapeCache::bytesOf(key, *p);
    if (bytes > kLargestRemembered) {
        // A long text (a field typed into holds a new one at each key):
        // measured and drawn once each, shaped once, and never pushing out
        // the many short ones.
        cache.large = ShapeCache::Entry{std::move(key), p, bytes};
        return p;
    }
    while (!cache.byUse.empty() && cache.bytes + bytes > kRememberedBytes) {
        cache.bytes -= cache.byUse.front().bytes;
        cache.index.erase(cache.byUse.front().key);
        cache.byUse.pop_front();
    }
    cache.byUse.push_back(ShapeCache::Entry{std::move(key), p, bytes});
    cache.bytes += bytes;
    cache.index.emplace(cache.byUse.back().key, std::prev(cache.byUse.end()));
    return p;
}

std::vector<size_t> WKTextShaper::graphemeStarts(const std::vector<uint32_t>& text) {
    std::vector<size_t> starts;
    const size_t n = text.size();
    if (n > 0) starts.push_back(0);
#if WICK_TEXT_SHAPING
    // A mark, a joiner or a variation selector stays with the character
    // before it, as does anything after a zero-width joiner (emoji
    // sequences).
    // Two regional indicators in a row are one flag.
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    size_t flagRun = n > 0 && isRegionalIndicator(text[0]) ? 1 : 0;
    for (size_t i = 1; i < n; ++i) {
        flagRun = isRegionalIndicator(text[i]) ? flagRun + 1 : 0;
        const bool secondOfFlag = flagRun > 0 && flagRun % 2 == 0;
        if (!joinsPrevious(funcs, text[i]) && text[i - 1] != 0x200D && !secondOfFlag) starts.push_back(i);
    }
#else
    // Combining marks (U+0300 to U+036F) stay on their character.
    for (size_t i = 1; i < n; ++i) {
        if (text[i] < 0x300 || text[i] > 0x36F) starts.push_back(i);
    }
#endif
    starts.push_back(n);
    return starts;
}

size_t WKTextShaper::lastGraphemeStart(const std::string& utf8) {
    std::vector<uint32_t> text;
    std::vector<size_t> offsets;
    wkDecodeUTF8Shown(utf8.data(), utf8.size(), &text, &offsets);
    const std::vector<size_t> starts = graphemeStarts(text);
    return starts.size() < 2 ? 0 : offsets[starts[starts.size() - 2]];
}

namespace {

// A one-line text's user-perceived characters as seen: each one's byte
// range, width and bidirectional level, and the order they are drawn in
// from the left.
struct SeenLine {
    std::vector<size_t> bytes;   // per character its first byte, the text's length last
    std::vector<float> widths;   // per character, pixels
    std::vector<uint8_t> levels; // per character: odd reads right to left
    std::vector<size_t> seen;    // the characters from the left
    bool rightToLeft = false;    // the paragraph's own direction
    bool whole = true;           // false: marks past the bound were left out
    float width = 0.0f;          // the line's, pixels
};

SeenLine seenLine(const std::string& utf8, FT_FaceRec_* face, int pixelSize, WKTextShaper::Fallback fallback) {
    SeenLine line;
    std::vector<uint32_t> text;
    std::vector<size_t> offsets;
    wkDecodeUTF8Shown(utf8.data(), utf8.size(), &text, &offsets);
    const std::shared_ptr<const WKShapedParagraph> p = WKTextShaper::shape(text, face, pixelSize, fallback);
    line.rightToLeft = p->rightToLeft;
    for (const WKShapedGlyph& g : p->glyphs) line.width += g.advance;
    if (p->text.size() != text.size()) {
        line.whole = false;
        return line;
    }
    offsets.push_back(utf8.size());
    const size_t n = text.size();
    const std::vector<size_t> starts = WKTextShaper::graphemeStarts(text);
    const size_t count = starts.size() - 1;
    for (size_t start : starts) line.bytes.push_back(offsets[start]);
    if (count == 0) return line;
    std::vector<size_t> characterOf(n);
    for (size_t c = 0; c < count; ++c) {
        for (size_t i = starts[c]; i < starts[c + 1]; ++i) characterOf[i] = c;
    }
    // Each character's width and level: a glyph's advance shared by the
    // characters of its cluster (a ligature's by the letters it joins).
    line.widths.assign(count, 0.0f);
    line.levels.assign(count, p->rightToLeft ? 1 : 0);
    const std::vector<WKShapedGlyph>& glyphs = p->glyphs;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const size_t first = glyphs[g].cluster;
        size_t end = n;
        for (size_t h = g + 1; h < glyphs.size(); ++h) {
            if (glyphs[h].cluster > first) {
                end = glyphs[h].cluster;
                break;
            }
        }
        if (first >= n) continue;
        const size_t from = characterOf[first];
        const size_t to = characterOf[std::max(first, std::min(end, n) - 1)];
        for (size_t c = from; c <= to; ++c) {
            line.widths[c] += glyphs[g].advance / static_cast<float>(to - from + 1);
            line.levels[c] = glyphs[g].level;
        }
    }
    // The characters as seen, reordered as a line's glyphs are: each stretch
    // at a level or above reversed, from the highest level to the lowest odd.
    std::vector<size_t>& seen = line.seen;
    seen.resize(count);
    for (size_t c = 0; c < count; ++c) seen[c] = c;
    uint8_t highest = 0, lowestOdd = 255;
    for (uint8_t level : line.levels) {
        highest = std::max(highest, level);
        if (level & 1) lowestOdd = std::min(lowestOdd, level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < count;) {
            if (line.levels[seen[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < count && line.levels[seen[j]] >= level) ++j;
            std::reverse(seen.begin() + static_cast<std::ptrdiff_t>(i), seen.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return line;
}

}  // namespace

namespace {

// Gives each boundary seen one of its (one or two) candidate offsets so
// that every offset stands at exactly one boundary. Each offset is a
// candidate of at most two boundaries and each boundary has at most two,
// so they form chains and rings: a boundary or an offset left with one
// choice takes it, and that settles its neighbours in turn; a ring with
// no such end is opened where the paragraph's direction reads in (the
// right edge's offset left to right, the left edge's right to left).
std::vector<size_t> matchedOffsets(const std::vector<size_t>& rightEdgeOf, const std::vector<size_t>& leftEdgeOf,
                                   bool rightToLeft) {
    const size_t none = static_cast<size_t>(-1);
    const size_t boundaries = rightEdgeOf.size();
    std::vector<std::array<size_t, 2>> candidates(boundaries, {none, none});
    std::vector<std::array<size_t, 2>> usersOf(boundaries, {none, none});  // per offset, its boundaries
    std::vector<int> boundaryChoices(boundaries, 0), offsetChoices(boundaries, 0);
    for (size_t k = 0; k < boundaries; ++k) {
        const size_t preferred = rightToLeft ? leftEdgeOf[k] : rightEdgeOf[k];
        const size_t other = rightToLeft ? rightEdgeOf[k] : leftEdgeOf[k];
        for (size_t o : {preferred, other}) {
            if (o == none || o >= boundaries || o == candidates[k][0]) continue;
            candidates[k][boundaryChoices[k]++] = o;
            if (offsetChoices[o] < 2) usersOf[o][offsetChoices[o]++] = k;
        }
    }
    std::vector<size_t> chosen(boundaries, none);
    std::vector<bool> taken(boundaries, false);
    // Nodes left with one choice: boundaries as k, offsets as k + boundaries.
    std::vector<size_t> single;
    for (size_t k = 0; k < boundaries; ++k) {
        if (boundaryChoices[k] == 1) single.push_back(k);
        if (offsetChoices[k] == 1) single.push_back(k + boundaries);
    }
    auto assign = [&](size_t k, size_t o) {
        chosen[k] = o;
        taken[o] = true;
        for (size_t other : candidates[k]) {
            if (other != none && other != o && !taken[other] && --offsetChoices[other] == 1) {
                single.push_back(other + boundaries);
            }
        }
        for (size_t user : usersOf[o]) {
            if (user != none && user != k && chosen[user] == none && --boundaryChoices[user] == 1) {
                single.push_back(user);
            }
        }
    };
    size_t ring = 0;
    for (;;) {
        while (!single.empty()) {
            const size_t node = single.back();
            single.pop_back();
            if (node < boundaries) {
                if (chosen[node] != none) continue;
                for (size_t o : candidates[node]) {
                    if (o != none && !taken[o]) {
                        assign(node, o);
                        break;
                    }
                }
            } else {
                const size_t o = node - boundaries;
                if (taken[o]) continue;
                for (size_t user : usersOf[o]) {
                    if (user != none && chosen[user] == none) {
                        assign(user, o);
                        break;
                    }
                }
            }
        }
        while (ring < boundaries && chosen[ring] != none) ++ring;
        if (ring == boundaries) break;
        // A ring (or a boundary whose offsets stand elsewhere): its
        // preferred free offset, else its preferred one.
        size_t pick = candidates[ring][0];
        if (pick != none && taken[pick] && candidates[ring][1] != none && !taken[candidates[ring][1]]) {
            pick = candidates[ring][1];
        }
        if (pick == none || taken[pick]) {
            chosen[ring] = pick == none ? 0 : pick;
            continue;
        }
        assign(ring, pick);
    }
    return chosen;
}

}  // namespace

std::vector<WKCaretStop> WKTextShaper::caretStops(const std::string& utf8, FT_FaceRec_* face, int pixelSize,
                                                  Fallback fallback) {
    const SeenLine line = seenLine(utf8, face, pixelSize, fallback);
    // Marks past the bound were left out: only the end is a stop.
    if (!line.whole) return {WKCaretStop{utf8.size(), line.width}};
    const size_t count = line.seen.size();
    if (count == 0) return {WKCaretStop{utf8.size(), 0.0f}};
    const std::vector<size_t>& seen = line.seen;
    const std::vector<uint8_t>& levels = line.levels;
    // A stop at each boundary as seen, left to right. Where two characters
    // of different directions meet, the boundary is the end of one and the
    // start of the other in the text's order: the offset not standing
    // elsewhere is taken, so each offset has one place.
    const bool rtlParagraph = line.rightToLeft;
    const size_t none = static_cast<size_t>(-1);
    std::vector<size_t> rightEdgeOf(count + 1, none), leftEdgeOf(count + 1, none);  // per boundary seen
    std::vector<float> xs(count + 1, 0.0f);
    float x = 0.0f;
    for (size_t k = 0; k <= count; ++k) {
        xs[k] = x;
        if (k > 0) {  // the right edge of the character to the left
            const size_t c = seen[k - 1];
            rightEdgeOf[k] = (levels[c] & 1) ? c : c + 1;
        }
        if (k < count) {  // the left edge of the character to the right
            const size_t c = seen[k];
            leftEdgeOf[k] = (levels[c] & 1) ? c + 1 : c;
            x += line.widths[c];
        }
    }
    const std::vector<size_t> chosen = matchedOffsets(rightEdgeOf, leftEdgeOf, rtlParagraph);
    std::vector<WKCaretStop> stops;
    stops.reserve(count + 1);
    for (size_t k = 0; k <= count; ++k) stops.push_back(WKCaretStop{line.bytes[chosen[k]], xs[k]});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const WKCaretStop& a, const WKCaretStop& b) { return a.offset < b.offset; });
    return stops;
}

std::vector<WKSelectionSpan> WKTextShaper::selectionSpans(const std::string& utf8, FT_FaceRec_* face, int pixelSize,
                                                          Fallback fallback, size_t start, size_t end) {
    std::vector<WKSelectionSpan> spans;
    if (start >= end) return spans;
    const SeenLine line = seenLine(utf8, face, pixelSize, fallback);
    if (!line.whole) {
        // Only the ends are places in such a text: all of it or nothing.
        if (start == 0 && end >= utf8.size()) spans.push_back(WKSelectionSpan{0.0f, line.width});
        return spans;
    }
    // Characters drawn side by side, both selected and of one direction
    // run, make one span.
    float x = 0.0f;
    bool open = false;
    uint8_t level = 0;
    for (size_t c : line.seen) {
        const bool selected = line.bytes[c] >= start && line.bytes[c + 1] <= end;
        if (selected && open && line.levels[c] == level) {
            spans.back().right = x + line.widths[c];
        } else if (selected) {
            spans.push_back(WKSelectionSpan{x, x + line.widths[c]});
        }
        open = selected;
        level = line.levels[c];
        x += line.widths[c];
    }
    return spans;
}

size_t WKTextShaper::caretMoved(const std::vector<WKCaretStop>& stops, size_t offset, int step) {
    auto distance = [offset](const WKCaretStop& s) { return s.offset > offset ? s.offset - offset : offset - s.offset; };
    // The offset's stop, or the nearest in the text's order.
    const WKCaretStop* here = nullptr;
    for (const WKCaretStop& s : stops) {
        if (!here || distance(s) < distance(*here)) here = &s;
    }
    if (!here || step == 0) return offset;
    const WKCaretStop* next = nullptr;
    // Within a hundredth of a pixel is the same place (a ligature's shares
    // add up in another order on either side).
    const float same = 0.01f;
    for (const WKCaretStop& s : stops) {
        const float ahead = step > 0 ? s.x - here->x : here->x - s.x;
        if (ahead <= same) continue;
        const float nextAhead = next ? (step > 0 ? next->x - here->x : here->x - next->x) : 0.0f;
        if (!next || ahead < nextAhead - same ||
            (ahead <= nextAhead + same && distance(s) < distance(*next))) {
            next = &s;
        }
    }
    return next ? next->offset : offset;
}

void WKTextShaper::forget() {
    ShapeCache& cache = shapeCache();
    cache.index.clear();
    cache.byUse.clear();
    cache.bytes = 0;
    cache.large = ShapeCache::Entry{ShapeCache::Key{std::u32string(), nullptr, 0}, nullptr, 0};
}

size_t WKTextShaper::shapedCount() { return shapeCache().shaped; }

size_t WKTextShaper::rememberedBytes() {
    const ShapeCache& cache = shapeCache();
    return cache.bytes + cache.large.bytes;
}

}  // namespace wick
