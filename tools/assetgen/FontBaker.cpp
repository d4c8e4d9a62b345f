/*
 * Bakes the printable ASCII characters of DejaVu Sans Bold into one picture and a matching
 * description in the BMFont text format. FontBaker::bake measures the glyphs, shrinking the size
 * until the style's widest text fits, then packs their cells into a page, paints them and writes
 * the text. One Metrics value runs through all of this: measuring fills the cell sizes and
 * offsets, packing adds the positions, and painting and writing read both, so the order of steps
 * matters. Measuring and painting set up the font through the same helper, which keeps the drawn
 * shapes inside their measured cells.
 */
#include "tools/assetgen/FontBaker.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/FontFace.h"

namespace assetgen {

namespace {

// The glyph list holds one entry per code in this range, in order, so a character's entry is found
// at its code minus kFirst.
const int kFirst = 32;
const int kLast = 126;
const int kPageWidth = 512;

// A width of 0 marks a character with no ink, such as the space: it has an advance but takes no
// room in the page.
struct Glyph {
    int id = 0;
    unsigned long index = 0;
    int x = 0, y = 0, w = 0, h = 0;  // cell in the page
    int xoffset = 0, yoffset = 0, xadvance = 0;
    double originX = 0, originY = 0;  // pen position inside the cell
};

// Hinting is off so that shapes and advances scale evenly with the size. The context keeps its own
// copy of the options, so they can be destroyed here.
void useFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, FontFace::dejaVuSansBold().cairoFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

struct Metrics {
    std::vector<Glyph> glyphs;
    std::map<std::pair<int, int>, int> kerning;
    int lineHeight = 0;
    int base = 0;
};

// Cells, offsets and advances of every glyph at a size.
Metrics measure(const FontStyle& style, double size) {
    FT_Face face = FontFace::dejaVuSansBold().ftFace();
    // Nothing is drawn on this surface; cairo just needs a context to measure text.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    useFont(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // The outline reaches outlineWidth beyond the glyph, and one more pixel leaves room for
    // smoothed edges.
    const double pad = style.outlineWidth + 1;
    Metrics m;
    m.base = static_cast<int>(std::ceil(fe.ascent + pad));
    m.lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent + 2 * pad + style.shadow));
    for (int c = kFirst; c <= kLast; ++c) {
        Glyph g;
        g.id = c;
        g.index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        // FreeType returns index 0 for a character the font lacks. The cairo objects are not freed
        // automatically, so they are released before the throw.
        if (g.index == 0) {
            cairo_destroy(cr);
            cairo_surface_destroy(s);
            throw AssetError("DejaVu Sans Bold has no glyph for character " + std::to_string(c));
        }
        cairo_glyph_t cg{g.index, 0, 0};
        cairo_text_extents_t ext;
        cairo_glyph_extents(cr, &cg, 1, &ext);
        g.xadvance = static_cast<int>(std::lround(ext.x_advance));
        // A blank still gets an entry, because lookups rely on the list having no gaps.
        if (c == ' ' || ext.width <= 0) {
            m.glyphs.push_back(g);
            continue;
        }
        // Rounding outward keeps the padded glyph inside whole pixels. With pad 4, a bearing of
        // 1.5 and a width of 20, x0 = -3 and x1 = 26, so the cell is 29 wide and the pen sits 3
        // pixels in. The shadow falls straight down, so it only adds to the bottom.
        const int x0 = static_cast<int>(std::floor(ext.x_bearing - pad));
        const int y0 = static_cast<int>(std::floor(ext.y_bearing - pad));
        const int x1 = static_cast<int>(std::ceil(ext.x_bearing + ext.width + pad));
        const int y1 = static_cast<int>(std::ceil(ext.y_bearing + ext.height + pad + style.shadow));
        g.w = x1 - x0;
        g.h = y1 - y0;
        g.xoffset = x0;
        g.yoffset = m.base + y0;
        g.originX = -x0;
        g.originY = -y0;
        m.glyphs.push_back(g);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : m.glyphs) {
            for (const Glyph& b : m.glyphs) {
                FT_Vector k;
                if (FT_Get_Kerning(face, static_cast<FT_UInt>(a.index), static_cast<FT_UInt>(b.index),
                                   FT_KERNING_UNSCALED, &k) == 0 && k.x != 0) {
                    // Kerning arrives in font units and is scaled here: -76 units at size 40 with
                    // 2048 units per em is -1.48, stored as -1. Pairs that round to 0 are left
                    // out.
                    const int amount = static_cast<int>(std::lround(k.x * size / face->units_per_EM));
                    if (amount != 0) {
                        m.kerning[{a.id, b.id}] = amount;
                    }
                }
            }
        }
    }
    return m;
}

// Adds up rounded advances and kerning, then whatever the last cell extends past its advance: a
// cell 25 wide with an advance of 20 adds 5. The text may contain only characters from kFirst to
// kLast, since each one indexes the glyph list directly. Empty text gives 0.
int labelWidthOf(const Metrics& m, const std::string& text) {
    int pen = 0, longest = 0, lastExtra = 0;
    // No pair starts with -1, so the first character gets no kerning.
    int previous = -1;
    for (unsigned char ch : text) {
        const Glyph& g = m.glyphs[static_cast<size_t>(ch - kFirst)];
        int kern = 0;
        auto it = m.kerning.find({previous, ch});
        if (it != m.kerning.end()) {
            kern = it->second;
        }
        pen += g.xadvance + kern;
        longest = std::max(longest, pen);
        lastExtra = g.xadvance < g.w ? g.w - g.xadvance : 0;
        previous = ch;
    }
    return longest + lastExtra;
}

// Must run after packing, since it writes each glyph's page position. The size is rounded in the
// text (23.5 becomes 24), while the caller's BakedFont keeps the exact value.
std::string fntText(const Metrics& m, double size, const FontStyle& style, const std::string& pageFile, int pageW,
                    int pageH) {
    std::ostringstream out;
    const int pad = static_cast<int>(std::lround(style.outlineWidth + 1));
    out << "info face=\"DejaVuSans-Bold\" size=" << std::lround(size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << pad << "," << pad << ","
        << pad << "," << pad << " spacing=1,1 outline=" << std::lround(style.outlineWidth) << "\n";
    out << "common lineHeight=" << m.lineHeight << " base=" << m.base << " scaleW=" << pageW << " scaleH=" << pageH
        << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    out << "chars count=" << m.glyphs.size() << "\n";
    for (const Glyph& g : m.glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=0 chnl=15\n";
    }
    if (!m.kerning.empty()) {
        out << "kernings count=" << m.kerning.size() << "\n";
        for (const auto& k : m.kerning) {
            out << "kerning first=" << k.first.first << " second=" << k.first.second << " amount=" << k.second
                << "\n";
        }
    }
    return out.str();
}

}  // namespace

BakedFont FontBaker::bake(const FontStyle& style, const std::string& pageFile) {
    // The largest size in half-pixel steps whose widest text still fits.
    double size = style.maxSize;
    Metrics m = measure(style, size);
    // A maxWidth of 0 or less turns fitting off. Each step measures again because advances and
    // kerning are rounded to whole pixels and do not shrink evenly. Size 8 is the last one tried.
    while (style.maxWidth > 0 && labelWidthOf(m, style.widestText) > style.maxWidth) {
        size -= 0.5;
        if (size < 8) {
            throw AssetError("no size of DejaVu Sans Bold fits \"" + style.widestText + "\" in " +
                             std::to_string(style.maxWidth) + " pixels");
        }
        m = measure(style, size);
    }

    // Shelves of glyph cells, one pixel apart.
    int x = 1, y = 1, shelf = 0;
    for (Glyph& g : m.glyphs) {
        if (g.w == 0) {
            continue;
        }
        // A cell that would touch the right border starts a new shelf below the tallest cell of
        // the current one: x = 490 with a width of 25 needs 516 of 512 pixels, so it wraps.
        if (x + g.w + 1 > kPageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    int pageH = 16;
    // The height is the first power of two, from 16 up, that holds the last shelf and a border
    // pixel: y = 180 with a shelf of 60 needs 241 and gets 256.
    while (pageH < y + shelf + 1) {
        pageH *= 2;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, pageH);
    cairo_t* cr = cairo_create(surface);
    useFont(cr, size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    for (const Glyph& g : m.glyphs) {
        if (g.w == 0) {
            continue;
        }
        const double ox = g.x + g.originX, oy = g.y + g.originY;
        cairo_save(cr);
        // Clipping to the cell keeps paint out of neighbouring glyphs. The restore at the end of
        // the loop must lift it, because cairo clips can only shrink and the next glyph would be
        // cut away.
        cairo_rectangle(cr, g.x, g.y, g.w, g.h);
        cairo_clip(cr);
        if (style.shadow > 0) {
            cairo_glyph_t sg{g.index, ox, oy + style.shadow};
            cairo_glyph_path(cr, &sg, 1);
            cairo_set_source_rgba(cr, style.outline.r, style.outline.g, style.outline.b, 0.6);
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
        cairo_glyph_t cg{g.index, ox, oy};
        cairo_glyph_path(cr, &cg, 1);
        cairo_set_source_rgb(cr, style.outline.r, style.outline.g, style.outline.b);
        // A stroke is centred on the path, so twice the width leaves outlineWidth outside. The
        // inner half is covered by the fill below, which reuses the preserved path.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
        // The gradient runs from three quarters of the ascent down to the baseline. Beyond its
        // ends cairo repeats the end colours, so descenders take the bottom colour.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, oy - fe.ascent * 0.75, 0, oy);
        cairo_pattern_add_color_stop_rgb(p, 0, style.top.r, style.top.g, style.top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, style.bottom.r, style.bottom.g, style.bottom.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    cairo_destroy(cr);

    BakedFont baked;
    // The surface has to outlive this call, so it is destroyed only afterwards.
    baked.page = Bitmap::fromSurface(surface);
    cairo_surface_destroy(surface);
    baked.fnt = fntText(m, size, style, pageFile, kPageWidth, pageH);
    baked.size = size;
    baked.lineHeight = m.lineHeight;
    return baked;
}

}  // namespace assetgen
