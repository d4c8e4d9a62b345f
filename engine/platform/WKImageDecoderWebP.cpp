#include "engine/platform/WKImageDecoderWebP.h"

#include <webp/decode.h>

#include <cstring>

namespace wick {

namespace {

// The bytes the RIFF header says the file has (eight more than its size
// field); 0 for a bare bitstream without the header.
unsigned long long containerBytes(const unsigned char* bytes, size_t length) {
    if (length < 12 || std::memcmp(bytes, "RIFF", 4) != 0) {
        return 0;
    }
    const unsigned long long size = static_cast<unsigned long long>(bytes[4]) |
                                    static_cast<unsigned long long>(bytes[5]) << 8 |
                                    static_cast<unsigned long long>(bytes[6]) << 16 |
                                    static_cast<unsigned long long>(bytes[7]) << 24;
    return size + 8;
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
    // A lossless bitstream can spend no bits at all on a pixel, so the
    // picture gives no bound; what can be checked is that the container's
    // data is all there before the picture is allocated.
    if (!sizeAllowed(width, height) || !dataCanFill("WebP", width, height, length, containerBytes(bytes, length))) {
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
