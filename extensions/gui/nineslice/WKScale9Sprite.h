#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

class WKSprite;
class WKSpriteBatchNode;
class WKSpriteFrame;

namespace extension {

// An image stretched to any size without distorting its borders.
//
// Four cap insets cut the image (a file, a rectangle of one, or a sprite
// frame, also one stored a quarter turn rotated in its texture) into three
// columns and three rows: the corners keep their size, the top and bottom
// edges stretch across, the left and right edges up and down, the centre
// both ways. The nine pieces are sprites of one batch node (capacity 9), so
// the whole image draws in one call. Cap insets are a rectangle in the
// image's own coordinates, y downwards from its top left corner: origin x is
// the left column's width, origin y the top row's height, the size is the
// centre's. A zero rectangle means the default thirds.
//
// Every init operation may be called again on a live sprite: it rebuilds the
// pieces in place with the new image, keeping the sprite's colour and
// opacity, and resets the size to the image's. Stretching (setPreferredSize,
// setContentSize) only re-places and re-scales the pieces, at the next draw.
//
// Safe forms: an image that cannot be loaded, or a frame name the cache does
// not know, changes nothing and answers false; cap insets reaching outside
// the image are clamped into it, so no piece has a negative size; a centre
// column or row of zero size stretches by 0 on that axis, never by an
// infinite or undefined factor.
//
// The colour and opacity are the sprite's own values, handed to all nine
// pieces; before the first image they are dropped.
class WKScale9Sprite : public WKNodeRGBA {
public:
    WKScale9Sprite();
    ~WKScale9Sprite() override;

    // Autoreleased, empty: no image, no pieces, size (0, 0).
    static WKScale9Sprite* create();

    bool init() override;

    virtual WKSize getOriginalSize();
    virtual WKSize getPreferredSize();
    // The content size, and remembered as the preferred size.
    virtual void setPreferredSize(const WKSize& size);
    virtual WKRect getCapInsets();
    // Rebuilds the pieces with the new insets at the current content size;
    // nothing before the first image.
    virtual void setCapInsets(const WKRect& capInsets);
    // The four insets in points; each setter rebuilds the cap insets from
    // all four (all 0: the default thirds).
    virtual float getInsetLeft();
    virtual void setInsetLeft(float insetLeft);
    virtual float getInsetTop();
    virtual void setInsetTop(float insetTop);
    virtual float getInsetRight();
    virtual void setInsetRight(float insetRight);
    virtual float getInsetBottom();
    virtual void setInsetBottom(float insetBottom);

    // The init family. A zero rectangle stands for the whole texture; zero
    // cap insets for the default thirds. Without a batch node the sprite is
    // left as it is.
    virtual bool initWithBatchNodeRotated(WKSpriteBatchNode* batchNode, const WKRect& rect, bool rotated,
                                          const WKRect& capInsets);
    virtual bool initWithBatchNode(WKSpriteBatchNode* batchNode, const WKRect& rect, const WKRect& capInsets);
    virtual bool initWithFileRectCapInsets(const char* file, const WKRect& rect, const WKRect& capInsets);
    virtual bool initWithFileRect(const char* file, const WKRect& rect);
    virtual bool initWithFileCapInsets(const WKRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrameCapInsets(WKSpriteFrame* spriteFrame, const WKRect& capInsets);
    virtual bool initWithSpriteFrame(WKSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameNameCapInsets(const char* spriteFrameName, const WKRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);

    // Cuts the image into the nine pieces again.
    virtual bool updateWithBatchNode(WKSpriteBatchNode* batchNode, const WKRect& rect, bool rotated,
                                     const WKRect& capInsets);
    // The frame's image at its own size, default thirds, insets reset to 0.
    virtual void setSpriteFrame(WKSpriteFrame* spriteFrame);

    // Marks the pieces for placement at the next draw.
    void setContentSize(const WKSize& size) override;
    void visit() override;

    uint8_t getOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    const wkColor3B& getColor() override;
    void setColor(const wkColor3B& color) override;
    void updateDisplayedColor(const wkColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    // Read access for callers that check the build.
    WKSpriteBatchNode* getBatchNode() const { return m_pScale9Image; }
    bool isSpriteFrameRotated() const { return m_bSpriteFrameRotated; }
    const WKRect& getCapInsetsInternal() const { return m_capInsetsInternal; }
    // The pieces, row by row from the top: 0 top left .. 8 bottom right;
    // null before the first image.
    WKSprite* getPiece(int index) const;

protected:
    // Places and scales the nine pieces for the content size.
    void updatePositions();
    // The cap insets built from the four inset values, handed to setCapInsets.
    void updateCapInset();

    WKSize m_originalSize;
    WKSize m_preferredSize;
    WKRect m_capInsets;
    float m_insetLeft;
    float m_insetTop;
    float m_insetRight;
    float m_insetBottom;
    bool m_bSpritesGenerated;
    WKRect m_spriteRect;
    bool m_bSpriteFrameRotated;
    WKRect m_capInsetsInternal;
    bool m_positionsAreDirty;
    WKSpriteBatchNode* m_pScale9Image;
    WKSprite* m_pTopLeft;
    WKSprite* m_pTop;
    WKSprite* m_pTopRight;
    WKSprite* m_pLeft;
    WKSprite* m_pCentre;
    WKSprite* m_pRight;
    WKSprite* m_pBottomLeft;
    WKSprite* m_pBottom;
    WKSprite* m_pBottomRight;
    bool m_bOpacityModifyRGB;
    uint8_t m_opacity;
    wkColor3B m_color;

private:
    void releasePieces();
};

}  // namespace extension
}  // namespace wick
