#include "engine/platform/WKImageDecoderPNG.h"

#include <png.h>

#include <cstring>

namespace wick {

namespace {

// The image data inflates to a filter byte and at least one bit per pixel
// per row; deflate cannot shrink data more than 1032 to 1 (a 258-byte match
// in two bits at best).
unsigned long long leastBytes(unsigned long long width, unsigned long long height) {
    return height * (1 + (width + 7) / 8) / 1032;
}

}  // namespace

bool WKImageDecoderPNG::recognises(const unsigned char* bytes, size_t length) const {
    return length >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool WKImageDecoderPNG::decode(const unsigned char* bytes, size_t length, Pixels* out) const {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) {
        return false;
    }
    if (!sizeAllowed(image.width, image.height) ||
        !dataCanFill("PNG", image.width, image.height, length, leastBytes(image.width, image.height))) {
        png_image_free(&image);
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    unsigned char* pixels = newPixels(image.width, image.height);
    if (!pixels) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        delete[] pixels;
        png_image_free(&image);
        return false;
    }
    out->data = pixels;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->hasAlpha = alpha;
    out->premultiplied = false;
    return true;
}

}  // namespace wick
