/*
 * Works out where a bone's sprite lands and writes it as one quad into a texture atlas. The
 * placement from setSkinData is captured as a matrix, updateArmatureTransform joins it with the
 * bone's transform, and updateTransform puts the four corners through the result. Each stage reads
 * what the one before it stored, so after a bone moves updateArmatureTransform has to run before
 * updateTransform, or the quad is written at the old place.
 */
#include "extensions/editor/Armature/display/WKSkin.h"

#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureAtlas.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"

namespace wick {
namespace extension {

namespace {

const float kRadiansToDegrees = 57.29578f;

}  // namespace

WKSkin::WKSkin() : m_bone(nullptr), m_armature(nullptr), m_skinTransform(WKAffineTransformMakeIdentity()) {}

WKSkin::~WKSkin() { setAtlas(nullptr); }

WKSkin* WKSkin::create() {
    WKSkin* skin = new WKSkin();
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

WKSkin* WKSkin::createWithSpriteFrameName(const char* spriteFrameName) {
    WKSkin* skin = new WKSkin();
    if (skin->initWithSpriteFrameName(spriteFrameName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

bool WKSkin::initWithSpriteFrameName(const char* spriteFrameName) {
    WKSpriteFrame* frame =
        spriteFrameName ? WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName) : nullptr;
    if (!frame || !initWithSpriteFrame(frame)) {
        return false;
    }
    // Stored only on success, so a name the cache does not know leaves the display name as it was.
    m_displayName = spriteFrameName;
    return true;
}

bool WKSkin::initWithFile(const char* fileName) {
    const bool ok = WKSprite::initWithFile(fileName);
    // A null name becomes an empty string, since a std::string cannot be built from null.
    m_displayName = fileName ? fileName : "";
    return ok;
}

void WKSkin::setAtlas(WKTextureAtlas* atlas) {
    // Retained before the old one is released, so passing the atlas already held cannot destroy it
    // in between.
    WK_SAFE_RETAIN(atlas);
    WK_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = atlas;
    // Drawn from the atlas, which binds the picture's own texture rather
    // than an atlas page it may lie in.
    setTextureCoords(m_obRect);
}

void WKSkin::setBone(WKBone* bone) {
    m_bone = bone;
    WKArmature* armature = bone ? bone->getArmature() : nullptr;
    if (!armature) {
        return;
    }
    m_armature = armature;
    // A skin made without a frame or file holds only the placeholder
    // texture: it has nothing to draw.
    if (!m_displayName.empty() && getTexture()) {
        setAtlas(armature->getTextureAtlasWithTexture(getTexture()));
    }
}

void WKSkin::setSkinData(const WKBaseData& skinData) {
    m_skinData = skinData;
    setScaleX(skinData.scaleX);
    setScaleY(skinData.scaleY);
    // Skews are in radians, and the Y one has the opposite sign to the node's rotation. Skews of
    // 0.5 and -0.5 both give about 28.65 degrees.
    setRotationX(skinData.skewX * kRadiansToDegrees);
    setRotationY(-skinData.skewY * kRadiansToDegrees);
    setPosition(WKPoint(skinData.x, skinData.y));
    // The placement alone (the anchor point from the texture's pivot
    // included), from the node's own computation.
    m_skinTransform = WKNode::nodeToParentTransform();
    updateArmatureTransform();
}

void WKSkin::updateArmatureTransform() {
    m_sTransform = m_bone ? WKAffineTransformConcat(m_skinTransform, m_bone->getNodeToArmatureTransform())
                          : m_skinTransform;
    // With a batch node the result also carries the armature's own transform, so it has to be
    // recomputed when the armature moves, not just the bone.
    if (m_armature && m_armature->getBatchNode()) {
        m_sTransform = WKAffineTransformConcat(m_sTransform, m_armature->nodeToParentTransform());
    }
}

// Calling setPosition or another placement setter directly does not change this matrix. Only
// setSkinData captures the placement again, and it overwrites position, scale and rotation as it
// does so.
WKAffineTransform WKSkin::nodeToParentTransform() { return m_sTransform; }

WKAffineTransform WKSkin::nodeToWorldTransform() {
    return m_armature ? WKAffineTransformConcat(m_sTransform, m_armature->nodeToWorldTransform()) : m_sTransform;
}

void WKSkin::updateTransform() {
    if (!m_bVisible) {
        // All corners coincide, so the quad covers no area although it still takes its slot in the
        // atlas.
        m_sQuad.bl.vertices = m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = {0.0f, 0.0f, 0.0f};
    } else {
        const float x1 = m_obOffsetPosition.x;
        const float y1 = m_obOffsetPosition.y;
        const float x2 = x1 + m_obRect.size.width;
        const float y2 = y1 + m_obRect.size.height;
        const WKAffineTransform& t = m_sTransform;
        // With a 10 by 20 picture at offset 0, a = d = 2, b = c = 0, tx = 5 and ty = 7, the top
        // right corner becomes (25, 47).
        const auto corner = [&](float x, float y) {
            return wkVertex3F{x * t.a + y * t.c + t.tx, x * t.b + y * t.d + t.ty, m_fVertexZ};
        };
        m_sQuad.bl.vertices = corner(x1, y1);
        m_sQuad.br.vertices = corner(x2, y1);
        m_sQuad.tl.vertices = corner(x1, y2);
        m_sQuad.tr.vertices = corner(x2, y2);
    }
    if (m_pobTextureAtlas) {
        // The index is the current count, one past the last quad: with three quads held this
        // writes index 3. The order of calls is therefore the order in the atlas.
        m_pobTextureAtlas->updateQuad(&m_sQuad, m_pobTextureAtlas->getTotalQuads());
    }
}

}  // namespace extension
}  // namespace wick
