/*
 * Reads pixels back from the current GL framebuffer and writes RGBA buffers out as PNG files. Both
 * halves share one layout, four bytes a pixel with tightly packed rows from the bottom up, so a
 * read's result can go straight to the PNG writer. Reading needs a current GL context; writing
 * uses none.
 */
#include "engine/platform/host/GLHost.h"

#include <png.h>

#include <cstdio>

#include "engine/platform/WKGL.h"

namespace wick {

GLHost* GLHost::s_lastCurrent = nullptr;

std::vector<uint8_t> GLHost::readPixels(int x, int y, int w, int h) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Red lands in the top byte and alpha in the lowest: bytes 255, 128, 0, 255 give 0xFF8000FF.
uint32_t GLHost::readPixel(int x, int y) const {
    std::vector<uint8_t> p = readPixels(x, y, 1, 1);
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

bool wkSavePixelsAsPNG(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        return false;
    }
    std::string tmp = path + ".tmp";
    FILE* fp = std::fopen(tmp.c_str(), "wb");
    if (!fp) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set after setjmp and read after a libpng error jumps back: volatile,
    // so the jump cannot leave a stale register copy.
    volatile bool ok = false;
    // A libpng error in the block jumps back here with a nonzero value, so the block is skipped
    // with ok still false and the cleanup below runs.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, fp);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // GL rows run bottom to top; PNG rows top to bottom.
        for (int row = height - 1; row >= 0; --row) {
            // For a 2x3 image the first row written starts at byte 16.
            png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(row) * width * 4));
        }
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may only show here; fclose stands first to
    // run even after a failure.
    ok = (std::fclose(fp) == 0) && ok;
    if (ok) {
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        std::remove(tmp.c_str());
    }
    return ok;
}

}  // namespace wick
