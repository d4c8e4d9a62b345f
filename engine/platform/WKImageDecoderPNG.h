#pragma once

#include "engine/platform/WKImageDecoder.h"

namespace wick {

// PNG through libpng: any bit depth and colour type; alpha when the file
// has an alpha channel or transparency, straight (not premultiplied).
class WKImageDecoderPNG : public WKImageDecoder {
public:
    bool recognises(const unsigned char* bytes, size_t length) const override;
    bool decode(const unsigned char* bytes, size_t length, Pixels* out) const override;
};

}  // namespace wick
