/*
 * Draws a textured rectangle as one quad whose four corners each have a position, a texture
 * coordinate and a colour; the setters for texture, rect, flips, frames and colour rewrite parts
 * of it. Drawn alone, the sprite keeps its corners in its own space, and visit offers the quad
 * with the node's transform to the shared sprite run. In a batch node the transform setters only
 * mark the sprite dirty; updateTransform later computes the corners in the batch's space and
 * writes them to the sprite's atlas slot. The program and blending chosen for drawing are kept
 * between draws until m_bDrawChoiceKept is cleared or the shader programs change.
 */
#include "engine/sprites/WKSprite.h"

#include <cstddef>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "engine/base/WKArray.h"
#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKAnimationCache.h"
#include "engine/sprites/WKAnimationFrame.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

namespace {

// Gives null for a node of another class, which lets the loops over children below skip whatever
// is not a sprite.
inline WKSprite* asSprite(WKObject* object) { return dynamic_cast<WKSprite*>(object); }

inline float contentScaleFactor() { return WKDirector::sharedDirector()->getContentScaleFactor(); }

// The quad's corner positions for a sprite drawn in its own space.
void setAloneVertices(wkV3F_C4B_T2F_Quad& quad, const WKPoint& offset, const WKSize& size) {
    // The corners get z 0 because a sprite drawn alone passes its vertex z along with its
    // transform; in a batch, updateTransform writes the vertex z into the corners instead.
    const float x1 = offset.x;
    const float y1 = offset.y;
    const float x2 = x1 + size.width;
    const float y2 = y1 + size.height;
    quad.bl.vertices = wkVertex3F{x1, y1, 0.0f};
    quad.br.vertices = wkVertex3F{x2, y1, 0.0f};
    quad.tl.vertices = wkVertex3F{x1, y2, 0.0f};
    quad.tr.vertices = wkVertex3F{x2, y2, 0.0f};
}

// Runs one of the init methods on a new sprite. On success the sprite goes to the autorelease
// pool; on failure it is deleted before anyone else has seen it, and the create function returns
// null.
template <class InitFn>
WKSprite* makeSprite(InitFn init) {
    WKSprite* sprite = new WKSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

// ---- construction -------------------------------------------------------

WKSprite::WKSprite()
    : m_pobTextureAtlas(nullptr),
      m_uAtlasIndex(kWKSpriteIndexNotInitialized),
      m_pobBatchNode(nullptr),
      m_bDirty(false),
      m_bRecursiveDirty(false),
      m_bHasChildren(false),
      m_bShouldBeHidden(false),
      m_transformToBatch(WKAffineTransformIdentity),
      m_sBlendFunc(kWKBlendFuncPremultiplied),
      m_bOwnBlendFunc(true),
      m_pobTexture(nullptr),
      m_obRect(WKRectZero),
      m_bRectRotated(false),
      m_obOffsetPosition(WKPointZero),
      m_obUnflippedOffsetPositionFromCenter(WKPointZero),
      m_bOpacityModifyRGB(true),
      m_bFlipX(false),
      m_bFlipY(false) {
    // With all corners at zero the quad has no area and covers no pixel until a rect is set. White
    // at full opacity is the colour that leaves the texels as they are when multiplied.
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    const wkColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
}

// Only the texture is retained by this class. The batch node and atlas pointers are borrowed, so
// they are not released here.
WKSprite::~WKSprite() { WK_SAFE_RELEASE(m_pobTexture); }

WKSprite* WKSprite::create() {
    return makeSprite([](WKSprite* s) { return s->init(); });
}

WKSprite* WKSprite::createWithTexture(WKTexture2D* texture) {
    return makeSprite([texture](WKSprite* s) { return s->initWithTexture(texture); });
}

WKSprite* WKSprite::createWithTextureRect(WKTexture2D* texture, const WKRect& rect) {
    return makeSprite([texture, &rect](WKSprite* s) { return s->initWithTextureRect(texture, rect); });
}

WKSprite* WKSprite::createWithFile(const char* fileName) {
    return makeSprite([fileName](WKSprite* s) { return s->initWithFile(fileName); });
}

WKSprite* WKSprite::createWithFileRect(const char* fileName, const WKRect& rect) {
    return makeSprite([fileName, &rect](WKSprite* s) { return s->initWithFileRect(fileName, rect); });
}

WKSprite* WKSprite::createWithSpriteFrame(WKSpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        return nullptr;
    }
    return makeSprite([spriteFrame](WKSprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

WKSprite* WKSprite::createWithSpriteFrameName(const char* spriteFrameName) {
    WKSpriteFrame* frame =
        spriteFrameName ? WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName) : nullptr;
    if (!frame) {
        WKLog("WKSprite::createWithSpriteFrameName: the sprite-frame cache holds no frame named %s (is its sheet "
              "loaded, and the name spelt as in the sheet?); no sprite is made",
              spriteFrameName ? HostQuote::quoted(spriteFrameName).c_str() : "(null)");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool WKSprite::init() { return initWithTextureRect(nullptr, WKRectZero); }

bool WKSprite::initWithTexture(WKTexture2D* texture) {
    WKRect rect;
    // Without a texture the rect stays as its default constructor made it, and setTexture further
    // on puts the white texture in place of the null.
    if (texture) {
        const WKSize size = texture->getContentSize();
        rect = WKRect(0.0f, 0.0f, size.width, size.height);
    }
    return initWithTextureRect(texture, rect);
}

bool WKSprite::initWithTextureRect(WKTexture2D* texture, const WKRect& rect) {
    return initWithTextureRectRotated(texture, rect, false);
}

bool WKSprite::initWithTextureRectRotated(WKTexture2D* texture, const WKRect& rect, bool rotated) {
    if (!WKNodeRGBA::init()) {
        return false;
    }
    // Cleared before anything else because setTexture ignores a sprite that has a batch node, and
    // setTextureCoords would measure against the batch's atlas.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);

    m_bOpacityModifyRGB = true;
    m_sBlendFunc = kWKBlendFuncPremultiplied;
    m_bOwnBlendFunc = true;
    m_bFlipX = m_bFlipY = false;

    // Calls the base version directly: the override in this class would add only the marking for a
    // batch, and there is no batch at this point.
    WKNode::setAnchorPoint(WKPoint(0.5f, 0.5f));

    m_obOffsetPosition = WKPointZero;
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    const wkColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
    // The corner colours were just rewritten without updateColor, so a draw choice made from the
    // old ones must not be kept.
    m_bDrawChoiceKept = false;

    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));

    // The order matters: the texture comes first because the rect's coordinates are divided by its
    // pixel size, and leaving the batch comes last because it rebuilds the corners from the offset
    // and rect stored by the call before.
    setTexture(texture);
    setTextureRectRotated(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool WKSprite::initWithSpriteFrame(WKSpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        return false;
    }
    // A plain rect carries neither the frame's offset nor its rotation or untrimmed size.
    // setDisplayFrame applies these afterwards, and in doing so sets the rect a second time.
    const bool ok = initWithTextureRect(spriteFrame->getTexture(), spriteFrame->getRect());
    setDisplayFrame(spriteFrame);
    return ok;
}

bool WKSprite::initWithSpriteFrameName(const char* spriteFrameName) {
    if (!spriteFrameName) {
        return false;
    }
    return initWithSpriteFrame(WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName));
}

bool WKSprite::initWithFile(const char* fileName) {
    WKTexture2D* texture = fileName ? WKTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
    // A file that yields no texture makes the init fail, unlike a null texture given to
    // initWithTexture, which ends in a white sprite.
    if (!texture) {
        return false;
    }
    const WKSize size = texture->getContentSize();
    return initWithTextureRect(texture, WKRect(0.0f, 0.0f, size.width, size.height));
}

bool WKSprite::initWithFileRect(const char* fileName, const WKRect& rect) {
    WKTexture2D* texture = fileName ? WKTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
    if (!texture) {
        return false;
    }
    return initWithTextureRect(texture, rect);
}

WKTexture2D* WKSprite::whiteTexture() {
    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    // The picture is 2 by 2 opaque white pixels of 4 bytes each, 16 bytes in all. It is made on
    // first need and afterwards found in the texture cache by its key, so the sprites without a
    // picture share one texture. The result is null when the image cannot be made.
    WKTexture2D* texture = cache->textureForKey(kWKSpriteWhiteTextureKey);
    if (!texture) {
        static const unsigned char kWhitePixels[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        WKImage* image = new WKImage();
        if (image->initWithImageData(kWhitePixels, sizeof(kWhitePixels), WKImage::kFmtRawData, 2, 2, 8)) {
            texture = cache->addImageWithKey(image, kWKSpriteWhiteTextureKey);
        }
        image->release();
    }
    return texture;
}

// ---- texture and blending -----------------------------------------------

void WKSprite::setTexture(WKTexture2D* texture) {
    // A batched sprite always draws the batch node's texture.
    if (m_pobBatchNode) {
        return;
    }
    // With the white texture in place of none, the sprite draws as a rectangle in its own colour.
    if (!texture) {
        texture = whiteTexture();
    }
    if (texture != m_pobTexture) {
        m_bDrawChoiceKept = false;
        WK_SAFE_RETAIN(texture);
        WK_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        // The new texture may hold its alpha in the other form, so the blend function is chosen
        // again. This also replaces one given earlier through setBlendFunc, so a caller with its
        // own blend function must set it after the texture.
        updateBlendFunc();
    }
}

WKTexture2D* WKSprite::getTexture() { return m_pobTexture; }

void WKSprite::setShaderProgram(WKGLProgram* program) {
    WKNodeRGBA::setShaderProgram(program);
    m_bDrawChoiceKept = false;
}

void WKSprite::setBlendFunc(wkBlendFunc blendFunc) {
    m_bDrawChoiceKept = false;
    m_sBlendFunc = blendFunc;
    // A function given from outside switches off the shortcuts in chooseDraw, which count on one
    // of the two functions updateBlendFunc picks.
    m_bOwnBlendFunc = false;
}

wkBlendFunc WKSprite::getBlendFunc() { return m_sBlendFunc; }

void WKSprite::updateBlendFunc() {
    m_bDrawChoiceKept = false;
    m_bOwnBlendFunc = true;
    // The blend function and the colour form must change together. Premultiplied texels need a
    // corner colour already scaled by the opacity; with straight alpha the blending itself
    // multiplies by alpha, and scaling the colour as well would darken a faded sprite twice. A
    // missing texture is treated as straight alpha.
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = kWKBlendFuncStraightAlpha;
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc = kWKBlendFuncPremultiplied;
        setOpacityModifyRGB(true);
    }
}

// ---- rect, flips and frames ---------------------------------------------

void WKSprite::setTextureRect(const WKRect& rect) { setTextureRectRotated(rect, false, rect.size); }

void WKSprite::setTextureRectRotated(const WKRect& rect, bool rotated, const WKSize& untrimmedSize) {
    // Flips and frames come here.
    m_bDrawChoiceKept = false;
    // Set before setTextureCoords runs, which reads it to decide how the rect lies in the sheet.
    m_bRectRotated = rotated;
    // The node's size is the untrimmed one, so the anchor and the layout of children stay steady
    // across the frames of an animation even when each frame's trimmed rect differs.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // The stored offset stays unflipped and a local copy is mirrored, so flipping twice brings
    // back the first position.
    WKPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // Places the trimmed rect inside the untrimmed box. With a content width of 100, a rect width
    // of 60 and an offset of 5 from the centre, x is 5 + (100 - 60) / 2 = 25; flipped in x, the
    // offset is -5 and x is 15.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    if (m_pobBatchNode) {
        // The batch quad is recomputed by updateTransform.
        setDirty(true);
        return;
    }
    setAloneVertices(m_sQuad, m_obOffsetPosition, m_obRect.size);
}

void WKSprite::setVertexRect(const WKRect& rect) { m_obRect = rect; }

void WKSprite::setTextureCoords(const WKRect& rectInPoints) {
    // In a batch the texture that gets bound is the atlas's, so its size has to be the divisor,
    // not that of the sprite's own texture. Without a texture the old coordinates stay.
    WKTexture2D* tex = m_pobBatchNode ? (m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr) : m_pobTexture;
    if (!tex) {
        return;
    }
    // Turns points into pixels. With a content scale factor of 2 and 1 pixel per point, a rect at
    // (10, 20) of 30 by 40 points becomes (20, 40) and 60 by 80 pixels.
    const float csf = contentScaleFactor() * tex->getPixelsPerPoint();
    const WKRect pixelRect(rectInPoints.origin.x * csf, rectInPoints.origin.y * csf,
                           rectInPoints.size.width * csf, rectInPoints.size.height * csf);
    float atlasWidth = static_cast<float>(tex->getPixelsWide());
    float atlasHeight = static_cast<float>(tex->getPixelsHigh());
    // drawQuad compares this stamp with the texture's present one and computes the coordinates
    // again when they differ.
    m_uTexturePlaceStamp = tex->getPlaceStamp();
    // Drawn alone, a sprite samples the atlas page its picture lies in; a
    // batch node, or any texture atlas a sprite's quad is drawn from, binds
    // the picture's own texture.
    WKRect rect = pixelRect;
    if (!m_pobBatchNode && !m_pobTextureAtlas && tex->isInAtlasPage()) {
        // Moves the rect from the picture's own space to that of the page, and the square page's
        // side becomes the divisor. For a picture placed at x 256 in a page of side 1024, a rect
        // starting at x 16 gets u = (256 + 16) / 1024 = 0.265625.
        rect.origin.x += static_cast<float>(tex->getPageX());
        rect.origin.y += static_cast<float>(tex->getPageY());
        atlasWidth = static_cast<float>(tex->getPageSide());
        atlasHeight = atlasWidth;
    }

    float left, right, top, bottom;
    if (m_bRectRotated) {
        // The rect's width and height are those of the upright picture, so in the sheet the height
        // runs across and the width runs down. A 30 by 50 rect at (0, 0) of a 100 by 100 texture
        // spans u 0 to 0.5 and v 0 to 0.3; the bottom left corner samples (0, 0) and the top right
        // one (0.5, 0.3).
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // Turned in the sheet: a horizontal mirror runs along v, a vertical one along u.
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = wkTex2F{left, top};
        m_sQuad.br.texCoords = wkTex2F{left, bottom};
        m_sQuad.tl.texCoords = wkTex2F{right, top};
        m_sQuad.tr.texCoords = wkTex2F{right, bottom};
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        // The lower corners take the larger v, because the rect's y counts down from the top of
        // the picture while the quad's y grows upwards.
        m_sQuad.bl.texCoords = wkTex2F{left, bottom};
        m_sQuad.br.texCoords = wkTex2F{right, bottom};
        m_sQuad.tl.texCoords = wkTex2F{left, top};
        m_sQuad.tr.texCoords = wkTex2F{right, top};
    }
}

void WKSprite::setFlipX(bool flipX) {
    if (m_bFlipX != flipX) {
        m_bFlipX = flipX;
        // A flip goes through the whole rect path because it changes the side to which a trimmed
        // picture leans as well as the texture coordinates. Handing back the present content size
        // keeps the untrimmed size.
        setTextureRectRotated(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void WKSprite::setFlipY(bool flipY) {
    if (m_bFlipY != flipY) {
        m_bFlipY = flipY;
        setTextureRectRotated(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void WKSprite::setDisplayFrame(WKSpriteFrame* newFrame) {
    if (!newFrame) {
        WKLog("WKSprite::setDisplayFrame: ignored a NULL frame");
        return;
    }
    // Must be stored before the rect is set, as setTextureRectRotated reads it to place the
    // trimmed picture.
    m_obUnflippedOffsetPositionFromCenter = newFrame->getOffset();
    WKTexture2D* newTexture = newFrame->getTexture();
    // The texture is changed before the rect, whose coordinates depend on the texture's size.
    // Frames cut from one sheet skip this step, and with it the new choice of blend function.
    if (newTexture != m_pobTexture) {
        setTexture(newTexture);
    }
    m_bRectRotated = newFrame->isRotated();
    setTextureRectRotated(newFrame->getRect(), newFrame->isRotated(), newFrame->getOriginalSize());
}

bool WKSprite::isFrameDisplayed(WKSpriteFrame* frame) {
    if (!frame) {
        return false;
    }
    WKTexture2D* frameTexture = frame->getTexture();
    // Textures are compared by draw name and not by pointer, with 0 standing for no texture.
    // Rotation and untrimmed size take no part in the comparison.
    const unsigned int frameName = frameTexture ? frameTexture->getDrawName() : 0;
    const unsigned int ownName = m_pobTexture ? m_pobTexture->getDrawName() : 0;
    return frame->getRect().equals(m_obRect) && frameName == ownName &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

WKSpriteFrame* WKSprite::displayFrame() {
    const float csf = contentScaleFactor();
    // Rect, offset and size are handed over multiplied by the content scale factor: at factor 2, a
    // 30 by 40 rect goes in as 60 by 80. The offset is the unflipped one, so the sprite's flips do
    // not become part of the frame.
    const WKRect rect(m_obRect.origin.x * csf, m_obRect.origin.y * csf, m_obRect.size.width * csf,
                      m_obRect.size.height * csf);
    return WKSpriteFrame::createWithTextureRotated(
        m_pobTexture, rect, m_bRectRotated, m_obUnflippedOffsetPositionFromCenter * csf,
        WKSize(m_obContentSize.width * csf, m_obContentSize.height * csf));
}

void WKSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
    WKAnimation* animation =
        animationName ? WKAnimationCache::sharedAnimationCache()->animationByName(animationName) : nullptr;
    if (!animation) {
        WKLog("WKSprite::setDisplayFrameWithAnimationName: no animation named %s",
              animationName ? HostQuote::quoted(animationName).c_str() : "(null)");
        return;
    }
    WKArray* frames = animation->getFrames();
    // The sign is tested before the cast, since -1 as an unsigned number would be a huge index.
    // For an animation of 3 frames the valid indices are 0 to 2.
    if (frameIndex < 0 || !frames || static_cast<unsigned int>(frameIndex) >= frames->count()) {
        WKLog("WKSprite::setDisplayFrameWithAnimationName: animation %s has no frame %d",
              HostQuote::quoted(animationName).c_str(), frameIndex);
        return;
    }
    WKAnimationFrame* frame = static_cast<WKAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned>(frameIndex)));
    if (frame) {
        setDisplayFrame(frame->getSpriteFrame());
    }
}

// ---- batch membership and dirty flags -----------------------------------

WKSpriteBatchNode* WKSprite::getBatchNode() { return m_pobBatchNode; }

void WKSprite::setBatchNode(WKSpriteBatchNode* spriteBatchNode) {
    // Not retained: the sprite only borrows the batch node, and the atlas pointer below is taken
    // from it.
    m_pobBatchNode = spriteBatchNode;
    if (!m_pobBatchNode) {
        // On leaving a batch the slot and the atlas are forgotten and the corners are rebuilt in
        // the sprite's own space, because updateTransform had left them in the batch's space.
        m_uAtlasIndex = kWKSpriteIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        setAloneVertices(m_sQuad, m_obOffsetPosition, m_obRect.size);
    } else {
        m_transformToBatch = WKAffineTransformIdentity;
        m_pobTextureAtlas = m_pobBatchNode->getTextureAtlas();
    }
    // Alone a sprite samples its picture's atlas page, in a batch the
    // picture's own texture: the coordinates differ.
    WKTexture2D* texture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (texture && texture->isInAtlasPage()) {
        setTextureCoords(m_obRect);
    }
}

bool WKSprite::isDirty() { return m_bDirty; }
void WKSprite::setDirty(bool dirty) { m_bDirty = dirty; }

void WKSprite::setDirtyRecursively(bool value) {
    m_bRecursiveDirty = value;
    setDirty(value);
    // A child's place in the batch is computed from its parent's m_transformToBatch, so a change
    // here puts the sprites below out of date as well.
    if (m_bHasChildren && m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            if (WKSprite* child = asSprite(m_pChildren->data->arr[i])) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

void WKSprite::setReorderChildDirtyRecursively() {
    // A sprite already marked ends the call at once, which keeps the nested walks over the
    // ancestors short.
    if (m_bReorderChildDirty) {
        return;
    }
    m_bReorderChildDirty = true;
    // Marks every sprite between this one and the batch node. sortAllChildren returns early on an
    // unmarked sprite, so one gap on the way would hide the change from a sort that starts at the
    // top.
    for (WKNode* node = m_pParent; node && node != static_cast<WKNode*>(m_pobBatchNode);
         node = node->getParent()) {
        WKSprite* ancestor = asSprite(node);
        if (!ancestor) {
            break;
        }
        ancestor->setReorderChildDirtyRecursively();
    }
}

void WKSprite::markTransformChangedInBatch() {
    // Only marks; the arithmetic waits for updateTransform, so moving, scaling and turning a
    // sprite in one frame costs one computation. When the recursive mark is already set, the
    // children have been told too and nothing is left to do. Outside a batch no mark is needed, as
    // visit asks for the transform each time.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

// ---- transform setters --------------------------------------------------

void WKSprite::setVertexZ(float vertexZ) {
    // In a batch the vertex z is part of the corners that updateTransform writes, so it needs the
    // same marking as a move.
    WKNodeRGBA::setVertexZ(vertexZ);
    markTransformChangedInBatch();
}

void WKSprite::setScaleX(float scaleX) {
    WKNodeRGBA::setScaleX(scaleX);
    markTransformChangedInBatch();
}

void WKSprite::setScaleY(float scaleY) {
    WKNodeRGBA::setScaleY(scaleY);
    markTransformChangedInBatch();
}

void WKSprite::setScale(float scale) {
    WKNodeRGBA::setScale(scale);
    markTransformChangedInBatch();
}

void WKSprite::setScaleXY(float scaleX, float scaleY) {
    WKNodeRGBA::setScaleXY(scaleX, scaleY);
    markTransformChangedInBatch();
}

void WKSprite::setPosition(const WKPoint& position) {
    WKNodeRGBA::setPosition(position);
    markTransformChangedInBatch();
}

void WKSprite::setSkewX(float skewX) {
    WKNodeRGBA::setSkewX(skewX);
    markTransformChangedInBatch();
}

void WKSprite::setSkewY(float skewY) {
    WKNodeRGBA::setSkewY(skewY);
    markTransformChangedInBatch();
}

void WKSprite::setAnchorPoint(const WKPoint& anchorPoint) {
    WKNodeRGBA::setAnchorPoint(anchorPoint);
    markTransformChangedInBatch();
}

void WKSprite::setVisible(bool visible) {
    // A batched sprite keeps its atlas slot while hidden. The mark makes updateTransform collapse
    // its corners, or restore them when it is shown again.
    WKNodeRGBA::setVisible(visible);
    markTransformChangedInBatch();
}

void WKSprite::setRotation(float rotation) {
    WKNodeRGBA::setRotation(rotation);
    markTransformChangedInBatch();
}

void WKSprite::setRotationX(float rotationX) {
    WKNodeRGBA::setRotationX(rotationX);
    markTransformChangedInBatch();
}

void WKSprite::setRotationY(float rotationY) {
    WKNodeRGBA::setRotationY(rotationY);
    markTransformChangedInBatch();
}

void WKSprite::setIgnoreAnchorPointForPosition(bool ignore) { WKNodeRGBA::setIgnoreAnchorPointForPosition(ignore); }

void WKSprite::setZOrder(int zOrder) {
    // The node's setZOrder stores the z before telling the parent, and a
    // batch parent ignores a reorder to the z the child already has: the
    // sprite would keep its old place in the atlas. Let the parent see the
    // change instead.
    if (m_pobBatchNode && m_pParent && zOrder != m_nZOrder) {
        m_pParent->reorderChild(this, zOrder);
        return;
    }
    WKNodeRGBA::setZOrder(zOrder);
}

// ---- children -----------------------------------------------------------

bool WKSprite::canAdoptChild(WKNode* child) {
    if (!child) {
        WKLog("WKSprite::addChild: refused a NULL child");
        WKAssert(child != nullptr, "Argument must be non-nil");
        return false;
    }
    if (child->getParent()) {
        logSecondParent("WKSprite::addChild", child);
        WKAssert(child->getParent() == nullptr, "child already added. It can't be added again");
        return false;
    }
    // Walks from this sprite up to the root. Meeting the child on the way means it would end up
    // below itself, and a walk over the tree would then never finish.
    for (WKNode* p = this; p; p = p->getParent()) {
        if (p == child) {
            WKLog("WKSprite::addChild: refused a child that is this node or one of its ancestors");
            WKAssert(p != child, "a node cannot be added below itself");
            return false;
        }
    }
    // The batch node is used unchecked here, so this method may be called only while the sprite is
    // in a batch. Its own verdict on the child comes last.
    return m_pobBatchNode->takesChild(child, "WKSprite::addChild");
}

void WKSprite::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    if (m_pobBatchNode) {
        // Checked before the batch changes: a refused child must leave no quad behind.
        if (!canAdoptChild(child)) {
            return;
        }
        m_pobBatchNode->appendChild(static_cast<WKSprite*>(child));
        // The new child needs a place in the drawing order, so the way up is marked for the next
        // sort unless that has been done already.
        if (!m_bReorderChildDirty) {
            setReorderChildDirtyRecursively();
        }
    }
    WKNodeRGBA::addChildWithZTag(child, zOrder, tag);
    m_bHasChildren = true;
}

void WKSprite::removeChildWithCleanup(WKNode* child, bool cleanup) {
    // Only a child of this sprite has a quad of this batch to give back.
    if (m_pobBatchNode && child && m_pChildren && m_pChildren->containsObject(child)) {
        if (WKSprite* sprite = asSprite(child)) {
            m_pobBatchNode->removeSpriteFromAtlas(sprite);
        }
    }
    // Comes after the atlas has given up the child's quad, because the child may be gone once its
    // parent lets go of it.
    WKNodeRGBA::removeChildWithCleanup(child, cleanup);
}

void WKSprite::removeAllChildrenWithCleanup(bool cleanup) {
    // Each child sprite's quad leaves the atlas while the array still holds the children; the base
    // call then empties the list.
    if (m_pobBatchNode && m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            if (WKSprite* child = asSprite(m_pChildren->data->arr[i])) {
                m_pobBatchNode->removeSpriteFromAtlas(child);
            }
        }
    }
    WKNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

void WKSprite::reorderChild(WKNode* child, int zOrder) {
    if (!child) {
        // Null is left to the base class, since the next test reads the child's z.
        WKNodeRGBA::reorderChild(child, zOrder);
        return;
    }
    if (zOrder == child->getZOrder()) {
        return;
    }
    // When the flag is already set, the way up has been marked and the batch told, so further
    // reorders before the next sort skip both.
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    WKNodeRGBA::reorderChild(child, zOrder);
}

void WKSprite::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    WKNodeRGBA::sortAllChildren();
    // In a batch the sort goes on into the children, as the order of the whole subtree decides the
    // order of the quads in the atlas.
    if (m_pobBatchNode && m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            WKNode* child = static_cast<WKNode*>(m_pChildren->data->arr[i]);
            if (child) {
                child->sortAllChildren();
            }
        }
    }
    // Cleared at the end, so that the next reorder marks the way up again.
    m_bReorderChildDirty = false;
}

// ---- drawing ------------------------------------------------------------

void WKSprite::updateTransform() {
    if (m_bDirty) {
        // Only a sprite between this one and the batch node counts as a parent here; directly
        // below the batch, the sprite's own transform is already the one to the batch.
        WKSprite* parentSprite = (m_pParent && m_pParent != static_cast<WKNode*>(m_pobBatchNode))
                                     ? asSprite(m_pParent)
                                     : nullptr;
        // Reads the parent's m_bShouldBeHidden, and further down its m_transformToBatch. Both are
        // results of the parent's own updateTransform, so a parent has to be updated before its
        // children. Through this flag a hidden sprite hides the dirty sprites below it.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            // Four equal corners make a quad without area: the slot stays taken but draws nothing.
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices =
                wkVertex3F{0.0f, 0.0f, 0.0f};
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (!parentSprite) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                // The sprite's own transform applies first, then the parent's, which already
                // includes those above it. A shift of (10, 0) below a parent shifted by (100, 50)
                // comes out as (110, 50) in the batch.
                m_transformToBatch = WKAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }
            // The corners are transformed one by one, since after a rotation or skew the rectangle
            // is no longer aligned to the axes and two corners would not describe it.
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const WKPoint bl = WKPointApplyAffineTransform(WKPoint(x1, y1), m_transformToBatch);
            const WKPoint br = WKPointApplyAffineTransform(WKPoint(x2, y1), m_transformToBatch);
            const WKPoint tl = WKPointApplyAffineTransform(WKPoint(x1, y2), m_transformToBatch);
            const WKPoint tr = WKPointApplyAffineTransform(WKPoint(x2, y2), m_transformToBatch);
            m_sQuad.bl.vertices = wkVertex3F{bl.x, bl.y, m_fVertexZ};
            m_sQuad.br.vertices = wkVertex3F{br.x, br.y, m_fVertexZ};
            m_sQuad.tl.vertices = wkVertex3F{tl.x, tl.y, m_fVertexZ};
            m_sQuad.tr.vertices = wkVertex3F{tr.x, tr.y, m_fVertexZ};
        }
        // A sprite that holds no place in the atlas has nowhere to write.
        if (m_pobTextureAtlas && m_uAtlasIndex != kWKSpriteIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        // Both marks have to go: with the recursive one left set, markTransformChangedInBatch
        // would ignore later changes.
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    WKNodeRGBA::updateTransform();
}

void WKSprite::visit() {
    const bool leaf = !(m_pChildren && m_pChildren->data->num > 0);
    // The short way is for visible sprites without children, grid, camera or uniform values. The
    // exact type is compared because a subclass may override draw or other steps that this way
    // leaves out; such sprites take the node's full visit.
    if (!(m_bVisible && leaf && !m_pGrid && !m_pCamera && !m_pUniformValues && !WKUniformValues::drawing() &&
          typeid(*this) == typeid(WKSprite))) {
        WKNodeRGBA::visit();
        return;
    }
    // A quad held back is drawn by the time the outermost visit returns.
    WKSpriteRun::beginTree();
    const WKAffineTransform t = nodeToParentTransform();
    // False means that the run did not take the quad with this transform. The matrix is then
    // pushed and draw tries again without one, which either adds the quad to the run or draws it
    // at once.
    if (!drawQuad(&t)) {
        wmGLPushMultAffine(t.a, t.b, t.c, t.d, t.tx, t.ty, m_fVertexZ);
        draw();
        wmGLPopMatrix();
    }
    // Siblings of one z order keep their array order at the next sort.
    m_uOrderOfArrival = 0;
    WKSpriteRun::endTree();
}

void WKSprite::draw() { drawQuad(nullptr); }

void WKSprite::chooseDraw() {
    WKShaderCache* shaders = WKShaderCache::sharedShaderCache();
    // The results below depend on the corner colours, the blend function, the shader program and
    // whether there is a texture. Code that changes one of these must clear this flag, or drawQuad
    // goes on with a stale choice; the generation number covers changes of the shader cache's
    // programs.
    m_bDrawChoiceKept = true;
    m_uDrawChoiceGeneration = WKShaderCache::programsGeneration();
    const bool opaqueWhite = wkQuadIsOpaqueWhite(m_sQuad);
    // A faded-out sprite (its children are visited all the same) would cost
    // a draw call and every pixel of its quad for nothing.
    m_bDrawLeavesAlone = !opaqueWhite && m_bOwnBlendFunc && shaders->writesTexelsTimesColour(m_pShaderProgram) &&
                         wkQuadLeavesDestinationAlone(m_sQuad, m_sBlendFunc);
    // Untinted and unfaded, the texture alone gives the same pixels and
    // spares the per-pixel colour multiply.
    m_pDrawProgram = opaqueWhite ? shaders->programForOpaqueWhiteQuads(m_pShaderProgram) : m_pShaderProgram;
    // Texels that are all opaque, written as sampled, get weight 1 under
    // either blend function a sprite chooses and leave the destination
    // weight 0: blending would write the same pixels, at a read and a
    // multiply per pixel that a software rasteriser pays in full.
    m_bDrawCoversIfOpaque = m_bOwnBlendFunc && wkBlendIsAlphaOver(m_sBlendFunc) && opaqueWhite &&
                            shaders->writesTexelsAsSampled(m_pDrawProgram) && m_pobTexture != nullptr;
}

// Inline in its two callers: a plain sprite's visit comes here for every
// sprite of a frame, and the call's own cost is a large part of its work.
inline __attribute__((always_inline)) bool WKSprite::drawQuad(const WKAffineTransform* local) {
    // True tells the caller that nothing is left to do, even if nothing was drawn. A batched
    // sprite's quad is drawn from the atlas, and without a program there is nothing to draw with.
    if (m_pobBatchNode || !m_pShaderProgram) {
        return true;
    }
    if (!m_bDrawChoiceKept || m_uDrawChoiceGeneration != WKShaderCache::programsGeneration()) {
        chooseDraw();
    }
    if (m_bDrawLeavesAlone) {
        return true;
    }
    WKGLProgram* program = m_pDrawProgram;
    // The kept flag is set only when there is a texture, so the pointer can be used untested. The
    // texture is asked at every draw because its answer is not part of the kept choice.
    const bool covers = m_bDrawCoversIfOpaque && m_pobTexture->hasOnlyOpaqueTexels();
    // One and zero make the source replace the destination, which switches the reading of the
    // destination off in effect.
    const wkBlendFunc blend = covers ? wkBlendFunc{GL_ONE, GL_ZERO} : m_sBlendFunc;
    if (m_pobTexture && m_pobTexture->getPlaceStamp() != m_uTexturePlaceStamp) {
        // The picture moved into, between or out of atlas pages.
        setTextureCoords(m_obRect);
    }
    WKSpriteRun* run = WKSpriteRun::sharedSpriteRun();
    const unsigned int texture = run->drawNameOf(m_pobTexture);

    // A draw call after a change of the matrix costs the driver a fresh
    // validation of its state, many times the cost of the draw: the quad
    // goes into the run of its neighbours when it can, also into one of
    // tinted neighbours drawn by the sprite's own program and blend function,
    // which give an untinted quad the same pixels.
    WKGLProgram* plainProgram = (program != m_pShaderProgram || covers) ? m_pShaderProgram : nullptr;
    // With a transform, a refusal goes back to visit, which falls back on pushing the matrix.
    // Without one, a refused quad is drawn right here, so the result is true either way.
    if (local) {
        return run->addUnder(*local, m_fVertexZ, m_sQuad, program, texture, blend, plainProgram, m_sBlendFunc);
    }
    if (run->add(m_sQuad, program, texture, blend, plainProgram, m_sBlendFunc)) {
        return true;
    }
    // The program has to be current before its uniforms are set, and both must be done before the
    // draw call.
    program->use();
    program->setUniformsForBuiltins();
    WKSpriteRun::drawOnItsOwn(m_sQuad, texture, blend);
    return true;
}

// ---- colour -------------------------------------------------------------

void WKSprite::updateColor() {
    m_bDrawChoiceKept = false;
    wkColor4B colour = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    // Scales the colour to match premultiplied texels. At opacity 128 the factor is about 0.502,
    // so a red of 200 becomes 100.39 and is cut to 100; the alpha itself stays 128.
    if (m_bOpacityModifyRGB) {
        const float f = _displayedOpacity / 255.0f;
        colour.r = static_cast<uint8_t>(colour.r * f);
        colour.g = static_cast<uint8_t>(colour.g * f);
        colour.b = static_cast<uint8_t>(colour.b * f);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = colour;

    if (m_pobBatchNode) {
        // A colour change leaves the corners where they are, so a sprite with a slot writes its
        // quad at once, without waiting for updateTransform. One without a slot is marked dirty
        // instead.
        if (m_uAtlasIndex != kWKSpriteIndexNotInitialized) {
            if (m_pobTextureAtlas) {
                m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
            }
        } else {
            setDirty(true);
        }
    }
}

void WKSprite::setOpacity(uint8_t opacity) {
    // The base call comes first in this and the other colour setters, because updateColor reads
    // the displayed opacity and colour that the base class keeps.
    WKNodeRGBA::setOpacity(opacity);
    updateColor();
}

void WKSprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    WKNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void WKSprite::setColor(const wkColor3B& color) {
    WKNodeRGBA::setColor(color);
    updateColor();
}

void WKSprite::updateDisplayedColor(const wkColor3B& parentColor) {
    WKNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void WKSprite::setOpacityModifyRGB(bool value) {
    // Only a real change rewrites the corners, since the colour is then stored in the other form,
    // scaled by the opacity or whole.
    if (m_bOpacityModifyRGB != value) {
        m_bOpacityModifyRGB = value;
        updateColor();
    }
}

bool WKSprite::isOpacityModifyRGB() { return m_bOpacityModifyRGB; }

}  // namespace wick
