#pragma once

#include <cstddef>

#include "engine/base/WKObject.h"

namespace wick {

// The loader of ETC (".pkm") texture files. This platform has no ETC
// support: every file is refused without being read, so the name, width and
// height stay 0.
class WKTextureETC : public WKObject {
public:
    WKTextureETC();
    virtual ~WKTextureETC();

    // Whether the bytes are an ETC file (the "PKM " signature, version
    // "10" or "20").
    static bool recognises(const unsigned char* bytes, size_t length);

    // Always false here.
    bool initWithFile(const char* file);
    bool initWithData(const unsigned char* bytes, size_t length);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    unsigned int m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

}  // namespace wick
