#pragma once

#include "engine/base/WKObject.h"

namespace wick {

// The loader of ETC (".pkm") texture files. This platform has no ETC
// support: every file is refused without being read, so the name, width and
// height stay 0.
class WKTextureETC : public WKObject {
public:
    WKTextureETC();
    virtual ~WKTextureETC();

    // Always false here.
    bool initWithFile(const char* file);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    unsigned int m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

}  // namespace wick
