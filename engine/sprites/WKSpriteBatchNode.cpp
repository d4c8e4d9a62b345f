#include "engine/sprites/WKSpriteBatchNode.h"

#include <climits>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/base/TypeInfo.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

inline WKSprite* asSprite(WKObject* object) { return dynamic_cast<WKSprite*>(object); }

// Calls `apply` for each child of the sprite that is a sprite, in array
// order up to the first empty slot; the count is read at every step.
template <typename Apply>
void eachChildSprite(WKSprite* sprite, Apply apply) {
    WKArray* children = sprite->getChildren();
    for (unsigned int i = 0; children && i < children->data->num; ++i) {
        WKObject* child = children->data->arr[i];
        if (!child) {
            break;
        }
        if (WKSprite* childSprite = asSprite(child)) {
            apply(childSprite);
        }
    }
}

}  // namespace

WKSpriteBatchNode::WKSpriteBatchNode()
    : m_pobTextureAtlas(nullptr),
      m_blendFunc(kWKBlendFuncPremultiplied),
      m_bOwnBlendFunc(true),
      m_pobDescendants(nullptr),
      m_bSaidFull(false) {}

WKSpriteBatchNode::~WKSpriteBatchNode() {
    // Sprites that outlive the batch node (someone else retains them) must not
    // keep pointers to it or to its atlas.
    unbatchDescendants();
    WK_SAFE_RELEASE(m_pobTextureAtlas);
    WK_SAFE_RELEASE(m_pobDescendants);
}

WKSpriteBatchNode* WKSpriteBatchNode::create() {
    WKSpriteBatchNode* batchNode = new WKSpriteBatchNode();
    batchNode->init();
    batchNode->autorelease();
    return batchNode;
}

WKSpriteBatchNode* WKSpriteBatchNode::createWithTexture(WKTexture2D* texture, unsigned int capacity) {
    WKSpriteBatchNode* batchNode = new WKSpriteBatchNode();
    batchNode->initWithTexture(texture, capacity);
    batchNode->autorelease();
    return batchNode;
}

WKSpriteBatchNode* WKSpriteBatchNode::createWithFile(const char* fileImage, unsigned int capacity) {
    WKTexture2D* texture = fileImage ? WKTextureCache::sharedTextureCache()->addImage(fileImage, false) : nullptr;
    if (!texture) {
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

bool WKSpriteBatchNode::init() {
    WKTexture2D* texture = new WKTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool WKSpriteBatchNode::initWithTexture(WKTexture2D* texture, unsigned int capacity) {
    // Starting over: the children hold pointers into the old atlas and arrays.
    if (m_pChildren && m_pChildren->count() > 0) {
        removeAllChildrenWithCleanup(true);
    }

    m_blendFunc = kWKBlendFuncPremultiplied;
    m_bOwnBlendFunc = true;
    if (capacity == 0) {
        capacity = kWKDefaultSpriteBatchCapacity;
    }
    if (capacity > kWKMaxSpriteBatchCapacity) {
        // The quads past it could never be drawn (16-bit indices).
        WKLog("WKSpriteBatchNode: a capacity of %u quads is past the %u one batch node draws; it holds %u", capacity,
              kWKMaxSpriteBatchCapacity, kWKMaxSpriteBatchCapacity);
        capacity = kWKMaxSpriteBatchCapacity;
    }
    m_bSaidFull = false;

    WK_SAFE_RELEASE_NULL(m_pobTextureAtlas);
    m_pobTextureAtlas = new WKTextureAtlas();
    if (!m_pobTextureAtlas->initWithTexture(texture, capacity)) {
        WKLog("WKSpriteBatchNode: no room for %u quads; the batch node holds none", capacity);
        m_pobTextureAtlas->initWithTexture(texture, 0);
    }

    WKTexture2D* atlasTexture = m_pobTextureAtlas->getTexture();
    if (atlasTexture && !atlasTexture->hasPremultipliedAlpha()) {
        m_blendFunc = kWKBlendFuncStraightAlpha;
    }

    WK_SAFE_RELEASE(m_pChildren);
    m_pChildren = new WKArray(capacity);
    WK_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new WKArray(capacity);

    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    return true;
}

// ---- texture and blending -----------------------------------------------

WKTexture2D* WKSpriteBatchNode::getTexture() {
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void WKSpriteBatchNode::setTexture(WKTexture2D* texture) {
    if (!m_pobTextureAtlas) {
        return;
    }
    m_pobTextureAtlas->setTexture(texture);
    WKTexture2D* atlasTexture = m_pobTextureAtlas->getTexture();
    if (!atlasTexture || !atlasTexture->hasPremultipliedAlpha()) {
        m_blendFunc = kWKBlendFuncStraightAlpha;
        m_bOwnBlendFunc = true;
    }
}

void WKSpriteBatchNode::setBlendFunc(wkBlendFunc blendFunc) {
    m_blendFunc = blendFunc;
    m_bOwnBlendFunc = false;
}

wkBlendFunc WKSpriteBatchNode::getBlendFunc() { return m_blendFunc; }

void WKSpriteBatchNode::reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }

// ---- children -----------------------------------------------------------

bool WKSpriteBatchNode::takesChild(WKNode* child, const char* caller) {
    WKSprite* sprite = asSprite(child);
    if (!sprite) {
        wkGuardFailed((std::string(caller) + ": refused a node that is not a sprite (a batch node draws only sprites)").c_str());
        return false;
    }
    // Every quad of the batch is drawn with the batch's texture: a sprite on
    // another would show the wrong texels. An empty sprite (no texture rect,
    // the white stand-in) shows none, so it may hold a place in the batch.
    WKTexture2D* own = sprite->getTexture();
    WKTexture2D* batch = getTexture();
    const WKSize shown = sprite->getTextureRect().size;
    const bool showsTexels = shown.width > 0.0f && shown.height > 0.0f;
    if (own && batch && showsTexels && own->getName() != batch->getName()) {
        wkGuardFailed((std::string(caller) + ": refused a " + wkShortTypeName(typeid(*sprite)) +
                       ": its texture is not the batch node's (a label, or a sprite on another texture, goes "
                       "beside the batch node, not into it)")
                          .c_str());
        return false;
    }
    return true;
}

void WKSpriteBatchNode::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    if (child && !takesChild(child, "WKSpriteBatchNode::addChild")) {
        return;
    }
    WKNode::addChildWithZTag(child, zOrder, tag);
    // The node refuses a null child, one with another parent and an ancestor;
    // only a child it adopted may join the atlas.
    if (child && child->getParent() == this) {
        appendChild(static_cast<WKSprite*>(child));
    }
}

void WKSpriteBatchNode::reorderChild(WKNode* child, int zOrder) {
    if (child && zOrder == child->getZOrder()) {
        return;
    }
    WKNode::reorderChild(child, zOrder);
}

void WKSpriteBatchNode::removeChildWithCleanup(WKNode* child, bool cleanup) {
    // Another node's child has no quad here; removing "its" index would take
    // some other sprite's quad out of the atlas.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) {
        return;
    }
    if (WKSprite* sprite = asSprite(child)) {
        removeSpriteFromAtlas(sprite);
    }
    WKNode::removeChildWithCleanup(child, cleanup);
}

void WKSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    unbatchDescendants();
    WKNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pobDescendants) {
        m_pobDescendants->removeAllObjects();
    }
    if (m_pobTextureAtlas) {
        m_pobTextureAtlas->removeAllQuads();
    }
}

void WKSpriteBatchNode::unbatchDescendants() {
    if (!m_pobDescendants) {
        return;
    }
    for (unsigned int i = 0; i < m_pobDescendants->data->num; ++i) {
        static_cast<WKSprite*>(m_pobDescendants->data->arr[i])->setBatchNode(nullptr);
    }
}

bool WKSpriteBatchNode::increaseAtlasCapacity() {
    const unsigned int capacity = m_pobTextureAtlas->getCapacity();
    // Quads past this one would need indices beyond 16 bits: they would wrap
    // round and draw other quads' corners.
    if (capacity >= kWKMaxSpriteBatchCapacity) {
        if (!m_bSaidFull) {
            m_bSaidFull = true;
            WKLog("WKSpriteBatchNode: the atlas is full at %u quads; sprites added past that are not drawn by the "
                  "batch node (said once per batch node)",
                  capacity);
        }
        return false;
    }
    unsigned int quantity = (capacity + 1) * 4 / 3;
    if (quantity > kWKMaxSpriteBatchCapacity) {
        quantity = kWKMaxSpriteBatchCapacity;
    }
    if (!m_pobTextureAtlas->resizeCapacity(quantity)) {
        WKLog("WKSpriteBatchNode: the atlas cannot grow to %u quads", quantity);
        return false;
    }
    return true;
}

void WKSpriteBatchNode::appendChild(WKSprite* sprite) {
    if (!sprite || !m_pobTextureAtlas) {
        return;
    }
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity() && !increaseAtlasCapacity()) {
        // Not drawn, but consistent: the sprite holds no place it does not have.
        sprite->setBatchNode(nullptr);
        return;
    }

    m_pobDescendants->addObject(sprite);
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);

    eachChildSprite(sprite, [this](WKSprite* child) { appendChild(child); });
}

void WKSpriteBatchNode::removeSpriteFromAtlas(WKSprite* sprite) {
    if (!sprite || !m_pobTextureAtlas) {
        return;
    }
    // Held while the descendants array lets go of it.
    sprite->retain();

    const unsigned int atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex < m_pobTextureAtlas->getTotalQuads()) {
        m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    }
    sprite->setBatchNode(nullptr);

    const unsigned int position = m_pobDescendants->indexOfObject(sprite);
    if (position != UINT_MAX) {
        m_pobDescendants->removeObjectAtIndex(position);
        for (unsigned int i = position; i < m_pobDescendants->data->num; ++i) {
            WKSprite* later = static_cast<WKSprite*>(m_pobDescendants->data->arr[i]);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    eachChildSprite(sprite, [this](WKSprite* child) { removeSpriteFromAtlas(child); });
    sprite->release();
}

// ---- ordering -----------------------------------------------------------

void WKSpriteBatchNode::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    WKNode::sortAllChildren();
    if (m_pChildren && m_pChildren->data->num > 0) {
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            WKNode* child = static_cast<WKNode*>(m_pChildren->data->arr[i]);
            if (!child) {
                break;
            }
            child->sortAllChildren();
        }
        unsigned int index = 0;
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            WKObject* child = m_pChildren->data->arr[i];
            if (!child) {
                break;
            }
            updateAtlasIndex(static_cast<WKSprite*>(child), &index);
        }
    }
    m_bReorderChildDirty = false;
}

void WKSpriteBatchNode::swap(unsigned int oldIndex, unsigned int newIndex) {
    WKObject** descendants = m_pobDescendants->data->arr;
    wkV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();
    static_cast<WKSprite*>(descendants[newIndex])->setAtlasIndex(oldIndex);
    std::swap(descendants[oldIndex], descendants[newIndex]);
    std::swap(quads[oldIndex], quads[newIndex]);
}

void WKSpriteBatchNode::assignAtlasIndex(WKSprite* sprite, unsigned int* curIndex) {
    const unsigned int oldIndex = sprite->getAtlasIndex();
    sprite->setAtlasIndex(*curIndex);
    sprite->setOrderOfArrival(0);
    const unsigned int count = m_pobDescendants->count();
    // Both places must be in the array; a sprite outside it keeps no quad here.
    if (oldIndex != *curIndex && oldIndex < count && *curIndex < count) {
        swap(oldIndex, *curIndex);
    }
    *curIndex += 1;
}

void WKSpriteBatchNode::updateAtlasIndex(WKSprite* sprite, unsigned int* curIndex) {
    WKArray* children = sprite->getChildren();
    const unsigned int count = children ? children->count() : 0;
    if (count == 0) {
        assignAtlasIndex(sprite, curIndex);
        return;
    }

    bool needNewIndex = true;
    if (static_cast<WKNode*>(children->data->arr[0])->getZOrder() >= 0) {
        // Every child is drawn after its parent.
        assignAtlasIndex(sprite, curIndex);
        needNewIndex = false;
    }
    eachChildSprite(sprite, [&](WKSprite* child) {
        if (needNewIndex && child->getZOrder() >= 0) {
            assignAtlasIndex(sprite, curIndex);
            needNewIndex = false;
        }
        updateAtlasIndex(child, curIndex);
    });
    if (needNewIndex) {
        // Every child is drawn before its parent.
        assignAtlasIndex(sprite, curIndex);
    }
}

void WKSpriteBatchNode::insertQuadFromSprite(WKSprite* sprite, unsigned int index) {
    if (!sprite || !m_pobTextureAtlas) {
        return;
    }
    if (index > m_pobTextureAtlas->getTotalQuads()) {
        WKLog("WKSpriteBatchNode::insertQuadFromSprite: index %u is past the %u quads", index,
              m_pobTextureAtlas->getTotalQuads());
        WKAssert(index <= m_pobTextureAtlas->getTotalQuads(), "Invalid index");
        return;
    }
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity()) {
            return;
        }
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

// ---- drawing ------------------------------------------------------------

void WKSpriteBatchNode::visit() {
    if (!m_bVisible) {
        return;
    }
    // A small batch's quads join the pending run: visited on its own, the
    // batch has drawn them by the time this returns.
    WKSpriteRun::beginTree();
    wmGLPushMatrix();
    WKGridBase* grid = beginGridGrab();
    if (grid) {
        transformAncestors();
    }
    sortAllChildren();
    transform();
    draw();
    endGridGrab(grid);
    wmGLPopMatrix();
    setOrderOfArrival(0);
    WKSpriteRun::endTree();
}

void WKSpriteBatchNode::draw() {
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram) {
        return;
    }
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = static_cast<WKNode*>(m_pChildren->data->arr[i]);
        if (!child) {
            break;
        }
        child->updateTransform();
    }

    // Without a texture there is nothing to sample.
    if (!m_pobTextureAtlas->getTexture()) {
        return;
    }
    // With no sprite tinted or faded, the vertex colour multiplies every texel
    // by one: the texture-only program draws the same pixels and spares the
    // per-pixel multiply, which a software rasteriser pays on every pixel the
    // batch covers. A program of the caller's own is always kept.
    WKShaderCache* shaders = WKShaderCache::sharedShaderCache();
    const bool opaqueWhite = m_pobTextureAtlas->hasOnlyOpaqueWhiteQuads();
    WKGLProgram* program = opaqueWhite ? shaders->programForOpaqueWhiteQuads(m_pShaderProgram) : m_pShaderProgram;
    // Texels that are all opaque, written as sampled, get weight 1 under the
    // blend function the batch node chose and leave the destination weight
    // 0: blending would write the same pixels, at a read and a multiply per
    // pixel (a full-screen background pays that on every pixel).
    const bool covers = m_bOwnBlendFunc && wkBlendIsAlphaOver(m_blendFunc) && opaqueWhite &&
                        shaders->writesTexelsAsSampled(program) &&
                        m_pobTextureAtlas->getTexture()->hasOnlyOpaqueTexels();
    const wkBlendFunc blend = covers ? wkBlendFunc{GL_ONE, GL_ZERO} : m_blendFunc;
    // A small batch (a label, a few sprites of one texture: no more quads
    // than the atlas draws at once) joins the run of the sprites around it
    // rather than cost a draw call of its own; a larger one keeps its quads
    // in GL, where they go up only when they change.
    if (m_pobTextureAtlas->getTotalQuads() <= kWKQuadsPerDraw) {
        WKGLProgram* plainProgram = (program != m_pShaderProgram || covers) ? m_pShaderProgram : nullptr;
        if (WKSpriteRun::sharedSpriteRun()->addQuads(m_pobTextureAtlas->quadsForReading(), m_pobTextureAtlas->getTotalQuads(),
                                                     program, m_pobTextureAtlas->getTexture()->getName(), blend,
                                                     plainProgram, m_blendFunc)) {
            return;
        }
    }
    program->use();
    program->setUniformsForBuiltins();
    wkGLBlendFunc(blend.src, blend.dst);
    m_pobTextureAtlas->drawQuads();
}

}  // namespace wick
