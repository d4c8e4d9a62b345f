#pragma once

#include "engine/platform/WKImageDecoder.h"

namespace wick {

// JPEG through libjpeg: greyscale, RGB, CMYK and YCCK (Adobe's inverted
// CMYK too), always opaque.
class WKImageDecoderJPEG : public WKImageDecoder {
public:
    bool recognises(const unsigned char* bytes, size_t length) const override;
    bool decode(const unsigned char* bytes, size_t length, Pixels* out) const override;
};

}  // namespace wick
