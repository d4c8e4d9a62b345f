/*
 * Holds where one image lies in a texture, in both pixels and points. The factories that take
 * points scale them up to pixels first, and initWithTexture then divides to get the point values,
 * so both sets of fields come from the same pixel input. The texture is either held with a
 * reference or looked up by file name at each request.
 */
#include "engine/sprites/WKSpriteFrame.h"

#include "engine/director/WKDirector.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

namespace {

// A factor of 0 or less counts as 1, so the divisions in initWithTexture never divide by zero.
float contentScaleFactor() {
    const float s = WKDirector::sharedDirector()->getContentScaleFactor();
    return s > 0.0f ? s : 1.0f;
}

// Undone by the division in initWithTexture: with a factor of 2, a width of 30 points becomes 60
// pixels here and 30 points again in m_obRect.
WKRect rectToPixels(const WKRect& rect) {
    const float s = contentScaleFactor();
    return WKRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

}  // namespace

WKSpriteFrame::WKSpriteFrame()
    : m_obOffset(),
      m_obOriginalSize(),
      m_obRectInPixels(),
      m_bRotated(false),
      m_obRect(),
      m_obOffsetInPixels(),
      m_obOriginalSizeInPixels(),
      m_pTexture(nullptr),
      m_strTextureFilename() {}

WKSpriteFrame::~WKSpriteFrame() {
    WK_SAFE_RELEASE(m_pTexture);
}

WKSpriteFrame* WKSpriteFrame::createWithTextureFilename(const char* filename, const WKRect& rect) {
    const WKRect pixels = rectToPixels(rect);
    WKSpriteFrame* frame = new WKSpriteFrame();
    frame->initWithTextureFilename(filename, pixels, false, WKPointZero, pixels.size);
    frame->autorelease();
    return frame;
}

WKSpriteFrame* WKSpriteFrame::createWithTexture(WKTexture2D* texture, const WKRect& rect) {
    const WKRect pixels = rectToPixels(rect);
    WKSpriteFrame* frame = new WKSpriteFrame();
    frame->initWithTexture(texture, pixels, false, WKPointZero, pixels.size);
    frame->autorelease();
    return frame;
}

WKSpriteFrame* WKSpriteFrame::createWithTextureRotated(WKTexture2D* texture, const WKRect& rect, bool rotated,
                                                       const WKPoint& offset, const WKSize& originalSize) {
    WKSpriteFrame* frame = new WKSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

// May run again on a frame already in use, as the frame cache does on a reload: every field is
// replaced except m_strTextureFilename.
bool WKSpriteFrame::initWithTexture(WKTexture2D* texture, const WKRect& rectInPixels, bool rotated,
                                    const WKPoint& offsetInPixels, const WKSize& originalSizeInPixels) {
    setTexture(texture);
    const float s = contentScaleFactor();
    m_obRectInPixels = rectInPixels;
    m_obRect = WKRect(rectInPixels.origin.x / s, rectInPixels.origin.y / s, rectInPixels.size.width / s,
                      rectInPixels.size.height / s);
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = WKPoint(offsetInPixels.x / s, offsetInPixels.y / s);
    m_obOriginalSizeInPixels = originalSizeInPixels;
    m_obOriginalSize = WKSize(originalSizeInPixels.width / s, originalSizeInPixels.height / s);
    m_bRotated = rotated;
    return true;
}

bool WKSpriteFrame::initWithTextureFilename(const char* filename, const WKRect& rectInPixels, bool rotated,
                                            const WKPoint& offsetInPixels, const WKSize& originalSizeInPixels) {
    // The null texture releases one held before, so that getTexture goes by the file name.
    initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    m_strTextureFilename = filename ? filename : "";
    return true;
}

WKObject* WKSpriteFrame::copyWithZone(WKZone* pZone) {
    WKSpriteFrame* copy = new WKSpriteFrame();
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                  m_obOriginalSizeInPixels);
    // Has to follow the init call, which leaves the copy without a texture.
    copy->setTexture(m_pTexture);
    return copy;
}

WKTexture2D* WKSpriteFrame::getTexture() {
    if (m_pTexture) {
        return m_pTexture;
    }
    if (!m_strTextureFilename.empty()) {
        return WKTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void WKSpriteFrame::setTexture(WKTexture2D* texture) {
    if (m_pTexture != texture) {
        // The new texture is retained before the old one is released, so the field never names a
        // texture without a reference.
        WK_SAFE_RETAIN(texture);
        WK_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
    }
}

}  // namespace wick
