/*
 * Draws with Cairo on an image surface that the painter owns. Shape and text methods add to a
 * current path, and the fills and stroke() paint that path and use it up, while strokeKeep()
 * leaves it for another pass. Points are fixed by the transform in force when they are added; line
 * widths and gradients follow the one in force when painting. save() and restore() cover the
 * transform, clip, colour and fill rule but not the path. caption() and gloss() build their own
 * path, so any path left over would be painted along with it.
 */
#include "tools/assetgen/Painter.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/FontFace.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;

void setColour(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Text metrics and outlines without hinting, so that they depend only on the
// font file and the size.
void useFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, FontFace::dejaVuSansBold().cairoFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    // The context has taken its own copy of the options.
    cairo_font_options_destroy(options);
}

}  // namespace

Painter::Painter(int width, int height) : m_width(width), m_height(height) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    // One check is enough: a context made on a failed surface takes over the surface's error.
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        throw AssetError("Cairo could not make a " + std::to_string(width) + " x " + std::to_string(height) +
                         " canvas");
    }
    // Round joins keep wide outlines from growing spikes at sharp corners such as a star's tips.
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
}

Painter::~Painter() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

Bitmap Painter::bitmap() const { return Bitmap::fromSurface(m_surface); }

void Painter::save() { cairo_save(m_cr); }
void Painter::restore() { cairo_restore(m_cr); }
void Painter::translate(double x, double y) { cairo_translate(m_cr, x, y); }
// A positive angle turns clockwise on the canvas, as y grows downwards.
void Painter::rotate(double degrees) { cairo_rotate(m_cr, degrees * kPi / 180.0); }
void Painter::scale(double sx, double sy) { cairo_scale(m_cr, sx, sy); }

void Painter::moveTo(double x, double y) { cairo_move_to(m_cr, x, y); }
void Painter::lineTo(double x, double y) { cairo_line_to(m_cr, x, y); }
void Painter::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(m_cr, x1, y1, x2, y2, x3, y3);
}
void Painter::closePath() { cairo_close_path(m_cr); }

void Painter::ellipse(double cx, double cy, double rx, double ry) {
    // A zero scale would put the context in an error state, and every later drawing call would
    // then do nothing.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    // Without a new sub-path Cairo would draw a line from the last point to the start of the arc.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(m_cr);
    // The transform goes back before any stroke, so the outline of a flat ellipse has the same
    // width all round.
    cairo_restore(m_cr);
}

void Painter::roundRect(double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corners overlap: 100 x 30 with r = 40 is
    // drawn with 15.
    r = std::fmin(r, std::fmin(w, h) / 2);
    cairo_new_sub_path(m_cr);
    // Four quarter circles clockwise from the top right; Cairo adds the straight edges between
    // them itself.
    cairo_arc(m_cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(m_cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(m_cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(m_cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(m_cr);
}

void Painter::polygon(const std::vector<std::pair<double, double>>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_move_to(m_cr, points[i].first, points[i].second);
        } else {
            cairo_line_to(m_cr, points[i].first, points[i].second);
        }
    }
    cairo_close_path(m_cr);
}

// Walks 2 * points corners clockwise, outer and inner in turn, the first straight up when degrees
// is 0. With 5 points the step is 36 degrees, so the tips stand at 0, 72, 144, 216 and 288.
void Painter::star(double cx, double cy, double outer, double inner, int points, double degrees) {
    for (int i = 0; i < points * 2; ++i) {
        const double a = (degrees + i * 180.0 / points) * kPi / 180.0;
        const double r = i % 2 == 0 ? outer : inner;
        const double x = cx + r * std::sin(a), y = cy - r * std::cos(a);
        if (i == 0) {
            cairo_move_to(m_cr, x, y);
        } else {
            cairo_line_to(m_cr, x, y);
        }
    }
    cairo_close_path(m_cr);
}

void Painter::capsule(double x0, double y0, double x1, double y1, double radius) {
    // The direction from the first end to the second. Each cap is a half circle turned by it, and
    // Cairo joins them with the two long sides. If the ends coincide the angle is 0 and the result
    // is a circle.
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x1, y1, radius, a - kPi / 2, a + kPi / 2);
    cairo_arc(m_cr, x0, y0, radius, a + kPi / 2, a + 3 * kPi / 2);
    cairo_close_path(m_cr);
}

void Painter::textPath(const std::string& text, double size, double x, double baseline, double align) {
    useFont(m_cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(m_cr, text.c_str(), &ext);
    // align is the share of the text's width that lies left of x: 0 starts at x, 0.5 centres and 1
    // ends there. A text 80 wide at x = 100 with 0.5 starts at 60.
    cairo_move_to(m_cr, x - ext.x_advance * align, baseline);
    cairo_text_path(m_cr, text.c_str());
}

// Measures on a scratch canvas, so no painter's transform or font matters. It returns the advance,
// the same width textPath() aligns by, not the extent of the ink.
double Painter::textWidth(const std::string& text, double size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    useFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ext.x_advance;
}

// Stays in force until changed or restored, and applies to the clips in toon() as well as to plain
// fills. With even-odd, a shape inside another one cuts a hole.
void Painter::setEvenOdd(bool on) {
    cairo_set_fill_rule(m_cr, on ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

// The outline is drawn last and centred on the edge, so half of its width covers the fill. Where
// parts of the path overlap, their inner edges show too.
void Painter::fillToon(const Rgb& base, double outline, double shade, double rim) {
    toon(base, outline, shade, rim, false);
}

// For shapes built from overlapping parts. All of the outline lies outside the shape, so the same
// width looks twice as thick around it as with fillToon().
void Painter::fillBlob(const Rgb& base, double outline, double shade, double rim) {
    toon(base, outline, shade, rim, true);
}

// Paints by narrowing a clip step by step, with the light at the top left. For a square from 0 to
// 100 with rim 4 and shade 10, the rim colour stays where x or y is under 4, the shade where
// either is over 90, and the base fills 4 to 90. Where rim and shade meet, the rim wins.
void Painter::toon(const Rgb& base, double outline, double shade, double rim, bool outlineBehind) {
    // Kept as a copy, since each clip and stroke below uses up the current path.
    cairo_path_t* path = cairo_copy_path(m_cr);
    cairo_new_path(m_cr);
    if (outline > 0 && outlineBehind) {
        // A union of overlapping parts: the outline drawn twice as wide
        // behind the fill rings only the union's edge.
        cairo_append_path(m_cr, path);
        setColour(m_cr, palette::kOutline, 1);
        cairo_set_line_width(m_cr, outline * 2);
        cairo_stroke(m_cr);
    }
    // Layers inside the shape: the rim where the shape moved away from the
    // light no longer covers, the shade where the shape moved towards it
    // no longer covers, base colour where both still do.
    cairo_save(m_cr);
    cairo_append_path(m_cr, path);
    cairo_clip(m_cr);
    if (rim > 0) {
        setColour(m_cr, base.lighter(0.35), 1);
        cairo_paint(m_cr);
        cairo_save(m_cr);
        cairo_translate(m_cr, rim, rim);
        cairo_append_path(m_cr, path);
        // Must come before the clip: the clip belongs to the saved state, so restoring after it
        // would undo it. The path keeps its shifted place.
        cairo_restore(m_cr);
        cairo_clip(m_cr);
    }
    if (shade > 0) {
        setColour(m_cr, base.darker(0.78), 1);
        cairo_paint(m_cr);
        cairo_save(m_cr);
        cairo_translate(m_cr, -shade, -shade);
        cairo_append_path(m_cr, path);
        cairo_restore(m_cr);
        cairo_clip(m_cr);
    }
    setColour(m_cr, base, 1);
    cairo_paint(m_cr);
    // Drops the clips first, or the outline would lose its outer half.
    cairo_restore(m_cr);
    if (outline > 0 && !outlineBehind) {
        cairo_append_path(m_cr, path);
        setColour(m_cr, palette::kOutline, 1);
        cairo_set_line_width(m_cr, outline);
        cairo_stroke(m_cr);
    }
    cairo_path_destroy(path);
}

void Painter::fillFlat(const Rgb& base, double outline) {
    setColour(m_cr, base, 1);
    if (outline > 0) {
        cairo_fill_preserve(m_cr);
        setColour(m_cr, palette::kOutline, 1);
        cairo_set_line_width(m_cr, outline);
        cairo_stroke(m_cr);
    } else {
        cairo_fill(m_cr);
    }
}

void Painter::fill(const Rgb& colour, double alpha) {
    setColour(m_cr, colour, alpha);
    cairo_fill(m_cr);
}

// Above y0 and below y1 the end colours simply continue, so the path may reach past the gradient.
void Painter::fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(m_cr, p);
    cairo_fill(m_cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
}

// Beyond r the path is filled with the edge colour at edgeAlpha; a glow that should fade out needs
// an edgeAlpha of 0.
void Painter::fillRadial(double cx, double cy, double r, const Rgb& centre, double centreAlpha, const Rgb& edge,
                         double edgeAlpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, centre.r, centre.g, centre.b, centreAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, edgeAlpha);
    cairo_set_source(m_cr, p);
    cairo_fill(m_cr);
    cairo_pattern_destroy(p);
}

void Painter::stroke(const Rgb& colour, double width, double alpha) {
    setColour(m_cr, colour, alpha);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

// Lets a wide stroke be followed by a narrower one or a fill on the same path.
void Painter::strokeKeep(const Rgb& colour, double width, double alpha) {
    setColour(m_cr, colour, alpha);
    cairo_set_line_width(m_cr, width);
    cairo_stroke_preserve(m_cr);
}

void Painter::caption(const std::string& text, double size, double cx, double cy, const Rgb& top, const Rgb& bottom,
                      double outline) {
    // Zero or less asks for a width to suit the size: 4.8 at size 40, and never under 2.
    if (outline <= 0) {
        outline = std::fmax(2.0, size * 0.12);
    }
    const double capHeight = size * 0.73;  // DejaVu Sans capitals
    // Centres the capitals on cy: at size 40 they are 29.2 high, so the baseline lies 14.6 below
    // it. Descenders hang lower and are not counted.
    const double baseline = cy + capHeight / 2;
    const double drop = std::fmax(1.5, size * 0.07);
    // Drop shadow, outline, then the gradient face.
    textPath(text, size, cx, baseline + drop);
    setColour(m_cr, palette::kOutline, 0.55);
    cairo_set_line_width(m_cr, outline * 2);
    cairo_stroke_preserve(m_cr);
    cairo_fill(m_cr);
    textPath(text, size, cx, baseline);
    setColour(m_cr, palette::kOutline, 1);
    // Twice the width, because the face painted afterwards covers the inner half.
    cairo_set_line_width(m_cr, outline * 2);
    cairo_stroke_preserve(m_cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - capHeight, 0, baseline);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(m_cr, p);
    cairo_fill(m_cr);
    cairo_pattern_destroy(p);
}

// Draws the picture with its top left corner at (x, y), converting it first to a temporary Cairo
// surface.
void Painter::drawBitmap(const Bitmap& picture, double x, double y, double scale, double alpha) {
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width(), picture.height());
    cairo_surface_flush(src);
    unsigned char* data = cairo_image_surface_get_data(src);
    // Rows are stepped by Cairo's own stride, which need not equal the width times 4.
    const int stride = cairo_image_surface_get_stride(src);
    for (int row = 0; row < picture.height(); ++row) {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int col = 0; col < picture.width(); ++col) {
            const uint8_t* px = picture.pixel(col, row);
            const unsigned a = px[3];
            // Cairo wants colours already multiplied by alpha, while the bitmap stores them plain.
            // 200 at alpha 128 becomes (25600 + 127) / 255 = 100, and at alpha 255 a value stays
            // as it is.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            out[col] = (a << 24) | (pre(px[0]) << 16) | (pre(px[1]) << 8) | pre(px[2]);
        }
    }
    // Cairo must be told that the pixels were changed behind its back, or it may draw from stale
    // data.
    cairo_surface_mark_dirty(src);
    cairo_save(m_cr);
    cairo_translate(m_cr, x, y);
    cairo_scale(m_cr, scale, scale);
    cairo_set_source_surface(m_cr, src, 0, 0);
    cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
    cairo_surface_destroy(src);
}

// Lays a fading white band over the upper part of a box: 200 x 100 at the origin gets one from
// (16, 10), 168 wide and 36 high. It has to be drawn after the box's own fill.
void Painter::gloss(double x, double y, double w, double h, double r) {
    roundRect(x + w * 0.08, y + h * 0.1, w * 0.84, h * 0.36, r * 0.7);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + h * 0.1, 0, y + h * 0.46);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.08);
    cairo_set_source(m_cr, p);
    cairo_fill(m_cr);
    cairo_pattern_destroy(p);
}

}  // namespace assetgen
