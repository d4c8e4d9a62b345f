/*
 * Refuses every ETC file: both loaders return false without looking at their input, so no GL name
 * is ever made, while recognises can still tell such a file by its leading bytes.
 */
#include "engine/textures/WKTextureETC.h"

#include <cstring>

#include "engine/render/wkGLStateCache.h"

namespace wick {

WKTextureETC::WKTextureETC() : m_uName(0), m_uWidth(0), m_uHeight(0) {}

WKTextureETC::~WKTextureETC() {
    if (m_uName != 0) {
        wkGLDeleteTexture(m_uName);
    }
}

bool WKTextureETC::recognises(const unsigned char* bytes, size_t length) {
    // The length test comes first, so the compares stay inside the buffer.
    return bytes && length >= 16 && std::memcmp(bytes, "PKM ", 4) == 0 &&
           (std::memcmp(bytes + 4, "10", 2) == 0 || std::memcmp(bytes + 4, "20", 2) == 0);
}

bool WKTextureETC::initWithFile(const char* file) {
    (void)file;
    return false;
}

bool WKTextureETC::initWithData(const unsigned char* bytes, size_t length) {
    (void)bytes;
    (void)length;
    return false;
}

}  // namespace wick
