#include "engine/textures/WKTextureETC.h"

#include "engine/render/wkGLStateCache.h"

namespace wick {

WKTextureETC::WKTextureETC() : m_uName(0), m_uWidth(0), m_uHeight(0) {}

WKTextureETC::~WKTextureETC() {
    if (m_uName != 0) {
        wkGLDeleteTexture(m_uName);
    }
}

bool WKTextureETC::initWithFile(const char* file) {
    (void)file;
    return false;
}

}  // namespace wick
