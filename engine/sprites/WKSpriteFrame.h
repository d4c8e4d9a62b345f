#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

class WKTexture2D;

// A named rectangle of a texture with what a sprite needs to place it as if
// it were the untrimmed original image: whether it is stored turned by 90
// degrees (its width and height swapped in the texture), the offset of the
// trimmed rectangle's centre from the original's centre, and the original
// size. Pixel values are the source; point values are the pixel values
// divided by the director's content scale factor when the frame is made.
//
// A frame made from a file name holds no texture: getTexture asks the
// texture cache each time. Frames are shared and, once initialised, change
// only through setTexture.
class WKSpriteFrame : public WKObject {
public:
    WKSpriteFrame();
    virtual ~WKSpriteFrame();

    // Rect in points: scaled to pixels, not rotated, zero offset, original
    // size = the rect's size.
    static WKSpriteFrame* createWithTextureFilename(const char* filename, const WKRect& rect);
    static WKSpriteFrame* createWithTexture(WKTexture2D* texture, const WKRect& rect);
    // Every value in pixels.
    static WKSpriteFrame* createWithTextureRotated(WKTexture2D* texture, const WKRect& rect, bool rotated,
                                                   const WKPoint& offset, const WKSize& originalSize);

    // Every value in pixels. Retains the texture (null allowed).
    bool initWithTexture(WKTexture2D* texture, const WKRect& rectInPixels, bool rotated,
                         const WKPoint& offsetInPixels, const WKSize& originalSizeInPixels);
    // Every value in pixels; a null file name counts as empty.
    bool initWithTextureFilename(const char* filename, const WKRect& rectInPixels, bool rotated,
                                 const WKPoint& offsetInPixels, const WKSize& originalSizeInPixels);

    // A new frame owned by the caller (not autoreleased) with equal values
    // and the same texture.
    WKObject* copyWithZone(WKZone* pZone) override;

    const WKRect& getRect() const { return m_obRect; }
    const WKRect& getRectInPixels() const { return m_obRectInPixels; }
    bool isRotated() const { return m_bRotated; }
    const WKPoint& getOffset() const { return m_obOffset; }
    const WKPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    const WKSize& getOriginalSize() const { return m_obOriginalSize; }
    const WKSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    // Empty when the frame was made from a texture object.
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // The held texture; else, with a file name, the texture cache's texture
    // for it (not stored in the frame); else null.
    WKTexture2D* getTexture();
    // Retains the new texture and releases the old one when they differ.
    void setTexture(WKTexture2D* texture);

protected:
    WKPoint m_obOffset;
    WKSize m_obOriginalSize;
    WKRect m_obRectInPixels;
    bool m_bRotated;
    WKRect m_obRect;
    WKPoint m_obOffsetInPixels;
    WKSize m_obOriginalSizeInPixels;
    WKTexture2D* m_pTexture;
    std::string m_strTextureFilename;
};

}  // namespace wick
