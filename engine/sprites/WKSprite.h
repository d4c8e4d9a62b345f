#pragma once

#include "engine/base/WKAffineTransform.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNodeRGBA.h"
#include "engine/sprites/WKTextureProtocol.h"

namespace wick {

class WKSpriteBatchNode;
class WKSpriteFrame;
class WKTexture2D;
class WKTextureAtlas;

// Key of the built-in 2 x 2 opaque white texture in the shared texture cache;
// a sprite given no texture draws it, stretched over its rect.
#define kWKSpriteWhiteTextureKey "wk_2x2_white_image"

// Atlas index of a sprite that is in no texture atlas.
const unsigned int kWKSpriteIndexNotInitialized = 0xFFFFFFFFu;

// A textured rectangle of the node tree: a rect of a texture, optionally
// stored rotated in its sheet, trimmed, flipped, tinted and faded.
//
// Alone, the sprite keeps one quad in its own space and draws it in a draw
// call of its own; the quad changes only when the rect, flips, texture or
// colour change. Batched (a descendant of a WKSpriteBatchNode), it draws
// nothing itself: its quad is kept in the batch node's space and written into
// the batch node's atlas at its atlas index, recomputed only after something
// marked it dirty (a transform setter, a rect or flip change, joining the
// batch). A batched sprite uses the batch node's texture whatever it is told.
//
// The batch node and its atlas are weak references, valid while the batch
// node owns the sprite through the tree; a sprite that leaves the batch is
// alone again (atlas index 0xFFFFFFFF).
class WKSprite : public WKNodeRGBA, public WKTextureProtocol {
public:
    WKSprite();
    ~WKSprite() override;

    // Each is autoreleased; null when the init fails (the sprite is deleted).
    static WKSprite* create();
    static WKSprite* createWithTexture(WKTexture2D* texture);
    static WKSprite* createWithTextureRect(WKTexture2D* texture, const WKRect& rect);
    // Null when the image cannot be loaded.
    static WKSprite* createWithFile(const char* fileName);
    static WKSprite* createWithFileRect(const char* fileName, const WKRect& rect);
    // Null for a null frame.
    static WKSprite* createWithSpriteFrame(WKSpriteFrame* spriteFrame);
    // Null for a name the shared sprite-frame cache does not hold.
    static WKSprite* createWithSpriteFrameName(const char* spriteFrameName);

    // No texture (so the white one) and a zero rect.
    bool init() override;
    // The whole texture: rect (0, 0, content size in points).
    virtual bool initWithTexture(WKTexture2D* texture);
    virtual bool initWithTextureRect(WKTexture2D* texture, const WKRect& rect);
    // Resets every sprite property; a null texture becomes the white one.
    virtual bool initWithTextureRectRotated(WKTexture2D* texture, const WKRect& rect, bool rotated);
    // False for a null frame.
    virtual bool initWithSpriteFrame(WKSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    // False when the image cannot be loaded.
    virtual bool initWithFile(const char* fileName);
    virtual bool initWithFileRect(const char* fileName, const WKRect& rect);

    // Alone: null becomes the white texture, and a new texture sets the blend
    // function and premultiplication from its alpha. Batched: ignored.
    void setTexture(WKTexture2D* texture) override;
    WKTexture2D* getTexture() override;
    // A blend function set here is always drawn with as it is, until a new
    // texture chooses one again.
    void setBlendFunc(wkBlendFunc blendFunc) override;
    wkBlendFunc getBlendFunc() override;
    // Whether the blend function is the one the sprite chose for its texture
    // (no one set one since): only then may the draw leave blending out or
    // leave the draw out.
    bool hasOwnBlendFunc() const { return m_bOwnBlendFunc; }

    virtual WKSpriteBatchNode* getBatchNode();
    // With a batch node: joins it (its atlas, identity transform to batch).
    // With null: alone again, atlas index 0xFFFFFFFF, quad in its own space.
    virtual void setBatchNode(WKSpriteBatchNode* spriteBatchNode);

    // Rect in points; the content size becomes the rect's size.
    virtual void setTextureRect(const WKRect& rect);
    // The rect is placed inside a content box of the untrimmed size, shifted
    // by the trim offset (mirrored by the flips).
    virtual void setTextureRectRotated(const WKRect& rect, bool rotated, const WKSize& untrimmedSize);
    virtual void setVertexRect(const WKRect& rect);

    // Shows the frame: its texture (when different), rect, rotation, trim
    // offset and original size. A null frame is ignored.
    virtual void setDisplayFrame(WKSpriteFrame* newFrame);
    virtual bool isFrameDisplayed(WKSpriteFrame* frame);
    // A new autoreleased frame describing what the sprite shows.
    virtual WKSpriteFrame* displayFrame();
    // Frame `frameIndex` of the named animation of the shared animation
    // cache; an unknown name or an index past the frames is logged and
    // changes nothing.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty();
    virtual void setDirty(bool dirty);
    virtual void setTextureCoords(const WKRect& rect);
    // Straight alpha for a texture without premultiplied alpha, else premultiplied.
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    // Node overrides: the transform setters also mark a batched sprite dirty.
    void setVertexZ(float vertexZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setPosition(const WKPoint& position) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const WKPoint& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;
    // A batched sprite whose z changes is moved in its batch at the next visit.
    void setZOrder(int zOrder) override;

    // While batched the children must be sprites: they join the batch with
    // their parent, and anything else is refused (logged).
    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(WKNode* child, int zOrder) override;
    void sortAllChildren() override;

    // Alone: the quad joins the run of its neighbours (see WKSpriteRun) when
    // the sprite draws with a built-in program, else one draw call of its
    // own; nothing when the quad cannot change a pixel (clear under the
    // sprite's own blend function); with blending off when an untinted,
    // unfaded quad of a texture without translucent texels would cover what
    // is below anyway. Batched: nothing.
    void draw() override;
    // A plain sprite with nothing under it (no children, grid, camera or
    // uniform values; this class, not one that may draw otherwise) whose
    // quad a run takes is drawn without pushing its matrix: the run moves
    // its corners by the parent's model-view times the node's transform,
    // the same floats the push gives. Anything else visits as any node.
    void visit() override;
    // Batched: a dirty sprite recomputes its quad in batch space and writes
    // it to the atlas; then the children, dirty or not.
    void updateTransform() override;

    // The program chosen again at the next draw.
    void setShaderProgram(WKGLProgram* program) override;

    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const wkColor3B& color) override;
    void updateDisplayedColor(const wkColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }
    // Writes the displayed colour (premultiplied when opacity modifies RGB)
    // to the four corners, and to the atlas when batched.
    void updateColor();

    WKTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(WKTextureAtlas* textureAtlas) { m_pobTextureAtlas = textureAtlas; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int atlasIndex) { m_uAtlasIndex = atlasIndex; }
    const WKRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const WKPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    const wkV3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }
    bool isRecursiveDirty() const { return m_bRecursiveDirty; }
    bool shouldBeHidden() const { return m_bShouldBeHidden; }

    // The shared white texture, made on first use.
    static WKTexture2D* whiteTexture();

protected:
    // draw() for a quad under the model-view times `local` (not pushed) when
    // `local` is given. False, with nothing drawn, when such a quad must be
    // drawn by its pushed matrix.
    bool drawQuad(const WKAffineTransform* local);
    // Chooses how the quad is drawn from its colour, the blend function,
    // the program and the texture, and keeps the choice: a sprite drawn
    // every frame seldom changes any of them. Each setter of one of them
    // drops the choice (m_bDrawChoiceKept), and so do the built-in programs
    // loaded again (WKShaderCache::programsGeneration); the texture's
    // opacity, which a reload may change, is read at every draw.
    void chooseDraw();
    // What every transform setter does after the node's own work.
    void markTransformChangedInBatch();
    // Whether `child` may be added here: the checks of the node's add, done
    // before a batched sprite touches its batch.
    bool canAdoptChild(WKNode* child);

    WKTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    WKSpriteBatchNode* m_pobBatchNode;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    WKAffineTransform m_transformToBatch;
    wkBlendFunc m_sBlendFunc;
    bool m_bOwnBlendFunc;
    WKTexture2D* m_pobTexture;
    // The texture's place stamp the texture coordinates were taken for.
    unsigned int m_uTexturePlaceStamp = 0;
    WKRect m_obRect;
    bool m_bRectRotated;
    WKPoint m_obOffsetPosition;
    WKPoint m_obUnflippedOffsetPositionFromCenter;
    wkV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
    // What chooseDraw chose: nothing to draw (the quad cannot change a
    // pixel), or the program to draw with and whether blending is left out
    // when the texture's texels are all opaque.
    bool m_bDrawChoiceKept = false;
    bool m_bDrawLeavesAlone = false;
    bool m_bDrawCoversIfOpaque = false;
    WKGLProgram* m_pDrawProgram = nullptr;
    unsigned int m_uDrawChoiceGeneration = 0;
};

}  // namespace wick
