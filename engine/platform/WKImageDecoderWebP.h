#pragma once

#include "engine/platform/WKImageDecoder.h"

namespace wick {

// WebP through libwebp (lossy and lossless): alpha when the file has it,
// straight (not premultiplied).
class WKImageDecoderWebP : public WKImageDecoder {
public:
    bool recognises(const unsigned char* bytes, size_t length) const override;
    bool decode(const unsigned char* bytes, size_t length, Pixels* out) const override;
};

}  // namespace wick
