#include "engine/platform/WKTextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_ADVANCES_H

#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <deque>
#include <memory>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKTextShaper.h"
#include "engine/platform/host/text/HostFontMatch.h"
#include "engine/support/wkUTF8.h"

namespace wick {

namespace {

// Process-wide FreeType library and open faces, one per font file. Faces
// live until the process ends: there are no more than the font files the
// machine and the game have. The font file found for a name is remembered
// for the most recent kRememberedNames names only, so that names read from
// files (any number of them over a process's life) cost no memory beyond
// that.
struct FontCache {
    static constexpr size_t kRememberedNames = 64;
    FT_Library library = nullptr;
    bool libraryFailed = false;
    std::map<std::string, FT_Face> faces;
    std::unordered_map<std::string, std::string> fileForName;
    std::deque<std::string> namesByAge;  // oldest first

    void remember(const std::string& name, const std::string& file) {
        if (fileForName.size() >= kRememberedNames && !namesByAge.empty()) {
            fileForName.erase(namesByAge.front());
            namesByAge.pop_front();
        }
        if (fileForName.emplace(name, file).second) {
            namesByAge.push_back(name);
        }
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

FT_Library library() {
    FontCache& c = fontCache();
    if (!c.library && !c.libraryFailed) {
        c.libraryFailed = FT_Init_FreeType(&c.library) != 0;
    }
    return c.library;
}

FT_Face faceForFile(const std::string& path) {
    FontCache& c = fontCache();
    auto it = c.faces.find(path);
    if (it != c.faces.end()) {
        return it->second;
    }
    FT_Library lib = library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    if (!face->charmap) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    c.faces[path] = face;
    return face;
}

// A face for a code point the text's face lacks: one of the fallback faces
// already taken when it has the glyph, else the first face the system names
// for the code point that has it. Answers (misses too) are remembered per
// code point, at most kRemembered of them.
FT_Face fallbackFace(uint32_t cp) {
    static constexpr size_t kRemembered = 4096;
    static std::unordered_map<uint32_t, FT_Face> known;
    static std::vector<FT_Face> taken;
    auto it = known.find(cp);
    if (it != known.end()) {
        return it->second;
    }
    if (known.size() >= kRemembered) {
        known.clear();
    }
    FT_Face found = nullptr;
    for (FT_Face f : taken) {
        if (FT_Get_Char_Index(f, cp) != 0) {
            found = f;
            break;
        }
    }
    if (!found) {
        std::vector<std::string> files;
        hostFontFilesForChar(cp, &files);
        for (const std::string& file : files) {
            FT_Face f = faceForFile(file);
            if (f && FT_Get_Char_Index(f, cp) != 0) {
                found = f;
                taken.push_back(f);
                break;
            }
        }
    }
    known.emplace(cp, found);
    return found;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasFontExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return false;
    }
    std::string ext = name.substr(dot + 1);
    for (char& ch : ext) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "pfb" || ext == "woff";
}

std::string bareName(const std::string& name) {
    size_t slash = name.rfind('/');
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        last = last.substr(0, dot);
    }
    return last;
}

// Names that ask for "the system's face" rather than a font of their own: the
// generic families, and the phone's system faces the engine's own defaults
// name (a widget's "Thonburi", and "微软雅黑", the face an editor file's
// text takes when the file names none). A machine without them is no
// mistake of the program's, so no line is said for them.
bool isGenericFamily(const std::string& name) {
    static const char* const kGeneric[] = {"sans-serif", "sans", "serif", "monospace", "mono", "system-ui",
                                           "Thonburi", "微软雅黑"};
    return std::any_of(std::begin(kGeneric), std::end(kGeneric),
                       [&](const char* g) { return strcasecmp(g, name.c_str()) == 0; });
}

std::string lookUpFontFile(const std::string& name) {
    bool said = false;  // a line about the name is already in the log
    // A font shipped with the game, named by its file.
    if (hasFontExtension(name)) {
        // The file lookup answers an absolute path as it stands and a relative
        // one in the resource folder only: a font is never taken from wherever
        // the process happens to run.
        std::string full = WKFileUtils::sharedFileUtils()->pathToRead(name.c_str());
        if (isRegularFile(full) && faceForFile(full)) {
            return full;
        }
        // Once per name: the answer below is remembered for it.
        const std::string reason = WKFileUtils::unreadReason(
            name.c_str(), full, (HostQuote::quoted(full, HostQuote::kPathBytes) + ": not a font FreeType reads").c_str());
        WKLog("WKTextRenderer: cannot load the font file %s: %s; looked up by its name instead",
              HostQuote::quoted(name, HostQuote::kPathBytes).c_str(), reason.c_str());
        said = true;
    }
    std::string bare = bareName(name);
    if (!bare.empty()) {
        HostFontMatch m;
        if (hostMatchFont(bare.c_str(), nullptr, &m)) {
            // fontconfig answers every request; an answer for another family
            // is an alias (Helvetica -> a metric twin) or its own fallback.
            if (strcasecmp(m.family.c_str(), bare.c_str()) == 0 ||
                strcasecmp(m.postscript.c_str(), bare.c_str()) == 0) {
                return m.file;
            }
            // Names such as "Arial-BoldMT" are PostScript names.
            HostFontMatch byPostscript;
            if (hostMatchFont(nullptr, nullptr, &byPostscript, bare.c_str()) &&
                strcasecmp(byPostscript.postscript.c_str(), bare.c_str()) == 0) {
                return byPostscript.file;
            }
            size_t dash = bare.find('-');
            HostFontMatch styled;
            if (dash != std::string::npos && dash > 0) {
                std::string family = bare.substr(0, dash);
                std::string style = bare.substr(dash + 1);
                if (hostMatchFont(family.c_str(), style.c_str(), &styled) &&
                    strcasecmp(styled.family.c_str(), family.c_str()) == 0) {
                    return styled.file;
                }
            }
            // Otherwise fontconfig's own answer: an alias it is configured
            // with (Helvetica -> a metric twin) or the default sans font.
            // The default for a name that is not a generic one means the
            // machine has no such font: said once, as the answer is
            // remembered for the name.
            if (faceForFile(m.file)) {
                HostFontMatch sans;
                if (!said && !isGenericFamily(bare) && hostMatchFont("sans-serif", nullptr, &sans) &&
                    sans.file == m.file) {
                    WKLog("WKTextRenderer: no font named %s on this machine; drawn in %s instead",
                          HostQuote::quoted(name).c_str(), HostQuote::quoted(m.family).c_str());
                }
                return m.file;
            }
        }
    }
    HostFontMatch sans;
    if (hostMatchFont("sans-serif", nullptr, &sans) && faceForFile(sans.file)) {
        return sans.file;
    }
    // No fontconfig answer: Debian's own sans font.
    static const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (isRegularFile(kDejaVu) && faceForFile(kDejaVu)) {
        return kDejaVu;
    }
    return std::string();
}

struct PlacedGlyph {
    FT_Face face;
    FT_UInt index;
    float x;     // pen position from the line's start, the glyph's offset added
    float y;     // raised this far above the baseline
    size_t cluster;
    bool mark;   // of no advance: drawn over the glyph before it
};

struct Line {
    std::vector<PlacedGlyph> glyphs;  // in visual order, left to right
    float width = 0.0f;
    bool rightToLeft = false;  // of a paragraph that reads right to left
};

bool isBreakSpace(uint32_t cp) { return cp == ' ' || cp == 0x3000; }

// Reverses each stretch of glyphs at a level or above, from the highest
// level down to the lowest odd one: the text's order becomes the order
// the glyphs are seen in.
void reorderVisually(std::vector<const WKShapedGlyph*>& glyphs) {
    uint8_t highest = 0, lowestOdd = 255;
    for (const WKShapedGlyph* g : glyphs) {
        highest = std::max(highest, g->level);
        if (g->level & 1) lowestOdd = std::min(lowestOdd, g->level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        size_t i = 0;
        while (i < glyphs.size()) {
            if (glyphs[i]->level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < glyphs.size() && glyphs[j]->level >= level) ++j;
            std::reverse(glyphs.begin() + static_cast<std::ptrdiff_t>(i),
                         glyphs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

class Layout {
public:
    Layout(FT_Face face, int pixelSize) : m_face(face), m_pixelSize(pixelSize) {}

    // Marks past WKTextRenderer::kMaxMarksPerCharacter in a row that the
    // layout left out.
    size_t cutMarks() const { return m_cutMarks; }

    // Lines of one paragraph (no line feeds), ended where the line-breaking
    // rules allow within the width; a word wider than the width breaks
    // between clusters. Always at least one line.
    void paragraph(const std::vector<uint32_t>& cps, float maxWidth, std::vector<Line>* out) {
        std::shared_ptr<const WKShapedParagraph> shaped =
            WKTextShaper::shape(cps, m_face, m_pixelSize, &fallbackFace);
        const WKShapedParagraph& p = *shaped;
        m_cutMarks += p.cutMarks;
        const std::vector<uint32_t>& text = p.text;
        const size_t n = text.size();
        // Each cluster's advance, held by its first code point; glyphs are
        // ordered by cluster, so a cluster's glyphs start at firstGlyph.
        std::vector<float> advance(n + 1, 0.0f);
        std::vector<size_t> firstGlyph(n + 1, p.glyphs.size());
        std::vector<bool> clusterStart(n + 1, false);
        clusterStart[n] = true;
        for (size_t g = p.glyphs.size(); g-- > 0;) {
            const uint32_t c = std::min<uint32_t>(p.glyphs[g].cluster, static_cast<uint32_t>(n));
            advance[c] += p.glyphs[g].advance;
            firstGlyph[c] = g;
            clusterStart[c] = true;
        }
        for (size_t c = n; c-- > 0;) {
            if (!clusterStart[c]) firstGlyph[c] = firstGlyph[c + 1];
        }
        auto clusterEnd = [&](size_t c) {
            ++c;
            while (c < n && !clusterStart[c]) ++c;
            return c;
        };
        size_t i = 0;
        do {
            const size_t start = i;
            size_t end = n;
            size_t lastBreak = n;  // where the line may end, after content
            bool content = false;
            float x = 0.0f;
            for (size_t j = start; j < n; j = clusterEnd(j)) {
                const bool space = isBreakSpace(text[j]);
                if (!space && content && x + advance[j] > maxWidth + 0.001f) {
                    end = lastBreak != n ? lastBreak : j;
                    break;
                }
                x += advance[j];
                content = content || !space;
                const size_t after = clusterEnd(j);
                if (after < n && p.breaks[after - 1] == WKShapedParagraph::kMustBreak) {
                    end = after;
                    break;
                }
                if (after < n && content && p.breaks[after - 1] == WKShapedParagraph::kMayBreak) {
                    lastBreak = after;
                }
            }
            size_t next = end;
            while (next < n && isBreakSpace(text[next])) ++next;
            // The line's width stops at its last character that is not a space.
            size_t shown = end;
            while (shown > start && isBreakSpace(text[shown - 1])) --shown;
            out->push_back(line(p, firstGlyph[start], firstGlyph[shown]));
            i = next;
        } while (i < n);
    }

    void text(const char* s, float maxWidth, std::vector<std::vector<Line>>* paragraphs) {
        std::vector<uint32_t> cps;
        // The caret's stops read the text through the same decoder.
        wkDecodeUTF8Shown(s, std::strlen(s), &cps);
        std::vector<uint32_t> current;
        for (size_t k = 0; k <= cps.size(); ++k) {
            if (k == cps.size() || cps[k] == '\n') {
                paragraphs->emplace_back();
                paragraph(current, maxWidth, &paragraphs->back());
                current.clear();
            } else {
                current.push_back(cps[k]);
            }
        }
    }

private:
    // The glyphs [first, last) of the paragraph as one line, in visual order.
    static Line line(const WKShapedParagraph& p, size_t first, size_t last) {
        std::vector<const WKShapedGlyph*> glyphs;
        glyphs.reserve(last - first);
        for (size_t g = first; g < last; ++g) {
            if (p.text[std::min<size_t>(p.glyphs[g].cluster, p.text.size() - 1)] >= 0x20) {
                glyphs.push_back(&p.glyphs[g]);
            }
        }
        reorderVisually(glyphs);
        Line line;
        line.rightToLeft = p.rightToLeft;
        line.glyphs.reserve(glyphs.size());
        float pen = 0.0f;
        for (const WKShapedGlyph* g : glyphs) {
            line.glyphs.push_back(PlacedGlyph{g->face, g->index, pen + g->offsetX, g->offsetY, g->cluster, g->advance == 0.0f});
            pen += g->advance;
        }
        line.width = pen;
        return line;
    }

    FT_Face m_face;
    int m_pixelSize;
    size_t m_cutMarks = 0;
};

// A glyph as rendered: 8-bit coverage, rows from the top, no padding, and
// where it stands from the pen (left) and the baseline (top, upwards).
// The outline's metrics tell what a mark costs before it is rendered.
struct GlyphBitmap {
    std::vector<uint8_t> pixels;
    int width = 0, rows = 0;
    int left = 0, top = 0;
};

size_t s_glyphRenders = 0;

// Glyphs kept once rendered, per face, pixel size (a density's sizes are
// sizes of their own), glyph and outline width (0: the glyph's own fill):
// a text changed by a character renders that character's glyph, not the
// text's. The most recently used first out of kKeptBytes.
class GlyphCache {
public:
    static constexpr size_t kKeptBytes = size_t(4) << 20;

    struct Key {
        FT_Face face;
        int size;
        unsigned index;
        long stroke;  // 0: the fill; else the outline's radius in 1/64 pixel, plus one
        bool operator==(const Key& o) const {
            return face == o.face && size == o.size && index == o.index && stroke == o.stroke;
        }
    };

    // The glyph rendered (from the cache, or by FreeType now), or null when
    // the font cannot give it. Before a glyph is rendered anew, admit is
    // asked with its outline's metrics (what rendering it will cost); false
    // renders nothing.
    template <class Admit>
    const GlyphBitmap* get(const Key& key, FT_Stroker stroker, Admit admit) {
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_byUse.splice(m_byUse.begin(), m_byUse, found->second);
            if (!admit(found->second->second.metricsWidth, found->second->second.metricsHeight)) return nullptr;
            return &found->second->second.bitmap;
        }
        FT_Face face = key.face;
        if (face->size->metrics.y_ppem != static_cast<FT_UShort>(key.size)) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(key.size));
        }
        if (FT_Load_Glyph(face, key.index, FT_LOAD_DEFAULT) != 0) return nullptr;
        Kept kept;
        kept.metricsWidth = face->glyph->metrics.width;
        kept.metricsHeight = face->glyph->metrics.height;
        if (!admit(kept.metricsWidth, kept.metricsHeight)) return nullptr;
        if (key.stroke > 0) {
            if (!stroker || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(face->glyph, &glyph) != 0) return nullptr;
            if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 &&
                FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
                keep(bg->bitmap, bg->left, bg->top, &kept.bitmap);
            }
            FT_Done_Glyph(glyph);
        } else if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            keep(face->glyph->bitmap, face->glyph->bitmap_left, face->glyph->bitmap_top, &kept.bitmap);
        }
        ++s_glyphRenders;
        const size_t bytes = kept.bitmap.pixels.size() + sizeof(Kept) + 64;
        while (!m_byUse.empty() && m_bytes + bytes > kKeptBytes) {
            m_bytes -= m_byUse.back().second.bytes;
            m_index.erase(m_byUse.back().first);
            m_byUse.pop_back();
        }
        kept.bytes = bytes;
        m_bytes += bytes;
        m_byUse.emplace_front(key, std::move(kept));
        m_index.emplace(key, m_byUse.begin());
        return &m_byUse.front().second.bitmap;
    }

private:
    struct Kept {
        GlyphBitmap bitmap;
        FT_Pos metricsWidth = 0, metricsHeight = 0;
        size_t bytes = 0;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.face) ^ (static_cast<size_t>(k.size) << 20) ^
                   (static_cast<size_t>(k.index) * 2654435761u) ^ (static_cast<size_t>(k.stroke) << 40);
        }
    };

    // A grey bitmap copied row by row (either pitch); other modes keep none.
    static void keep(const FT_Bitmap& bm, int left, int top, GlyphBitmap* out) {
        out->left = left;
        out->top = top;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.rows == 0 || bm.width == 0) return;
        out->width = static_cast<int>(bm.width);
        out->rows = static_cast<int>(bm.rows);
        out->pixels.resize(static_cast<size_t>(bm.width) * bm.rows);
        for (unsigned int row = 0; row < bm.rows; ++row) {
            const unsigned char* src =
                bm.pitch >= 0 ? bm.buffer + row * static_cast<unsigned int>(bm.pitch)
                              : bm.buffer + (bm.rows - 1 - row) * static_cast<unsigned int>(-bm.pitch);
            std::copy(src, src + bm.width, out->pixels.begin() + static_cast<std::ptrdiff_t>(row * bm.width));
        }
    }

    std::list<std::pair<Key, Kept>> m_byUse;  // most recently used first
    std::unordered_map<Key, std::list<std::pair<Key, Kept>>::iterator, KeyHash> m_index;
    size_t m_bytes = 0;
};

GlyphCache& glyphCache() {
    static GlyphCache cache;
    return cache;
}

// Coverage of 8-bit glyph bitmaps, kept as the maximum where glyphs overlap.
// The rectangle that any glyph reached is kept too: a bitmap is mostly
// empty around its text (a label's box, a widget's size), and only that
// rectangle needs painting.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> a;
    int minX, minY, endX = 0, endY = 0;  // covered columns [minX, endX), rows [minY, endY)
    Mask(int w, int h)
        : width(w), height(h), a(static_cast<size_t>(w) * static_cast<size_t>(h), 0), minX(w), minY(h) {}

    uint8_t at(size_t i) const { return a.empty() ? 0 : a[i]; }

    void blit(const GlyphBitmap& bm, int left, int top) {
        const int bmWidth = bm.width, bmRows = bm.rows;
        if (bmRows == 0 || bmWidth == 0) {
            return;
        }
        const int x0 = std::max(0, left), y0 = std::max(0, top);
        const int x1 = std::min(width, left + bmWidth);
        const int y1 = std::min(height, top + bmRows);
        if (x0 >= x1 || y0 >= y1) {
            return;
        }
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        endX = std::max(endX, x1);
        endY = std::max(endY, y1);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = bm.pixels.data() + static_cast<size_t>(y - top) * static_cast<size_t>(bmWidth);
            uint8_t* dst = &a[static_cast<size_t>(y) * static_cast<size_t>(width)];
            for (int x = x0; x < x1; ++x) {
                dst[x] = std::max(dst[x], src[x - left]);
            }
        }
    }
};

// One box-blur pass along rows (horizontal) or columns.
void boxBlur(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    std::vector<float> out(v.size(), 0.0f);
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? v[static_cast<size_t>(l) * w + i] : v[static_cast<size_t>(i) * w + l];
        };
        float sum = 0.0f;
        for (int i = -r; i <= r; ++i) {
            if (i >= 0 && i < len) sum += at(i);
        }
        for (int i = 0; i < len; ++i) {
            size_t o = horizontal ? static_cast<size_t>(l) * w + i : static_cast<size_t>(i) * w + l;
            out[o] = sum * norm;
            int add = i + r + 1, drop = i - r;
            if (add < len) sum += at(add);
            if (drop >= 0) sum -= at(drop);
        }
    }
    v.swap(out);
}

// Paints a colour through a coverage (0 to 1) over premultiplied RGBA.
void paint(unsigned char* rgba, size_t pixel, float r, float g, float b, float coverage) {
    if (!(coverage > 0.0f)) return;
    unsigned char* p = rgba + pixel * 4;
    auto unit = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };
    coverage = unit(coverage);
    float keep = 1.0f - coverage;
    float src[4] = {unit(r) * coverage, unit(g) * coverage, unit(b) * coverage, coverage};
    for (int c = 0; c < 4; ++c) {
        float v = src[c] * 255.0f + static_cast<float>(p[c]) * keep;
        p[c] = static_cast<unsigned char>(std::min(255.0f, v + 0.5f));
    }
}

}  // namespace

WKTextRenderer::WKTextRenderer() : m_face(nullptr), m_pixelSize(0) {}

WKTextRenderer::~WKTextRenderer() {}

std::string WKTextRenderer::findFontFile(const char* fontName) {
    std::string name = fontName ? fontName : "";
    FontCache& c = fontCache();
    auto it = c.fileForName.find(name);
    if (it != c.fileForName.end()) {
        return it->second;
    }
    std::string file = lookUpFontFile(name);
    if (!file.empty()) {
        c.remember(name, file);
    }
    return file;
}

std::string WKTextRenderer::familyOfFontFile(const std::string& path) {
    FT_Face face = faceForFile(path);
    return face && face->family_name ? std::string(face->family_name) : std::string();
}

bool WKTextRenderer::init(const char* fontName, int pixelSize) {
    if (pixelSize < 1) {
        return false;
    }
    std::string file = findFontFile(fontName);
    FT_Face face = file.empty() ? nullptr : faceForFile(file);
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        return false;
    }
    m_face = face;
    m_pixelSize = pixelSize;
    m_fontFile = file;
    return true;
}

float WKTextRenderer::lineHeight() const {
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face) {
        return 0.0f;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_pixelSize));
    // The rounded ascender and descender can add up to more than the rounded
    // line height; a line is never shorter than both, or the lowest row of an
    // underscore or a descender would fall out of the last line's box.
    const FT_Size_Metrics& metrics = face->size->metrics;
    return static_cast<float>(std::max(metrics.height, metrics.ascender - metrics.descender)) / 64.0f;
}

WKSize WKTextRenderer::calculateStringSize(const char* text, double boxWidth, double boxHeight) const {
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face || !text) {
        return WKSize(0.0f, 0.0f);
    }
    const float lh = lineHeight();
    const float maxW = boxWidth > 0 ? static_cast<float>(boxWidth) : 2147483647.0f;
    Layout layout(face, m_pixelSize);
    std::vector<std::vector<Line>> paragraphs;
    layout.text(text, maxW, &paragraphs);
    float width = 0.0f, height = 0.0f;
    for (const std::vector<Line>& lines : paragraphs) {
        size_t count = lines.size();
        if (boxHeight > 0 && lh > 0.0f) {
            // Each line is measured against the box on its own: it keeps the
            // wrapped lines that fit, at least one.
            size_t fit = static_cast<size_t>(std::max(1.0, std::floor(boxHeight / lh + 1e-4)));
            count = std::min(count, fit);
        }
        for (size_t k = 0; k < count; ++k) {
            width = std::max(width, lines[k].width);
        }
        height += static_cast<float>(count) * lh;
    }
    return WKSize(std::ceil(width), std::ceil(height));
}

std::vector<WKTextGlyph> WKTextRenderer::layOut(const char* text, double boxWidth) const {
    std::vector<WKTextGlyph> glyphs;
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face || !text) {
        return glyphs;
    }
    Layout layout(face, m_pixelSize);
    std::vector<std::vector<Line>> paragraphs;
    layout.text(text, boxWidth > 0 ? static_cast<float>(boxWidth) : 2147483647.0f, &paragraphs);
    std::map<FT_Face, std::string> files;
    for (const auto& entry : fontCache().faces) files[entry.second] = entry.first;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        for (size_t l = 0; l < paragraphs[p].size(); ++l) {
            for (const PlacedGlyph& g : paragraphs[p][l].glyphs) {
                glyphs.push_back(WKTextGlyph{g.index, files[g.face], g.x, g.y, g.cluster, p, l});
            }
        }
    }
    return glyphs;
}

size_t WKTextRenderer::glyphsRendered() { return s_glyphRenders; }

std::vector<WKCaretStop> WKTextRenderer::caretStops(const char* text) const {
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face) return {WKCaretStop{0, 0.0f}};
    return WKTextShaper::caretStops(text ? text : "", face, m_pixelSize, &fallbackFace);
}

std::vector<WKSelectionSpan> WKTextRenderer::selectionSpans(const char* text, size_t start, size_t end) const {
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face) return {};
    return WKTextShaper::selectionSpans(text ? text : "", face, m_pixelSize, &fallbackFace, start, end);
}

bool WKTextRenderer::drawText(const char* text, unsigned char* rgba, int width, int height, const WKRect& rect,
                              int hAlign, const WKTextStyle& style, WKTextMarkCost* marks) const {
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face || !text || !rgba || width <= 0 || height <= 0) {
        return false;
    }
    const float lh = lineHeight();
    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    Layout layout(face, m_pixelSize);
    std::vector<std::vector<Line>> paragraphs;
    layout.text(text, rect.size.width, &paragraphs);
    const size_t maxLines =
        lh > 0.0f ? static_cast<size_t>(std::max(1.0f, std::floor(rect.size.height / lh + 1e-3f))) : 1;

    Mask fill(width, height);
    FT_Stroker stroker = nullptr;
    if (style.stroke && style.strokeSize > 0.0f && FT_Stroker_New(library(), &stroker) == 0) {
        // The outline's width is centred on the glyph's edge.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(style.strokeSize * 0.5f * 64.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // Without a stroke nothing is outlined: no coverage to keep.
    Mask outline(stroker ? width : 0, stroker ? height : 0);
    WKTextMarkCost unbounded;
    WKTextMarkCost& markCost = marks ? *marks : unbounded;
    markCost.pixels = 0;
    markCost.overLimit = false;
    // The rows and columns a stroke adds around a glyph's own.
    const long long strokeRoom = stroker ? 2 * static_cast<long long>(std::ceil(style.strokeSize)) : 0;
    // An outline is kept by its stroker's radius (1/64 pixel), plus one so
    // that no outline shares the fill's 0.
    const long strokeKey = stroker ? static_cast<long>(static_cast<FT_Fixed>(style.strokeSize * 0.5f * 64.0f)) + 1 : 0;
    GlyphCache& cache = glyphCache();
    size_t drawn = 0;
    for (const std::vector<Line>& lines : paragraphs) {
        for (const Line& line : lines) {
            if (drawn >= maxLines || markCost.overLimit) break;
            // A paragraph that reads right to left starts at the right: left
            // and right alignment mean its start and its end.
            const bool toRight = line.rightToLeft ? hAlign != 2 && hAlign != 3 : hAlign == 2;
            float lineX = rect.origin.x;
            if (toRight) {
                lineX += rect.size.width - line.width;
            } else if (hAlign == 3) {
                lineX += (rect.size.width - line.width) * 0.5f;
            }
            const int baseline =
                static_cast<int>(std::lround(rect.origin.y + static_cast<float>(drawn) * lh + ascender));
            for (const PlacedGlyph& g : line.glyphs) {
                const int penX = static_cast<int>(std::lround(lineX + g.x));
                const int glyphBaseline = baseline - static_cast<int>(std::lround(g.y));
                // Charged by the area it rasterises, known from its
                // outline before any pixel is; a mark kept rendered is
                // charged all the same, as what it adds to the text.
                auto admit = [&](FT_Pos w, FT_Pos h) {
                    if (g.mark) {
                        markCost.pixels += (w / 64 + 2 + strokeRoom) * (h / 64 + 2 + strokeRoom);
                        if (markCost.limit >= 0 && markCost.pixels > markCost.limit) {
                            markCost.overLimit = true;
                            return false;
                        }
                    }
                    return true;
                };
                auto always = [](FT_Pos, FT_Pos) { return true; };
                const GlyphBitmap* own = cache.get(GlyphCache::Key{g.face, m_pixelSize, g.index, 0}, nullptr, admit);
                if (markCost.overLimit) break;
                if (!own) continue;
                if (stroker) {
                    if (const GlyphBitmap* edge =
                            cache.get(GlyphCache::Key{g.face, m_pixelSize, g.index, strokeKey}, stroker, always)) {
                        outline.blit(*edge, penX + edge->left, glyphBaseline - edge->top);
                    }
                }
                fill.blit(*own, penX + own->left, glyphBaseline - own->top);
            }
            ++drawn;
        }
    }
    if (stroker) {
        FT_Stroker_Done(stroker);
    }
    if (layout.cutMarks() > 0) {
        WKLog("WKTextRenderer: %zu marks past %zu on one character are not drawn", layout.cutMarks(),
              kMaxMarksPerCharacter);
    }
    if (markCost.overLimit) {
        return false;
    }

    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (style.shadow) {
        // Translucent black, as the platform's default shadow colour.
        const int dx = static_cast<int>(std::lround(style.shadowOffsetX));
        const int dy = -static_cast<int>(std::lround(style.shadowOffsetY));
        std::vector<float> shadow(pixels, 0.0f);
        for (int y = 0; y < height; ++y) {
            int sy = y - dy;
            if (sy < 0 || sy >= height) continue;
            for (int x = 0; x < width; ++x) {
                int sx = x - dx;
                if (sx < 0 || sx >= width) continue;
                size_t s = static_cast<size_t>(sy) * width + sx;
                shadow[static_cast<size_t>(y) * width + x] = std::max(fill.a[s], outline.at(s)) / 255.0f;
            }
        }
        const int r = static_cast<int>(std::lround(std::max(0.0f, style.shadowBlur) * 0.5f));
        if (r > 0) {
            for (int pass = 0; pass < 3; ++pass) {
                boxBlur(shadow, width, height, r, true);
                boxBlur(shadow, width, height, r, false);
            }
        }
        for (size_t i = 0; i < pixels; ++i) {
            paint(rgba, i, 0.0f, 0.0f, 0.0f, shadow[i] / 3.0f);
        }
    }
    // Outside its covered rectangle a mask is empty, and painting nothing
    // changes nothing.
    auto paintMask = [&](const Mask& mask, float r, float g, float b) {
        for (int y = mask.minY; y < mask.endY; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = mask.minX; x < mask.endX; ++x) {
                const size_t i = row + static_cast<size_t>(x);
                paint(rgba, i, r, g, b, mask.a[i] / 255.0f);
            }
        }
    };
    paintMask(fill, style.fillR, style.fillG, style.fillB);
    if (style.stroke) {
        paintMask(outline, style.strokeR, style.strokeG, style.strokeB);
    }
    return true;
}

}  // namespace wick
