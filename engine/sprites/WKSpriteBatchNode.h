#pragma once

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNode.h"
#include "engine/sprites/WKTextureProtocol.h"

namespace wick {

class WKArray;
class WKSprite;
class WKTexture2D;
class WKTextureAtlas;

// Quads a batch node makes room for when asked for a capacity of 0.
const unsigned int kWKDefaultSpriteBatchCapacity = 29;
// The most quads a batch node draws: the atlas's indices are 16-bit.
const unsigned int kWKMaxSpriteBatchCapacity = 16384;

// Draws every WKSprite below it (children, their children, ...) from one
// texture: one draw call for each wkQuadsPerDraw() quads, or, when it has no
// more quads than a sprite run holds and draws with a built-in program, as
// part of the run of the sprites and small batches around it (WKSpriteRun).
//
// The batch node owns a texture atlas with one quad per descendant and a flat
// array of the descendants in drawing order; a descendant's place in that
// array is its atlas index. Appends go to the end; z changes only raise the
// reorder flag; the next visit sorts the tree and renumbers by swapping
// quads in place, so that after it every descendant's atlas index equals its
// place in the array (children of negative z before their parent, the rest
// after it). Removals close the indices up at once. The sprites write their
// own quads when dirty, during the batch node's draw; the children are never
// visited one by one.
//
// Children must be sprites on the batch node's texture; anything else is
// refused (logged). A capacity asked for past kWKMaxSpriteBatchCapacity is
// held at it, with one line. The atlas grows by (capacity + 1) * 4 / 3 when
// full, up to kWKMaxSpriteBatchCapacity quads; sprites added past that stay
// alone (not drawn by the batch), and the full atlas is logged once for the
// batch node, however many sprites it refuses.
class WKSpriteBatchNode : public WKNode, public WKTextureProtocol {
public:
    WKSpriteBatchNode();
    ~WKSpriteBatchNode() override;

    // Autoreleased, after init.
    static WKSpriteBatchNode* create();
    // Autoreleased. A capacity of 0 means kWKDefaultSpriteBatchCapacity.
    static WKSpriteBatchNode* createWithTexture(WKTexture2D* texture,
                                                unsigned int capacity = kWKDefaultSpriteBatchCapacity);
    // Null when the image cannot be loaded.
    static WKSpriteBatchNode* createWithFile(const char* fileImage,
                                             unsigned int capacity = kWKDefaultSpriteBatchCapacity);

    // An empty texture and the default capacity.
    bool init() override;
    // A null texture is accepted (such a batch node draws nothing). Called
    // again, it first removes every child, then starts over with a new atlas
    // and new arrays. Always true.
    bool initWithTexture(WKTexture2D* texture, unsigned int capacity);

    WKTexture2D* getTexture() override;
    // A texture without premultiplied alpha switches to straight-alpha
    // blending; a premultiplied one leaves the blend function as it was.
    void setTexture(WKTexture2D* texture) override;
    // A blend function set here is always drawn with as it is.
    void setBlendFunc(wkBlendFunc blendFunc) override;
    wkBlendFunc getBlendFunc() override;
    // Whether the blend function is the one the batch node chose for its
    // texture (no one set one since).
    bool hasOwnBlendFunc() const { return m_bOwnBlendFunc; }

    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    // A child of another node (or null) is ignored.
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Nothing when the child already has that z order.
    void reorderChild(WKNode* child, int zOrder) override;
    void sortAllChildren() override;
    // One draw call of every quad; with blending off when no quad is tinted
    // or faded and the texture has no translucent texel, which then covers
    // what is below anyway.
    void draw() override;
    void visit() override;

    // Adds the sprite and its sprite descendants to the end of the atlas.
    void appendChild(WKSprite* sprite);
    // Takes the sprite's quad and its descendants' out of the atlas; they are
    // alone again.
    void removeSpriteFromAtlas(WKSprite* sprite);
    // Gives the sprite and its descendants consecutive atlas indices from
    // *curIndex on, in drawing order.
    void updateAtlasIndex(WKSprite* sprite, unsigned int* curIndex);
    void reorderBatch(bool reorder);
    // Puts a sprite's quad at the index of the atlas without adding the
    // sprite to the tree. The index must not exceed the quad count (refused,
    // logged).
    void insertQuadFromSprite(WKSprite* sprite, unsigned int index);

    WKTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    // The descendants in atlas order.
    WKArray* getDescendants() { return m_pobDescendants; }

    // Whether child may be drawn by this batch: a sprite whose texture, if
    // it has one, is the batch's (a label's own texture is not); else false,
    // with a line naming caller, in every build.
    bool takesChild(WKNode* child, const char* caller);

protected:
    // Grows the atlas by a quarter-and-a-bit; false (logged) when it cannot.
    bool increaseAtlasCapacity();
    // Every descendant leaves the batch (alone again).
    void unbatchDescendants();
    void swap(unsigned int oldIndex, unsigned int newIndex);
    void assignAtlasIndex(WKSprite* sprite, unsigned int* curIndex);

    WKTextureAtlas* m_pobTextureAtlas;
    wkBlendFunc m_blendFunc;
    bool m_bOwnBlendFunc;
    WKArray* m_pobDescendants;
    // Whether the full atlas has been logged since the last init.
    bool m_bSaidFull;
};

}  // namespace wick
