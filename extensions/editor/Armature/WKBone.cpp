/*
 * Turns a bone's animated frame values into a world pose and hands the result to its display. Each
 * update sums the tween data, the description (for newer data versions) and the bone's own node
 * properties into m_worldInfo, folds in the parent, and derives m_worldTransform from that.
 * Children read both of the parent's results, so a parent has to be updated before its children,
 * and the dirty flag carries a change down the tree. Initialisation creates the tween, display
 * manager and data objects that most other methods use unchecked, so it comes first. Colour,
 * opacity and z order combine node and tween values in a similar way.
 */
#include "extensions/editor/Armature/WKBone.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKTween.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/display/WKDecorativeDisplay.h"
#include "extensions/editor/Armature/display/WKDisplayFactory.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/physics/WKColliderDetector.h"
#include "extensions/editor/Armature/utils/WKTransformHelper.h"

namespace wick {
namespace extension {

namespace {

// From this data version on, bones' animated values are relative to their
// description.
const float kVersionCombined = 0.3f;

// The low byte of a colour channel's product, as the display takes it.
uint8_t channelProduct(uint8_t displayed, int animated) {
    // Clamping keeps the product within a byte: 128 with an animated 300 counts as 128 * 255 / 255
    // = 128. The division truncates, so 200 with 128 gives 100.
    const int channel = std::max(0, std::min(255, animated));
    return static_cast<uint8_t>(displayed * channel / 255);
}

}  // namespace

// The transform starts dirty so that the first update computes a pose even if nothing has changed
// by then.
WKBone::WKBone()
    : m_boneData(nullptr),
      m_armature(nullptr),
      m_childArmature(nullptr),
      m_displayManager(nullptr),
      m_ignoreMovementBoneData(false),
      m_tween(nullptr),
      m_tweenData(nullptr),
      m_parentBone(nullptr),
      m_boneTransformDirty(true),
      m_worldTransform(WKAffineTransformMakeIdentity()),
      m_worldInfo(nullptr),
      m_armatureParentBone(nullptr),
      m_dataVersion(0.0f),
      m_blendFunc(kWKBlendFuncPremultiplied),
      m_blendDirty(false),
      m_childBones(nullptr) {}

// Only what the bone owns is released; the armature and the parent bone are plain pointers and are
// left alone.
WKBone::~WKBone() {
    if (m_childBones) {
        // The children outlive this bone only as orphans.
        for (unsigned int i = 0; i < m_childBones->count(); ++i) {
            static_cast<WKBone*>(m_childBones->objectAtIndex(i))->setParentBone(nullptr);
        }
        m_childBones->release();
        m_childBones = nullptr;
    }
    WK_SAFE_RELEASE_NULL(m_tweenData);
    WK_SAFE_RELEASE_NULL(m_tween);
    WK_SAFE_DELETE(m_displayManager);
    WK_SAFE_RELEASE_NULL(m_worldInfo);
    WK_SAFE_RELEASE_NULL(m_boneData);
    WK_SAFE_RELEASE_NULL(m_childArmature);
}

WKBone* WKBone::create() { return create(nullptr); }

WKBone* WKBone::create(const char* name) {
    WKBone* bone = new WKBone();
    if (bone->initWithName(name)) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

bool WKBone::init() { return initWithName(nullptr); }

// May run again on the same bone: each helper is dropped before its replacement is made. A null
// name keeps the current m_name. The empty WKBoneData lets the bone work before a description is
// set.
bool WKBone::initWithName(const char* name) {
    if (name) {
        m_name = name;
    }
    WK_SAFE_RELEASE(m_tweenData);
    m_tweenData = new WKFrameData();

    WK_SAFE_RELEASE(m_tween);
    m_tween = new WKTween();
    m_tween->initWithBone(this);

    delete m_displayManager;
    m_displayManager = new WKDisplayManager();
    m_displayManager->init(this);

    WK_SAFE_RELEASE(m_worldInfo);
    m_worldInfo = new WKBaseData();

    WK_SAFE_RELEASE(m_boneData);
    m_boneData = new WKBoneData();
    return true;
}

// Needs an initialised bone, because the display manager is used unchecked. Null is ignored.
// Passing the description already held skips the reference counting but still takes over its name
// and z order and rebuilds the display list.
void WKBone::setBoneData(WKBoneData* boneData) {
    if (!boneData) {
        return;
    }
    if (boneData != m_boneData) {
        boneData->retain();
        WK_SAFE_RELEASE(m_boneData);
        m_boneData = boneData;
    }
    m_name = boneData->name;
    // Stored as is: the armature sorts its children when it draws.
    m_nZOrder = boneData->zOrder;
    m_displayManager->initDisplayList(boneData);
}

// The armature is not retained. Its animation, data version and parent bone are copied here, so
// the bone has to be given the armature again when one of them changes. With null, the data
// version last read stays in place.
void WKBone::setArmature(WKArmature* armature) {
    m_armature = armature;
    if (m_displayManager) {
        m_displayManager->setParticleParent(armature);
    }
    if (armature) {
        m_tween->setAnimation(armature->getAnimation());
        WKArmatureData* data = armature->getArmatureData();
        m_dataVersion = data ? data->dataVersion : 0.0f;
        m_armatureParentBone = armature->getParentBone();
    } else {
        m_armatureParentBone = nullptr;
    }
}

// For a bone A with children B and C, and D below B, the poses are computed in the order A, B, D,
// C, while the flags are cleared in the order D, B, C, A.
void WKBone::update(float delta) {
    updateSelf(delta);
    if (!m_childBones || m_childBones->count() == 0) {
        m_boneTransformDirty = false;
        return;
    }
    // Depth first with a stack of our own: a file may chain bones deeper
    // than the call stack reaches. A bone's dirty flag stays set until its
    // whole subtree has looked at it.
    std::vector<std::pair<WKBone*, unsigned int>> stack;
    stack.emplace_back(this, 0u);
    while (!stack.empty()) {
        WKBone* bone = stack.back().first;
        const unsigned int next = stack.back().second;
        // Read afresh at every step: a nested armature's callback may change
        // the tree.
        if (bone->m_childBones && next < bone->m_childBones->count()) {
            // The index is advanced before the child is pushed, since afterwards the top of the
            // stack is the child's entry and the push may have moved the storage.
            stack.back().second = next + 1;
            WKBone* child = static_cast<WKBone*>(bone->m_childBones->objectAtIndex(next));
            child->updateSelf(delta);
            stack.emplace_back(child, 0u);
        } else {
            bone->m_boneTransformDirty = false;
            stack.pop_back();
        }
    }
}

// Recomputes the pose only when this bone, its parent or the armature's parent bone is dirty; the
// display is updated on every call either way.
void WKBone::updateSelf(float delta) {
    if (m_parentBone) {
        m_boneTransformDirty = m_boneTransformDirty || m_parentBone->isTransformDirty();
    }
    if (m_armatureParentBone && !m_boneTransformDirty) {
        m_boneTransformDirty = m_armatureParentBone->isTransformDirty();
    }

    if (m_boneTransformDirty) {
        float x = m_tweenData->x;
        float y = m_tweenData->y;
        float skewX = m_tweenData->skewX;
        float skewY = m_tweenData->skewY;
        float scaleX = m_tweenData->scaleX;
        float scaleY = m_tweenData->scaleY;
        // With a tween x of 5 and a described x of 10 the sum is 15; a tween scale of 1.2 on a
        // described 2.0 gives 1.2 + 2.0 - 1 = 2.2. Older data skips this and uses the tween values
        // as they are.
        if (m_dataVersion >= kVersionCombined && m_boneData) {
            // The tween keeps these relative to the description (scale as
            // 1 + change); the sum is taken here, never written back, so
            // values that hold still do not add the description again.
            x += m_boneData->x;
            y += m_boneData->y;
            skewX += m_boneData->skewX;
            skewY += m_boneData->skewY;
            scaleX += m_boneData->scaleX - 1.0f;
            scaleY += m_boneData->scaleY - 1.0f;
        }
        // The node's own position, scale, skew and rotation come on top of the animation. Rotation
        // enters the two skews with opposite signs: a value r in both rotation fields adds r to
        // skewX and takes r from skewY.
        m_worldInfo->x = x + m_obPosition.x;
        m_worldInfo->y = y + m_obPosition.y;
        m_worldInfo->scaleX = scaleX * m_fScaleX;
        m_worldInfo->scaleY = scaleY * m_fScaleY;
        m_worldInfo->skewX = skewX + m_fSkewX + m_fRotationX;
        m_worldInfo->skewY = skewY + m_fSkewY - m_fRotationY;

        // The bone's own parent wins; the armature's parent bone applies only to top bones of a
        // nested armature, as the others inherit it through their parents.
        if (m_parentBone) {
            applyParentTransform(m_parentBone);
        } else if (m_armatureParentBone) {
            applyParentTransform(m_armatureParentBone);
        }

        WKTransformHelper::nodeToMatrix(*m_worldInfo, m_worldTransform);
        // In a nested armature the armature's own transform goes into the matrix only; m_worldInfo
        // stays without it.
        if (m_armatureParentBone && m_armature) {
            m_worldTransform = WKAffineTransformConcat(m_worldTransform, m_armature->nodeToParentTransform());
        }
    }

    // A moved armature also forces the display to refresh, though the bone's own pose may be
    // unchanged.
    const bool armatureMoved = m_armature && m_armature->isArmatureTransformDirty();
    WKDisplayFactory::updateDisplay(this, delta, m_boneTransformDirty || armatureMoved);
}

// The offset runs through the linear part of the parent's matrix, scales multiply and skews add.
// With the parent at (100, 50) and a matrix of a = d = 2, b = c = 0, a child at (10, 5) lands at
// (120, 60). Both coordinates are copied first because the new y still needs the old x.
void WKBone::applyParentTransform(WKBone* parent) {
    const float x = m_worldInfo->x;
    const float y = m_worldInfo->y;
    const WKAffineTransform& t = parent->m_worldTransform;
    const WKBaseData* parentInfo = parent->m_worldInfo;
    m_worldInfo->x = x * t.a + y * t.c + parentInfo->x;
    m_worldInfo->y = x * t.b + y * t.d + parentInfo->y;
    m_worldInfo->scaleX = m_worldInfo->scaleX * parentInfo->scaleX;
    m_worldInfo->scaleY = m_worldInfo->scaleY * parentInfo->scaleY;
    m_worldInfo->skewX = m_worldInfo->skewX + parentInfo->skewX;
    m_worldInfo->skewY = m_worldInfo->skewY + parentInfo->skewY;
}

// Does nothing when there is no display or when it does not take colours.
void WKBone::updateColor() {
    WKNode* display = m_displayManager ? m_displayManager->getDisplayRenderNode() : nullptr;
    WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(display);
    if (!rgba) {
        return;
    }
    const wkColor3B colour = {channelProduct(_displayedColor.r, m_tweenData->r),
                              channelProduct(_displayedColor.g, m_tweenData->g),
                              channelProduct(_displayedColor.b, m_tweenData->b)};
    rgba->setColor(colour);
    rgba->setOpacity(channelProduct(_displayedOpacity, m_tweenData->a));
}

void WKBone::updateZOrder() {
    if (m_dataVersion >= kVersionCombined && m_boneData) {
        // Both come from the file: the sum saturates.
        const long long z = static_cast<long long>(m_tweenData->zOrder) + m_boneData->zOrder;
        // The sum is formed in 64 bits, so it cannot overflow before it is clamped: INT_MAX plus 1
        // becomes INT_MAX.
        setZOrder(static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, z))));
    } else {
        setZOrder(m_tweenData->zOrder);
    }
}

void WKBone::setZOrder(int zOrder) {
    if (zOrder != m_nZOrder) {
        WKNodeRGBA::setZOrder(zOrder);
    }
}

// m_worldTransform is relative to the armature, so the armature's own world transform is appended.
WKAffineTransform WKBone::nodeToWorldTransform() {
    return m_armature ? WKAffineTransformConcat(m_worldTransform, m_armature->nodeToWorldTransform())
                      : m_worldTransform;
}

void WKBone::setOpacity(uint8_t opacity) {
    // The base call goes first, because updateColor reads the displayed opacity.
    WKNodeRGBA::setOpacity(opacity);
    updateColor();
}

void WKBone::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Whatever own opacity the bone held is overwritten before the base call, so it has no part in
    // the displayed value.
    _realOpacity = 255;
    WKNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void WKBone::setColor(const wkColor3B& color) {
    WKNodeRGBA::setColor(color);
    updateColor();
}

void WKBone::updateDisplayedColor(const wkColor3B& parentColor) {
    _realColor = wkColor3B{255, 255, 255};
    WKNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

// The dirty flag is raised only by a real change; setting the same function again leaves it as it
// was.
void WKBone::setBlendFunc(const wkBlendFunc& blendFunc) {
    if (blendFunc.src != m_blendFunc.src || blendFunc.dst != m_blendFunc.dst) {
        m_blendFunc = blendFunc;
        m_blendDirty = true;
    }
}

// Null when there is no current decorative display or it has no collider detector.
WKArray* WKBone::getColliderBodyList() {
    WKDecorativeDisplay* display = m_displayManager ? m_displayManager->getCurrentDecorativeDisplay() : nullptr;
    WKColliderDetector* detector = display ? display->getColliderDetector() : nullptr;
    return detector ? detector->getColliderBodyList() : nullptr;
}

void WKBone::setChildArmature(WKArmature* childArmature) {
    if (childArmature == m_childArmature) {
        return;
    }
    if (!childArmature && m_childArmature) {
        // The armature loses its link to this bone before the release below, which may destroy it.
        m_childArmature->setParentBone(nullptr);
    }
    WK_SAFE_RETAIN(childArmature);
    WK_SAFE_RELEASE(m_childArmature);
    m_childArmature = childArmature;
}

// A child already in the list is ignored. The caller must not hang a bone below itself, as the
// walk in update() would then never end.
void WKBone::addChildBone(WKBone* child) {
    if (!child) {
        return;
    }
    if (!m_childBones) {
        m_childBones = new WKArray();
        m_childBones->initWithCapacity(4);
    }
    if (!m_childBones->containsObject(child)) {
        m_childBones->addObject(child);
        child->setParentBone(this);
    }
}

void WKBone::removeChildBone(WKBone* child, bool recursion) {
    if (!child || !m_childBones || !m_childBones->containsObject(child)) {
        return;
    }
    // Held while the subtree comes apart.
    child->retain();
    // If the child has children D and E, E leaves first, then D; the child itself is detached
    // after the loop. Without recursion its own children stay linked to it.
    if (recursion) {
        // The subtree, deepest bones first, without recursing: each leaves
        // the bone above it once its own children have left it.
        std::vector<WKBone*> stack{child};
        while (!stack.empty()) {
            WKBone* bone = stack.back();
            WKArray* children = bone->m_childBones;
            if (children && children->count() > 0) {
                stack.push_back(static_cast<WKBone*>(children->lastObject()));
                continue;
            }
            stack.pop_back();
            if (!stack.empty()) {
                stack.back()->detachChildBone(bone);
            }
        }
    }
    detachChildBone(child);
    child->release();
}

// The links are cleared before the removal, because the list may hold the last reference to the
// child.
void WKBone::detachChildBone(WKBone* child) {
    child->setParentBone(nullptr);
    child->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    m_childBones->removeObject(child);
}

// Only the direct children are orphaned; they keep their own subtrees and, unlike in
// detachChildBone, their current displays.
void WKBone::removeAllChildBones() {
    if (!m_childBones) {
        return;
    }
    for (unsigned int i = 0; i < m_childBones->count(); ++i) {
        static_cast<WKBone*>(m_childBones->objectAtIndex(i))->setParentBone(nullptr);
    }
    m_childBones->removeAllObjects();
}

void WKBone::removeFromParentBone(bool recursion) {
    if (m_parentBone) {
        // The parent's list may hold the last reference, so this bone may be gone when the call
        // returns; no member is touched after it.
        m_parentBone->removeChildBone(this, recursion);
    }
}

// This and the two methods below need an initialised bone, as the display manager is not checked.
WKNode* WKBone::getDisplayRenderNode() { return m_displayManager->getDisplayRenderNode(); }

int WKBone::getDisplayRenderNodeType() { return m_displayManager->getDisplayRenderNodeType(); }

void WKBone::changeDisplayWithIndex(int index, bool force) { m_displayManager->changeDisplayWithIndex(index, force); }

}  // namespace extension
}  // namespace wick
