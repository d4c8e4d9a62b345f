#include "engine/platform/WKImageDecoderWebP.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstring>

namespace wick {

namespace {

// The most pixels one byte of data is taken to describe. Neither coder has
// a true bound (a lossless picture whose codes each have a single symbol
// spends no bits at all on a pixel, and a lossy one spends a fraction of a
// bit on a skipped macroblock), yet decoding such a picture costs its full
// size in memory and time: a 72-byte file could ask for 30 million pixels
// and seconds of work. 4096 pixels a byte is beyond what backward references
// reach with real codes, so only degenerate flat pictures far larger than
// their files are refused.
const unsigned long long kPixelsPerByte = 4096;

// The bytes the file needs: what its RIFF header says it has (eight more
// than the size field), and one byte per kPixelsPerByte pixels.
unsigned long long leastBytes(const unsigned char* bytes, size_t length, int width, int height) {
    unsigned long long riff = 0;
    if (length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0) {
        riff = (static_cast<unsigned long long>(bytes[4]) | static_cast<unsigned long long>(bytes[5]) << 8 |
                static_cast<unsigned long long>(bytes[6]) << 16 | static_cast<unsigned long long>(bytes[7]) << 24) +
               8;
    }
    const unsigned long long pixels = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    return std::max(riff, pixels / kPixelsPerByte);
}

}  // namespace

bool WKImageDecoderWebP::recognises(const unsigned char* bytes, size_t length) const {
    return length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

bool WKImageDecoderWebP::decode(const unsigned char* bytes, size_t length, Pixels* out) const {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return false;
    }
    if (WebPGetFeatures(bytes, length, &config.input) != VP8_STATUS_OK) {
        return false;
    }
    const int width = config.input.width, height = config.input.height;
    if (!sizeAllowed(width, height) ||
        !dataCanFill("WebP", width, height, length, leastBytes(bytes, length, width, height))) {
        return false;
    }
    unsigned char* pixels = newPixels(width, height);
    if (!pixels) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (WebPDecode(bytes, length, &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        delete[] pixels;
        return false;
    }
    WebPFreeDecBuffer(&config.output);
    out->data = pixels;
    out->width = width;
    out->height = height;
    out->hasAlpha = config.input.has_alpha != 0;
    out->premultiplied = false;
    return true;
}

}  // namespace wick
