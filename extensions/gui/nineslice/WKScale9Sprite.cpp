/*
 * Cuts an image into nine sprites under one batch node and, at draw time, places and scales them
 * to fill the content size. The init calls, setSpriteFrame and the inset setters lead to
 * updateWithBatchNode, which drops the old pieces, cuts new ones and sets the content size to the
 * image's. A size change only raises m_positionsAreDirty; visit then runs updatePositions and
 * clears the flag before the children draw. The members hold their own references to the pieces
 * and the batch node, besides those of the node tree. Colour and opacity reach the pieces by a
 * walk over the batch node's children.
 */
#include "extensions/gui/nineslice/WKScale9Sprite.h"

#include <algorithm>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"

namespace wick {
namespace extension {

namespace {

// The nine pieces' z orders and tags in the batch node, in the order they
// are added: centre first, then the edges, then the corners on top.
enum PieceSlot { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight };

// The slot indexes the rectangle and member tables in updateWithBatchNode; the z order and tag are
// passed on to addChildWithZTag unchanged.
struct PieceOrder {
    PieceSlot slot;
    int zOrder;
    int tag;
};

// Tags do not follow the slot numbers: the left edge is slot 3 but carries tag 2, and the bottom
// edge is slot 7 with tag 4. getPiece takes a slot, so a tag must not be used as its index.
const PieceOrder kPieceOrder[9] = {
    {kCentre, 0, 0},     {kTop, 1, 1},     {kBottom, 1, 4},     {kLeft, 1, 2},        {kRight, 1, 3},
    {kTopLeft, 2, 6},    {kTopRight, 2, 5}, {kBottomLeft, 2, 8}, {kBottomRight, 2, 7},
};

// A stretch factor: what is to be covered over what the piece covers, 0
// when the piece has no extent on that axis.
float stretch(float span, float pieceExtent) { return pieceExtent > 0.0f ? span / pieceExtent : 0.0f; }

}  // namespace

WKScale9Sprite::WKScale9Sprite()
    : m_insetLeft(0.0f),
      m_insetTop(0.0f),
      m_insetRight(0.0f),
      m_insetBottom(0.0f),
      m_bSpritesGenerated(false),
      m_bSpriteFrameRotated(false),
      m_positionsAreDirty(false),
      m_pScale9Image(nullptr),
      m_pTopLeft(nullptr),
      m_pTop(nullptr),
      m_pTopRight(nullptr),
      m_pLeft(nullptr),
      m_pCentre(nullptr),
      m_pRight(nullptr),
      m_pBottomLeft(nullptr),
      m_pBottom(nullptr),
      m_pBottomRight(nullptr),
      m_bOpacityModifyRGB(false),
      m_opacity(255),
      m_color(wkWHITE) {}

WKScale9Sprite::~WKScale9Sprite() {
    releasePieces();
    WK_SAFE_RELEASE_NULL(m_pScale9Image);
}

// Gives up the reference each piece got from new in updateWithBatchNode. The pointers become null
// as well, so a second call does nothing and updatePositions can tell that there is nothing to
// place.
void WKScale9Sprite::releasePieces() {
    WK_SAFE_RELEASE_NULL(m_pTopLeft);
    WK_SAFE_RELEASE_NULL(m_pTop);
    WK_SAFE_RELEASE_NULL(m_pTopRight);
    WK_SAFE_RELEASE_NULL(m_pLeft);
    WK_SAFE_RELEASE_NULL(m_pCentre);
    WK_SAFE_RELEASE_NULL(m_pRight);
    WK_SAFE_RELEASE_NULL(m_pBottomLeft);
    WK_SAFE_RELEASE_NULL(m_pBottom);
    WK_SAFE_RELEASE_NULL(m_pBottomRight);
}

WKScale9Sprite* WKScale9Sprite::create() {
    WKScale9Sprite* sprite = new WKScale9Sprite();
    if (sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// A null batch node skips the build but still counts as success, so create hands out an empty
// sprite instead of deleting it.
bool WKScale9Sprite::init() { return initWithBatchNode(nullptr, WKRectZero, WKRectZero); }

// The table follows the order of PieceSlot, so a slot value serves as the index; a number outside
// 0 to 8 gives null.
WKSprite* WKScale9Sprite::getPiece(int index) const {
    WKSprite* const pieces[9] = {m_pTopLeft, m_pTop,        m_pTopRight, m_pLeft,       m_pCentre,
                                 m_pRight,   m_pBottomLeft, m_pBottom,   m_pBottomRight};
    return index >= 0 && index < 9 ? pieces[index] : nullptr;
}

// ---- the init family ----

bool WKScale9Sprite::initWithBatchNodeRotated(WKSpriteBatchNode* batchNode, const WKRect& rect, bool rotated,
                                              const WKRect& capInsets) {
    // Only this path moves the anchor to the centre. setCapInsets and setSpriteFrame call
    // updateWithBatchNode directly, so an anchor the caller has chosen survives them.
    if (batchNode) {
        updateWithBatchNode(batchNode, rect, rotated, capInsets);
        setAnchorPoint(WKPoint(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

bool WKScale9Sprite::initWithBatchNode(WKSpriteBatchNode* batchNode, const WKRect& rect, const WKRect& capInsets) {
    return initWithBatchNodeRotated(batchNode, rect, false, capInsets);
}

bool WKScale9Sprite::initWithFileRectCapInsets(const char* file, const WKRect& rect, const WKRect& capInsets) {
    WKSpriteBatchNode* batchNode = WKSpriteBatchNode::createWithFile(file, 9);
    // Without an image there is nothing to cut: the sprite keeps what it shows.
    if (batchNode == nullptr) {
        return false;
    }
    return initWithBatchNode(batchNode, rect, capInsets);
}

bool WKScale9Sprite::initWithFileRect(const char* file, const WKRect& rect) {
    return initWithFileRectCapInsets(file, rect, WKRectZero);
}

bool WKScale9Sprite::initWithFileCapInsets(const WKRect& capInsets, const char* file) {
    return initWithFileRectCapInsets(file, WKRectZero, capInsets);
}

bool WKScale9Sprite::initWithFile(const char* file) { return initWithFileRect(file, WKRectZero); }

bool WKScale9Sprite::initWithSpriteFrameCapInsets(WKSpriteFrame* spriteFrame, const WKRect& capInsets) {
    // Settled before anything is rebuilt, so a null frame, or one without a texture, leaves the
    // current image in place.
    WKTexture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (texture == nullptr) {
        return false;
    }
    WKSpriteBatchNode* batchNode = WKSpriteBatchNode::createWithTexture(texture, 9);
    // The rectangle's width and height are those of the upright image even for a rotated frame;
    // the flag alone tells the build that the texels lie turned.
    return initWithBatchNodeRotated(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool WKScale9Sprite::initWithSpriteFrame(WKSpriteFrame* spriteFrame) {
    return initWithSpriteFrameCapInsets(spriteFrame, WKRectZero);
}

bool WKScale9Sprite::initWithSpriteFrameNameCapInsets(const char* spriteFrameName, const WKRect& capInsets) {
    if (spriteFrameName == nullptr) {
        return false;
    }
    WKSpriteFrame* frame = WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (frame == nullptr) {
        return false;
    }
    return initWithSpriteFrameCapInsets(frame, capInsets);
}

bool WKScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName) {
    return initWithSpriteFrameNameCapInsets(spriteFrameName, WKRectZero);
}

// ---- the build ----

bool WKScale9Sprite::updateWithBatchNode(WKSpriteBatchNode* batchNode, const WKRect& rect, bool rotated,
                                         const WKRect& capInsets) {
    m_bSpriteFrameRotated = rotated;
    // Read before the rebuild, because the new sprites start with a colour and opacity of their
    // own and get these two back at the end.
    const uint8_t opacity = getOpacity();
    const wkColor3B color = getColor();

    // The old batch node leaves this sprite, the old pieces leave the batch.
    removeAllChildrenWithCleanup(true);
    releasePieces();
    // setCapInsets passes the batch node that is already held. Its count is then left alone, and
    // the member's reference is what keeps it alive now that it is no longer a child.
    if (batchNode != m_pScale9Image) {
        WK_SAFE_RETAIN(batchNode);
        WK_SAFE_RELEASE(m_pScale9Image);
        m_pScale9Image = batchNode;
    }
    if (m_pScale9Image == nullptr) {
        return false;
    }
    // A reused batch node still holds the previous pieces, and one from a caller may bring
    // children of its own. Left in, they would draw along with the new pieces and be tinted by
    // setColor and setOpacity.
    m_pScale9Image->removeAllChildrenWithCleanup(true);

    // Kept as given, for getCapInsets; the clamped form goes into m_capInsetsInternal.
    m_capInsets = capInsets;
    // rect may be m_spriteRect itself, handed in by setCapInsets, so everything below works from
    // this copy.
    WKRect imageRect = rect;
    if (imageRect.equals(WKRectZero)) {
        WKTextureAtlas* atlas = m_pScale9Image->getTextureAtlas();
        WKTexture2D* texture = atlas ? atlas->getTexture() : nullptr;
        const WKSize textureSize = texture ? texture->getContentSize() : WKSizeZero;
        imageRect = WKRect(0.0f, 0.0f, textureSize.width, textureSize.height);
    }
    // Stored after a zero rectangle has become the whole texture, so a later setCapInsets cuts the
    // same area again.
    m_spriteRect = imageRect;
    m_originalSize = imageRect.size;
    m_preferredSize = m_originalSize;

    const float w = std::max(0.0f, imageRect.size.width);
    const float h = std::max(0.0f, imageRect.size.height);
    WKRect insets = capInsets;
    if (insets.equals(WKRectZero)) {
        // An image of 90 by 60 gives (30, 20, 30, 20): three columns of 30 and three rows of 20.
        insets = WKRect(w / 3, h / 3, w / 3, h / 3);
    }
    // Insets reaching outside the image are pulled into it, so that no
    // column or row has a negative extent.
    const float left = std::min(std::max(insets.origin.x, 0.0f), w);
    // The origin is clamped first and the centre then gets at most what is left. In an image 90
    // wide, an origin x of 20 with a width of 100 gives left 20, centre 70 and right 0.
    const float centre = std::min(std::max(insets.size.width, 0.0f), w - left);
    // The last column takes the remainder, so the three together cover the image's width without a
    // gap or an overlap; the bottom row is found the same way.
    const float right = w - (left + centre);
    const float top = std::min(std::max(insets.origin.y, 0.0f), h);
    const float middle = std::min(std::max(insets.size.height, 0.0f), h - top);
    const float bottom = h - (top + middle);
    m_capInsetsInternal = WKRect(left, top, centre, middle);

    // Piece rectangles in the image's own coordinates (y down), by slot.
    const WKRect pieceRects[9] = {
        WKRect(0, 0, left, top),
        WKRect(left, 0, centre, top),
        WKRect(left + centre, 0, right, top),
        WKRect(0, top, left, middle),
        WKRect(left, top, centre, middle),
        WKRect(left + centre, top, right, middle),
        WKRect(0, top + middle, left, bottom),
        WKRect(left, top + middle, centre, bottom),
        WKRect(left + centre, top + middle, right, bottom),
    };
    WKTexture2D* texture = m_pScale9Image->getTexture();
    WKSprite** slots[9] = {&m_pTopLeft, &m_pTop,        &m_pTopRight, &m_pLeft,       &m_pCentre,
                           &m_pRight,   &m_pBottomLeft, &m_pBottom,   &m_pBottomRight};
    for (const PieceOrder& order : kPieceOrder) {
        const WKRect& piece = pieceRects[order.slot];
        // The reference from new belongs to the member and lasts until releasePieces; the batch
        // node takes its own when the sprite is added.
        WKSprite* sprite = new WKSprite();
        if (rotated) {
            // The image lies a quarter turn clockwise in its texture: the
            // piece's texels start where its rectangle lands when turned
            // about the image's place (written out, so no cosine rounding
            // moves the texture coordinates).
            const WKRect turned(imageRect.origin.x + h - piece.origin.y - piece.size.height,
                                imageRect.origin.y + piece.origin.x, piece.size.width, piece.size.height);
            // For an image of 30 by 12 stored at (100, 50), the top left piece of 10 by 4 starts
            // at x = 100 + 12 - 0 - 4 = 108 and y = 50 + 0 = 50. Its size stays upright, 10 by 4,
            // and the last argument marks it as turned.
            sprite->initWithTextureRectRotated(texture, turned, true);
        } else {
            sprite->initWithTextureRect(texture, WKRect(imageRect.origin.x + piece.origin.x,
                                                        imageRect.origin.y + piece.origin.y, piece.size.width,
                                                        piece.size.height));
        }
        m_pScale9Image->addChildWithZTag(sprite, order.zOrder, order.tag);
        *slots[order.slot] = sprite;
    }

    // This also raises m_positionsAreDirty, which the new pieces need: they have not been placed
    // yet, and the next visit does it.
    setContentSize(imageRect.size);
    addChild(m_pScale9Image);

    // Has to follow the loop, since both setters walk the batch node's children. On the first
    // build there is no earlier colour to carry over, so the pieces keep what they start with.
    if (m_bSpritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_bSpritesGenerated = true;
    return true;
}

void WKScale9Sprite::setSpriteFrame(WKSpriteFrame* spriteFrame) {
    WKTexture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (texture == nullptr) {
        return;
    }
    WKSpriteBatchNode* batchNode = WKSpriteBatchNode::createWithTexture(texture, 9);
    updateWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), WKRectZero);
    // Written directly, because each inset setter would go through updateCapInset and cut the
    // pieces once more.
    m_insetLeft = 0.0f;
    m_insetTop = 0.0f;
    m_insetRight = 0.0f;
    m_insetBottom = 0.0f;
}

// ---- size and insets ----

void WKScale9Sprite::setContentSize(const WKSize& size) {
    WKNodeRGBA::setContentSize(size);
    // The pieces are not touched here, so several size changes between two draws cost one
    // placement.
    m_positionsAreDirty = true;
}

WKSize WKScale9Sprite::getOriginalSize() { return m_originalSize; }

WKSize WKScale9Sprite::getPreferredSize() { return m_preferredSize; }

void WKScale9Sprite::setPreferredSize(const WKSize& size) {
    setContentSize(size);
    // Only a record for getPreferredSize; updatePositions fits the pieces to the content size.
    m_preferredSize = size;
}

WKRect WKScale9Sprite::getCapInsets() { return m_capInsets; }

void WKScale9Sprite::setCapInsets(const WKRect& capInsets) {
    if (m_pScale9Image == nullptr) {
        return;
    }
    // The build resets the content size to the image's, so the current one is saved and put back:
    // a sprite stretched to 200 by 80 keeps that size under its new insets.
    const WKSize size = m_obContentSize;
    updateWithBatchNode(m_pScale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(size);
}

void WKScale9Sprite::updateCapInset() {
    WKRect insets;
    // Four zeros are passed on as a zero rectangle, which selects the thirds. Computed like other
    // values, they would give a centre covering the whole image and no borders at all.
    if (m_insetLeft == 0.0f && m_insetTop == 0.0f && m_insetRight == 0.0f && m_insetBottom == 0.0f) {
        insets = WKRectZero;
    } else if (m_bSpriteFrameRotated) {
        insets = WKRect(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    } else {
        // The two far insets turn into an extent: for an image of 90 by 60 with left 10, top 5,
        // right 20 and bottom 15, the rectangle is (10, 5, 60, 40).
        insets = WKRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

float WKScale9Sprite::getInsetLeft() { return m_insetLeft; }
float WKScale9Sprite::getInsetTop() { return m_insetTop; }
float WKScale9Sprite::getInsetRight() { return m_insetRight; }
float WKScale9Sprite::getInsetBottom() { return m_insetBottom; }

// Once there is an image, each of the four setters cuts the pieces anew. Setting all four in a row
// costs four builds, and those in between use the insets set so far.
void WKScale9Sprite::setInsetLeft(float insetLeft) {
    m_insetLeft = insetLeft;
    updateCapInset();
}

void WKScale9Sprite::setInsetTop(float insetTop) {
    m_insetTop = insetTop;
    updateCapInset();
}

void WKScale9Sprite::setInsetRight(float insetRight) {
    m_insetRight = insetRight;
    updateCapInset();
}

void WKScale9Sprite::setInsetBottom(float insetBottom) {
    m_insetBottom = insetBottom;
    updateCapInset();
}

// ---- drawing ----

void WKScale9Sprite::updatePositions() {
    // Before the first image the pieces are null. The build fills all nine together, so these five
    // also answer for the four edges.
    if (!(m_pTopLeft && m_pTopRight && m_pBottomRight && m_pBottomLeft && m_pCentre)) {
        return;
    }
    const WKSize size = m_obContentSize;
    const float sizableWidth = size.width - m_pTopLeft->getContentSize().width - m_pTopRight->getContentSize().width;
    const float sizableHeight =
        size.height - m_pTopLeft->getContentSize().height - m_pBottomRight->getContentSize().height;
    // A width of 100 with corners of 10 on both sides leaves 80, so a centre piece 20 wide is
    // scaled by 4. The top and bottom edges share this factor because they were cut to the
    // centre's width.
    const float horizontalScale = stretch(sizableWidth, m_pCentre->getContentSize().width);
    const float verticalScale = stretch(sizableHeight, m_pCentre->getContentSize().height);
    m_pCentre->setScaleX(horizontalScale);
    m_pCentre->setScaleY(verticalScale);
    // For a centre without extent the factor is 0 and so is this product, which puts the right
    // column directly against the left one.
    const float rescaledWidth = m_pCentre->getContentSize().width * horizontalScale;
    const float rescaledHeight = m_pCentre->getContentSize().height * verticalScale;
    const float leftWidth = m_pBottomLeft->getContentSize().width;
    const float bottomHeight = m_pBottomLeft->getContentSize().height;

    for (WKSprite* piece :
         {m_pBottomLeft, m_pBottomRight, m_pTopLeft, m_pTopRight, m_pLeft, m_pRight, m_pTop, m_pBottom, m_pCentre}) {
        // With the anchor in the lower left corner, scaling grows a piece only to the right and
        // upwards, so the positions below are plain sums of column widths and row heights.
        piece->setAnchorPoint(WKPointZero);
    }
    // Positions run upwards from the bottom, while the pieces were cut with y downwards, so the
    // bottom row is the one at y 0. With a left column of 10 and a centre scaled to 80, the right
    // column starts at x 90.
    m_pBottomLeft->setPosition(WKPoint(0.0f, 0.0f));
    m_pBottomRight->setPosition(WKPoint(leftWidth + rescaledWidth, 0.0f));
    m_pTopLeft->setPosition(WKPoint(0.0f, bottomHeight + rescaledHeight));
    m_pTopRight->setPosition(WKPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    m_pLeft->setPosition(WKPoint(0.0f, bottomHeight));
    m_pLeft->setScaleY(verticalScale);
    m_pRight->setPosition(WKPoint(leftWidth + rescaledWidth, bottomHeight));
    m_pRight->setScaleY(verticalScale);
    m_pBottom->setPosition(WKPoint(leftWidth, 0.0f));
    m_pBottom->setScaleX(horizontalScale);
    m_pTop->setPosition(WKPoint(leftWidth, bottomHeight + rescaledHeight));
    m_pTop->setScaleX(horizontalScale);
    m_pCentre->setPosition(WKPoint(leftWidth, bottomHeight));
}

void WKScale9Sprite::visit() {
    // Placement has to come before the base visit, which draws the children; otherwise a resized
    // sprite would show its old layout for one more frame.
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    WKNodeRGBA::visit();
}

// ---- colour and opacity ----

uint8_t WKScale9Sprite::getOpacity() { return m_opacity; }

void WKScale9Sprite::setOpacity(uint8_t opacity) {
    if (m_pScale9Image == nullptr) {
        return;
    }
    m_opacity = opacity;
    WKObject* child = nullptr;
    WK_ARRAY_FOREACH(m_pScale9Image->getChildren(), child) {
        // A child that does not offer the colour protocol is passed over; the cast gives null for
        // it.
        if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(child)) {
            rgba->setOpacity(m_opacity);
        }
    }
}

void WKScale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    WKNodeRGBA::updateDisplayedOpacity(parentOpacity);
    setOpacity(parentOpacity);
}

// Returns a reference to the member, so whoever needs the old colour across a later setColor has
// to copy it, as updateWithBatchNode does.
const wkColor3B& WKScale9Sprite::getColor() { return m_color; }

void WKScale9Sprite::setColor(const wkColor3B& color) {
    if (m_pScale9Image == nullptr) {
        return;
    }
    m_color = color;
    WKObject* child = nullptr;
    WK_ARRAY_FOREACH(m_pScale9Image->getChildren(), child) {
        if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(child)) {
            rgba->setColor(m_color);
        }
    }
}

void WKScale9Sprite::updateDisplayedColor(const wkColor3B& parentColor) {
    WKNodeRGBA::updateDisplayedColor(parentColor);
    setColor(parentColor);
}

void WKScale9Sprite::setOpacityModifyRGB(bool value) {
    if (m_pScale9Image == nullptr) {
        return;
    }
    m_bOpacityModifyRGB = value;
    WKObject* child = nullptr;
    // The walk goes through the batch node's children, not the nine members, just as for colour
    // and opacity.
    WK_ARRAY_FOREACH(m_pScale9Image->getChildren(), child) {
        if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(child)) {
            rgba->setOpacityModifyRGB(m_bOpacityModifyRGB);
        }
    }
}

bool WKScale9Sprite::isOpacityModifyRGB() { return m_bOpacityModifyRGB; }

}  // namespace extension
}  // namespace wick
