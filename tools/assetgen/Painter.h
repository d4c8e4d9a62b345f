#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/Bitmap.h"
#include "tools/assetgen/Palette.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace assetgen {

// A Cairo canvas with the drawing habits of the game's art: shapes filled
// with a base colour, a darker band on the side away from the light (the
// light comes from the top left), a lighter rim towards it, and a dark
// outline; captions in the game's typeface with an outline and a drop shadow.
//
// Path helpers add to the current path; fill helpers consume it. Coordinates
// are pixels, origin top left, y down.
class Painter {
public:
    Painter(int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    cairo_t* cr() const { return m_cr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The picture so far, alpha divided out.
    Bitmap bitmap() const;

    // Transform stack.
    void save();
    void restore();
    void translate(double x, double y);
    void rotate(double degrees);
    void scale(double sx, double sy);

    // Paths.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void closePath();
    void ellipse(double cx, double cy, double rx, double ry);
    void circle(double cx, double cy, double r) { ellipse(cx, cy, r, r); }
    void roundRect(double x, double y, double w, double h, double r);
    void polygon(const std::vector<std::pair<double, double>>& points);
    // A star of n points around (cx, cy), the first pointing at `degrees`
    // (0 = up).
    void star(double cx, double cy, double outer, double inner, int points, double degrees = 0);
    // A capsule between two points (limbs).
    void capsule(double x0, double y0, double x1, double y1, double radius);
    // The outline of a text line: x is its left, centre or right edge by
    // align (0, 0.5, 1), baseline at y.
    void textPath(const std::string& text, double size, double x, double baseline, double align = 0.5);
    // Width of a text line at a size.
    static double textWidth(const std::string& text, double size);

    // Even-odd filling makes inner sub-paths holes (a gear's hub).
    void setEvenOdd(bool on);

    // Fills. Outline width 0 leaves the outline out.
    void fillToon(const Rgb& base, double outline = 3, double shade = 3, double rim = 0);
    // The same for a union of overlapping parts (hair curls, clouds): only
    // the outer edge of the union gets the outline.
    void fillBlob(const Rgb& base, double outline = 3, double shade = 3, double rim = 0);
    void fillFlat(const Rgb& base, double outline = 3);
    void fill(const Rgb& colour, double alpha = 1);
    // A vertical gradient between y0 (top colour) and y1.
    void fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha = 1);
    // A radial gradient from the centre colour to the edge colour, the edge
    // colour's alpha given separately (0 fades out).
    void fillRadial(double cx, double cy, double r, const Rgb& centre, double centreAlpha, const Rgb& edge,
                    double edgeAlpha);
    void stroke(const Rgb& colour, double width, double alpha = 1);
    // Stroke and keep the path.
    void strokeKeep(const Rgb& colour, double width, double alpha = 1);

    // A caption: text with a dark outline, a vertical gradient from top to
    // bottom colour and a drop shadow, centred on (cx, cy) by its cap height.
    void caption(const std::string& text, double size, double cx, double cy, const Rgb& top, const Rgb& bottom,
                 double outline = 0);
    // Paints a picture with its top-left corner at (x, y), scaled.
    void drawBitmap(const Bitmap& picture, double x, double y, double scale = 1, double alpha = 1);
    // A glossy white streak across the upper part of the rectangle (buttons).
    void gloss(double x, double y, double w, double h, double r);

private:
    void toon(const Rgb& base, double outline, double shade, double rim, bool outlineBehind);

    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

}  // namespace assetgen
