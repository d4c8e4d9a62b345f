/*
 * Holds the pixel operations that the drawing and packing code builds on, all on one tightly
 * packed RGBA array with straight alpha. Pictures come in from Cairo through fromSurface(), which
 * changes both channel order and alpha form; after that, rows can be copied as plain bytes because
 * there is no padding between them. The copying methods do not clip their rectangles, so callers
 * must keep them inside the images; extrude() is the exception for its target pixels.
 */
#include "tools/assetgen/Bitmap.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>

namespace assetgen {

// The cast comes first so that the whole size is computed in size_t and a large image cannot
// overflow int. Zero bytes mean transparent black.
Bitmap::Bitmap(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0) {}

Bitmap Bitmap::fromSurface(cairo_surface_t* surface) {
    // Flushing first makes sure pending drawing has reached the memory read below.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Bitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        // Rows are found by the stride, which may be larger than w * 4. Each pixel is one 32-bit
        // number with alpha in the top byte, so it is taken apart by shifts, whatever the
        // machine's byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            uint8_t* p = out.pixel(x, y);
            if (a == 0) {
                continue;  // transparent pixels stay transparent black
            }
            // Cairo stores colour multiplied by alpha; divide it out, rounding.
            const unsigned channel[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
            for (int c = 0; c < 3; ++c) {
                // Adding a / 2 rounds to the nearest value: a stored 64 at alpha 128 gives (16320
                // + 64) / 128 = 128. The limit of 255 guards the byte against a channel larger
                // than its alpha.
                p[c] = static_cast<uint8_t>(std::min(255u, (channel[c] * 255 + a / 2) / a));
            }
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

PixelRect Bitmap::opaqueBounds() const {
    // The bounds start inside out, so the first visible pixel sets all four; maxX still at -1
    // means there was none.
    int minX = m_width, minY = m_height, maxX = -1, maxY = -1;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (pixel(x, y)[3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    PixelRect r;
    if (maxX >= 0) {
        r.x = minX;
        r.y = minY;
        r.w = maxX - minX + 1;
        r.h = maxY - minY + 1;
    }
    return r;
}

Bitmap Bitmap::crop(const PixelRect& r) const {
    Bitmap out(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        std::memcpy(out.pixel(0, y), pixel(r.x, r.y + y), static_cast<size_t>(r.w) * 4);
    }
    return out;
}

// The result is filled from the source, sides swapped: a 10 x 4 image becomes 4 x 10, and its top
// left pixel lands at (3, 0), the top right.
Bitmap Bitmap::rotatedClockwise() const {
    Bitmap out(m_height, m_width);
    for (int y = 0; y < out.m_height; ++y) {
        for (int x = 0; x < out.m_width; ++x) {
            std::memcpy(out.pixel(x, y), pixel(y, m_height - 1 - x), 4);
        }
    }
    return out;
}

// src must fit completely at (x, y). Its transparent pixels overwrite too; use over() to blend.
void Bitmap::blit(const Bitmap& src, int x, int y) {
    for (int row = 0; row < src.m_height; ++row) {
        std::memcpy(pixel(x, y + row), src.pixel(0, row), static_cast<size_t>(src.m_width) * 4);
    }
}

void Bitmap::extrude(const PixelRect& r, int n) {
    for (int y = r.y - n; y < r.y + r.h + n; ++y) {
        for (int x = r.x - n; x < r.x + r.w + n; ++x) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (inside || x < 0 || y < 0 || x >= m_width || y >= m_height) {
                continue;
            }
            // Clamping finds the nearest pixel inside r: with r.x = 10, r.w = 5 and n = 1, column
            // 9 copies column 10 and column 15 copies column 14. Sources are always inside r and
            // targets outside it, so the order does not matter. r must not be empty, since clamp
            // needs its low bound no higher than its high one.
            const int sx = std::clamp(x, r.x, r.x + r.w - 1);
            const int sy = std::clamp(y, r.y, r.y + r.h - 1);
            std::memcpy(pixel(x, y), pixel(sx, sy), 4);
        }
    }
}

void Bitmap::copyColumns(int from, int to, int count) {
    for (int y = 0; y < m_height; ++y) {
        // memmove allows the two column ranges to overlap.
        std::memmove(pixel(to, y), pixel(from, y), static_cast<size_t>(count) * 4);
    }
}

Bitmap Bitmap::over(const Bitmap& top, const Bitmap& under) {
    Bitmap out(under.width(), under.height());
    for (size_t i = 0; i < out.m_pixels.size(); i += 4) {
        const double ta = top.m_pixels[i + 3] / 255.0, ua = under.m_pixels[i + 3] / 255.0;
        // The lower image counts only as far as the upper lets it through. A top value of 200 at
        // alpha 51 (0.2) over an opaque 100 gives alpha 1 and colour 200 * 0.2 + 100 * 0.8 = 120.
        // Dividing by the joint alpha keeps the result straight, and pixels with none are skipped
        // to avoid dividing by zero.
        const double a = ta + ua * (1 - ta);
        if (a <= 0) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const double v = (top.m_pixels[i + c] * ta + under.m_pixels[i + c] * ua * (1 - ta)) / a;
            out.m_pixels[i + c] = static_cast<uint8_t>(std::min(255.0, v + 0.5));
        }
        out.m_pixels[i + 3] = static_cast<uint8_t>(a * 255 + 0.5);
    }
    return out;
}

void Bitmap::fade(double factor) {
    // Starts at the first alpha byte and steps by whole pixels; with straight alpha the colours
    // need no change. A factor above 1 could overflow the byte.
    for (size_t i = 3; i < m_pixels.size(); i += 4) {
        m_pixels[i] = static_cast<uint8_t>(m_pixels[i] * factor + 0.5);
    }
}

}  // namespace assetgen
