#pragma once

#include "engine/platform/WKImageDecoder.h"

namespace wick {

// TIFF through libtiff, from memory: alpha when the file has an extra
// alpha sample, handed out already premultiplied.
class WKImageDecoderTIFF : public WKImageDecoder {
public:
    bool recognises(const unsigned char* bytes, size_t length) const override;
    bool decode(const unsigned char* bytes, size_t length, Pixels* out) const override;
};

}  // namespace wick
