/*
 * Builds one entry for each display in a bone's data and switches which entry's node is shown.
 * init builds the list through WKDisplayFactory; changeDisplayWithIndex checks the index and
 * passes the entry to setCurrentDecorativeDisplay, which swaps the node, its collider and the
 * nested-armature links together. The shown node is retained apart from the list, while the
 * current entry and the bone are plain pointers. init has to run before changeDisplayWithIndex and
 * getDecorativeDisplayByIndex, which read the list without a null test.
 */
#include "extensions/editor/Armature/display/WKDisplayManager.h"

#include "engine/base/WKLog.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"
#include "extensions/editor/Armature/display/WKDecorativeDisplay.h"
#include "extensions/editor/Armature/display/WKDisplayFactory.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "extensions/editor/Armature/display/isSpriteContainPoint.h"
#include "extensions/editor/Armature/physics/WKColliderDetector.h"

namespace wick {
namespace extension {

namespace {

// Takes a shown node out of the scene. A particle display only points at
// its armature as parent without being its child: that pointer stays for
// the next time it is shown, unless the manager is going away.
void detachRenderNode(WKNode* node, bool forGood) {
    WKNode* parent = node->getParent();
    if (!parent) {
        return;
    }
    WKArray* siblings = parent->getChildren();
    if (siblings && siblings->containsObject(node)) {
        node->removeFromParentWithCleanup(true);
    } else if (forGood) {
        node->setParent(nullptr);
    }
}

// The description's type when the node is of the class the draw pass
// expects for it, else "other" (drawn by visiting it).
int renderTypeOf(WKNode* node, WKDisplayData* data) {
    const int type = data ? data->displayType : kWKDisplayNone;
    // WKDisplayFactory::updateDisplay uses static_cast on the strength of this type, so a sprite
    // or armature type must not be given to a node of another class. Particles pass unchecked
    // because the factory tests their class itself.
    switch (type) {
        case kWKDisplaySprite:
            return dynamic_cast<WKSkin*>(node) ? type : kWKDisplayNone;
        case kWKDisplayArmature:
            return dynamic_cast<WKArmature*>(node) ? type : kWKDisplayNone;
        case kWKDisplayParticle:
            return type;
        default:
            return kWKDisplayNone;
    }
}

}  // namespace

// Index -1 means nothing is shown. Starting there, a first change to -1 returns early, while a
// first change to 0 goes through.
WKDisplayManager::WKDisplayManager()
    : m_decoDisplayList(nullptr),
      m_displayRenderNode(nullptr),
      m_displayType(kWKDisplayNone),
      m_currentDecoDisplay(nullptr),
      m_displayIndex(-1),
      m_forceChangeDisplay(false),
      m_visible(true),
      m_bone(nullptr),
      m_loggedIndexPastList(false) {}

WKDisplayManager::~WKDisplayManager() {
    // The shown node outlives the list through the manager's own reference, so it can still be
    // detached below.
    WK_SAFE_RELEASE_NULL(m_decoDisplayList);
    if (m_displayRenderNode) {
        detachRenderNode(m_displayRenderNode, true);
        WK_SAFE_RELEASE_NULL(m_displayRenderNode);
    }
}

bool WKDisplayManager::init(WKBone* bone) {
    // Set before the list is built, because the factory is given this bone for each display.
    m_bone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void WKDisplayManager::initDisplayList(WKBoneData* boneData) {
    WK_SAFE_RELEASE(m_decoDisplayList);
    // Created even when there is no bone data: the index checks then work on an empty list and
    // refuse every index.
    m_decoDisplayList = new WKArray();
    m_decoDisplayList->init();
    if (!boneData) {
        return;
    }
    for (unsigned int i = 0; i < boneData->displayDataList.count(); ++i) {
        WKDisplayData* displayData = static_cast<WKDisplayData*>(boneData->displayDataList.objectAtIndex(i));
        WKDecorativeDisplay* entry = WKDecorativeDisplay::create();
        // The description goes in before createDisplay, which picks the kind of node from it and
        // does nothing without it.
        entry->setDisplayData(displayData);
        WKDisplayFactory::createDisplay(m_bone, entry);
        // Added even when no node could be made, so that positions still match the display indices
        // of the key frames.
        m_decoDisplayList->addObject(entry);
    }
}

void WKDisplayManager::setParticleParent(WKNode* armature) {
    if (!m_decoDisplayList) {
        return;
    }
    // Covers every entry, not only the shown one, since hidden particle systems keep their parent
    // pointer too.
    for (unsigned int i = 0; i < m_decoDisplayList->count(); ++i) {
        auto* entry = static_cast<WKDecorativeDisplay*>(m_decoDisplayList->objectAtIndex(i));
        auto* particles = dynamic_cast<WKParticleSystem*>(entry->getDisplay());
        if (!particles) {
            continue;
        }
        // A system some node holds as a child keeps that parent.
        WKNode* parent = particles->getParent();
        WKArray* siblings = parent ? parent->getChildren() : nullptr;
        if (!siblings || !siblings->containsObject(particles)) {
            particles->setParent(armature);
        }
    }
}

void WKDisplayManager::changeDisplayWithIndex(int index, bool force) {
    m_forceChangeDisplay = force;
    // Asking a bone with 3 displays for index 3 logs that it has 3, not 4, and carries on as -1.
    // The reset comes before the comparison below, so repeating the request returns early.
    if (index >= 0 && static_cast<unsigned int>(index) >= m_decoDisplayList->count()) {
        // A bone without displays (a plain joint) has nothing to show; for
        // one with displays the index is a fault of the data.
        if (!m_loggedIndexPastList && m_decoDisplayList->count() > 0) {
            m_loggedIndexPastList = true;
            WKLog("WKDisplayManager: bone %s has %u displays, not %d; it shows none",
                  HostQuote::quoted(m_bone ? m_bone->getName() : std::string()).c_str(), m_decoDisplayList->count(),
                  index + 1);
        }
        index = -1;
    }
    if (index == m_displayIndex) {
        return;
    }
    m_displayIndex = index;
    if (index >= 0) {
        setCurrentDecorativeDisplay(
            static_cast<WKDecorativeDisplay*>(m_decoDisplayList->objectAtIndex(static_cast<unsigned int>(index))));
    } else {
        if (m_displayRenderNode) {
            // setCurrentDecorativeDisplay detaches as well; its second pass finds nothing left to
            // do and then releases the node.
            detachRenderNode(m_displayRenderNode, false);
        }
        setCurrentDecorativeDisplay(nullptr);
    }
}

void WKDisplayManager::setCurrentDecorativeDisplay(WKDecorativeDisplay* decoDisplay) {
    // The old detector is switched off before the new one is switched on, so a detector that is
    // both ends up active.
    if (m_currentDecoDisplay && m_currentDecoDisplay->getColliderDetector()) {
        m_currentDecoDisplay->getColliderDetector()->setActive(false);
    }
    m_currentDecoDisplay = decoDisplay;
    if (decoDisplay && decoDisplay->getColliderDetector()) {
        decoDisplay->getColliderDetector()->setActive(true);
    }

    WKNode* node = decoDisplay ? decoDisplay->getDisplay() : nullptr;
    // Held before the old node goes: both may be the same node.
    WK_SAFE_RETAIN(node);
    if (m_displayRenderNode) {
        // The old node stays retained until it is unlinked from the bone and its parent, since the
        // release may drop its last reference.
        if (dynamic_cast<WKArmature*>(m_displayRenderNode) && m_bone) {
            m_bone->setChildArmature(nullptr);
        }
        detachRenderNode(m_displayRenderNode, false);
        m_displayRenderNode->release();
    }
    // Takes over the reference retained above, so there is no second retain.
    m_displayRenderNode = node;

    if (!node) {
        m_displayType = kWKDisplayNone;
        return;
    }
    if (WKArmature* armature = dynamic_cast<WKArmature*>(node)) {
        if (m_bone) {
            m_bone->setChildArmature(armature);
        }
        // The link runs both ways: the bone reaches its nested armature, and the factory climbs
        // through the parent bone to find the outermost armature.
        armature->setParentBone(m_bone);
    } else if (WKParticleSystemQuad* particles = dynamic_cast<WKParticleSystemQuad*>(node)) {
        // The entry keeps the same system while it is hidden, so it is restarted here each time it
        // is shown.
        particles->resetSystem();
    }
    if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(node)) {
        if (m_bone) {
            rgba->setColor(m_bone->getDisplayedColor());
            rgba->setOpacity(m_bone->getDisplayedOpacity());
        }
    }
    // Visibility is kept by the manager, not the node, so a display hidden through setVisible
    // stays hidden when another replaces it.
    node->setVisible(m_visible);
    m_displayType = renderTypeOf(node, decoDisplay->getDisplayData());
    if (m_bone) {
        // The new display is placed at the bone's next update even when the
        // bone itself holds still.
        m_bone->setTransformDirty(true);
    }
}

WKDecorativeDisplay* WKDisplayManager::getDecorativeDisplayByIndex(int index) {
    if (index < 0 || static_cast<unsigned int>(index) >= m_decoDisplayList->count()) {
        return nullptr;
    }
    return static_cast<WKDecorativeDisplay*>(m_decoDisplayList->objectAtIndex(static_cast<unsigned int>(index)));
}

void WKDisplayManager::setVisible(bool visible) {
    if (!m_displayRenderNode) {
        return;
    }
    m_visible = visible;
    m_displayRenderNode->setVisible(visible);
}

bool WKDisplayManager::containPoint(WKPoint& point) {
    // Only a visible sprite display can be hit; nested armatures, particles and unknown types
    // answer false.
    if (!m_visible || m_displayIndex < 0 || !m_currentDecoDisplay) {
        return false;
    }
    WKDisplayData* data = m_currentDecoDisplay->getDisplayData();
    if (!data || data->displayType != kWKDisplaySprite) {
        return false;
    }
    // The skin itself is the sprite tested.
    WKSprite* sprite = dynamic_cast<WKSprite*>(m_currentDecoDisplay->getDisplay());
    if (!sprite) {
        return false;
    }
    // Needed only as an argument of the test; its value is not used here.
    WKPoint outPoint;
    return isSpriteContainPoint(sprite, point, outPoint);
}

bool WKDisplayManager::containPointXY(float x, float y) {
    // A named local is needed because containPoint takes a non-const reference, which a temporary
    // cannot bind to.
    WKPoint point(x, y);
    return containPoint(point);
}

WKRect WKDisplayManager::getBoundingBox() {
    // With nothing shown the box is empty and at the origin, so callers need no null test.
    return m_displayRenderNode ? m_displayRenderNode->boundingBox() : WKRect(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace extension
}  // namespace wick
