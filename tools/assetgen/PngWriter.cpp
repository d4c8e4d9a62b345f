/*
 * Saves a Bitmap as a PNG through libpng: the file is opened, libpng's two structs are created,
 * the rows are gathered, and then header, pixels and end are written in that order. A failure at
 * any of these stages ends in an AssetError naming the path.
 */
#include "tools/assetgen/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/Bitmap.h"

namespace assetgen {

void PngWriter::write(const Bitmap& image, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw AssetError("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw AssetError("libpng could not start for " + path);
    }
    // The table holds pointers into the image, not copies. It is built before setjmp so that a
    // jump back from a libpng error leaves it whole and the throw still frees it.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw AssetError("libpng failed writing " + path);
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may only fail to reach the disk here, and unique_ptr discards what fclose
    // returns.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        throw AssetError("cannot write " + path);
    }
}

}  // namespace assetgen
