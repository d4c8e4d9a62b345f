#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace assetgen {

// A rectangle of whole pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// An 8-bit RGBA image with straight (not premultiplied) alpha, rows top
// first: the form every PNG of the game is written in. Drawing happens in
// Cairo, which works premultiplied; fromSurface converts.
class Bitmap {
public:
    Bitmap() = default;
    // A fully transparent image.
    Bitmap(int width, int height);

    // A copy of an ARGB32 Cairo surface with the alpha divided out.
    static Bitmap fromSurface(cairo_surface_t* surface);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    uint8_t* pixel(int x, int y) { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // The smallest rectangle holding every pixel with some alpha; an empty
    // rectangle (w = h = 0) for an image with none.
    PixelRect opaqueBounds() const;
    Bitmap crop(const PixelRect& r) const;
    // Turned 90 degrees clockwise: the top row becomes the right column.
    Bitmap rotatedClockwise() const;
    // Copies src over this image at (x, y), replacing the pixels.
    void blit(const Bitmap& src, int x, int y);
    // Repeats the outermost pixels of the rectangle r outwards by n pixels
    // on every side (corners included), so that filtered sampling at the
    // rectangle's edge reads its own colour rather than its neighbour's.
    void extrude(const PixelRect& r, int n);
    // Copies the columns [from, from + count) over [to, to + count).
    void copyColumns(int from, int to, int count);
    // top composited over under (same sizes), straight alpha.
    static Bitmap over(const Bitmap& top, const Bitmap& under);
    // Multiplies every alpha by a factor (0 to 1).
    void fade(double factor);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

}  // namespace assetgen
