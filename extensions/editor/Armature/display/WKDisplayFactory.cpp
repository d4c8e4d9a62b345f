#include "extensions/editor/Armature/display/WKDisplayFactory.h"

#include <string>

#include "engine/base/WKLog.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "extensions/editor/Armature/display/WKDecorativeDisplay.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "extensions/editor/Armature/physics/WKColliderDetector.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/editor/Armature/utils/WKTransformHelper.h"

namespace wick {
namespace extension {

namespace {

const float kVersionCombined = 0.3f;
// Nested armatures deeper than this are not made: each level multiplies
// the bones built, and a file can name any chain of armatures.
const int kMaxNestingDepth = 16;

// The display name without its extension: "arm/upper.png" is "arm/upper".
std::string textureNameOf(const std::string& displayName) {
    const size_t dot = displayName.rfind('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

// The armature whose bone shows `armature`, if any.
WKArmature* outerArmature(WKArmature* armature) {
    return armature->getParentBone() ? armature->getParentBone()->getArmature() : nullptr;
}

WKArmature* outermostArmature(WKBone* bone) {
    WKArmature* outermost = bone->getArmature();
    // Nesting is bounded (kMaxNestingDepth), and a cycle is refused when
    // the display is built.
    while (outermost && outerArmature(outermost)) {
        outermost = outerArmature(outermost);
    }
    return outermost;
}

}  // namespace

void WKDisplayFactory::createDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay) {
    WKDisplayData* data = decoDisplay ? decoDisplay->getDisplayData() : nullptr;
    if (!data) {
        return;
    }
    switch (data->displayType) {
        case kWKDisplaySprite:
            createSpriteDisplay(bone, decoDisplay);
            break;
        case kWKDisplayArmature:
            createArmatureDisplay(bone, decoDisplay);
            break;
        case kWKDisplayParticle:
            createParticleDisplay(bone, decoDisplay);
            break;
        default:
            break;
    }
}

void WKDisplayFactory::createSpriteDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay) {
    WKDisplayData* data = decoDisplay->getDisplayData();
    const std::string textureName = textureNameOf(data->displayName);
    WKSkin* skin = textureName.empty() ? WKSkin::create()
                                       : WKSkin::createWithSpriteFrameName((textureName + ".png").c_str());
    decoDisplay->setDisplay(skin);
    if (!skin) {
        return;
    }
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, data->displayName.c_str(), skin);

    WKArmature* armature = bone->getArmature();
    if (!armature) {
        return;
    }
    WKArmatureData* armatureData = armature->getArmatureData();
    if (armatureData && armatureData->dataVersion < kVersionCombined) {
        skin->setSkinData(*bone->getBoneData());
    } else if (WKSpriteDisplayData* sprite = dynamic_cast<WKSpriteDisplayData*>(data)) {
        skin->setSkinData(sprite->skinData);
    } else {
        skin->setSkinData(WKBaseData());
    }
}

void WKDisplayFactory::initSpriteDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay, const char* displayName,
                                         WKSkin* skin) {
    const std::string textureName = textureNameOf(displayName ? displayName : "");
    WKTextureData* textureData =
        WKArmatureDataManager::sharedArmatureDataManager()->getTextureData(textureName.c_str());
    if (!textureData) {
        return;
    }
    skin->setAnchorPoint(WKPoint(textureData->pivotX, textureData->pivotY));
    if (textureData->contourDataList.count() > 0) {
        WKColliderDetector* detector = WKColliderDetector::create(bone);
        detector->addContourDataList(&textureData->contourDataList);
        decoDisplay->setColliderDetector(detector);
    }
}

void WKDisplayFactory::createArmatureDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay) {
    const std::string& name = decoDisplay->getDisplayData()->displayName;
    int depth = 0;
    WKArmature* outermost = nullptr;
    for (WKArmature* outer = bone->getArmature(); outer; outer = outerArmature(outer)) {
        outermost = outer;
        if (outer->getName() == name) {
            WKLog("WKDisplayFactory: armature %s would show itself; the display is left empty",
                  HostQuote::quoted(name).c_str());
            return;
        }
        if (++depth >= kMaxNestingDepth) {
            WKLog("WKDisplayFactory: armature %s nests deeper than %d armatures; the display is left empty",
                  HostQuote::quoted(name).c_str(), kMaxNestingDepth);
            return;
        }
    }
    // Depth alone does not bound the count: each level may show the next
    // several times over.
    if (outermost && !outermost->reserveNestedArmature(name)) {
        return;
    }
    decoDisplay->setDisplay(WKArmature::createWithParentBone(name.c_str(), bone));
}

void WKDisplayFactory::createParticleDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay) {
    // Each display is a system of its own, and nested armatures multiply
    // them: the outermost armature bounds what its whole build makes,
    // asked before a system is made and again for its particles.
    WKArmature* outermost = outermostArmature(bone);
    const unsigned int charge = WKArmature::kParticleSystemCharge;
    if (outermost && !outermost->reserveParticles(charge)) {
        return;
    }
    WKParticleSystemQuad* particles =
        WKParticleSystemQuad::create(decoDisplay->getDisplayData()->displayName.c_str());
    if (!particles) {
        return;
    }
    const unsigned int total = particles->getTotalParticles();
    if (outermost && total > charge && !outermost->reserveParticles(total - charge)) {
        return;
    }
    particles->removeFromParent();
    // The bone drives it (updateParticleDisplay); the scheduler's own hold
    // would keep it alive after its bone.
    particles->unscheduleUpdate();
    // Its position is in armature space: the armature is its parent for
    // the system's world-space emission, without holding it as a child.
    if (WKArmature* armature = bone->getArmature()) {
        particles->setParent(armature);
    }
    decoDisplay->setDisplay(particles);
}

void WKDisplayFactory::updateDisplay(WKBone* bone, float dt, bool dirty) {
    WKDisplayManager* manager = bone->getDisplayManager();
    WKNode* node = manager->getDisplayRenderNode();
    if (!node) {
        return;
    }
    switch (manager->getDisplayRenderNodeType()) {
        case kWKDisplaySprite:
            if (dirty) {
                static_cast<WKSkin*>(node)->updateArmatureTransform();
            }
            break;
        case kWKDisplayArmature:
            updateArmatureDisplay(bone, static_cast<WKArmature*>(node), dt);
            break;
        case kWKDisplayParticle:
            if (WKParticleSystem* particles = dynamic_cast<WKParticleSystem*>(node)) {
                updateParticleDisplay(bone, particles, dt);
            } else {
                node->setAdditionalTransform(bone->getNodeToArmatureTransform());
            }
            break;
        default:
            node->setAdditionalTransform(bone->getNodeToArmatureTransform());
            break;
    }

    WKDecorativeDisplay* current = manager->getCurrentDecorativeDisplay();
    WKColliderDetector* detector = current ? current->getColliderDetector() : nullptr;
    if (dirty && detector) {
        // The node's transform moved to its anchor point: contours are given
        // relative to the texture's pivot.
        WKAffineTransform t = node->nodeToParentTransform();
        const WKPoint anchor = WKPointApplyAffineTransform(node->getAnchorPointInPoints(), t);
        t.tx = anchor.x;
        t.ty = anchor.y;
        if (WKArmature* armature = bone->getArmature()) {
            t = WKAffineTransformConcat(t, armature->nodeToParentTransform());
        }
        detector->updateTransform(t);
    }
}

void WKDisplayFactory::updateParticleDisplay(WKBone* bone, WKParticleSystem* particleSystem, float dt) {
    WKBaseData node;
    WKTransformHelper::matrixToNode(bone->getNodeToArmatureTransform(), node);
    particleSystem->setPosition(WKPoint(node.x, node.y));
    particleSystem->setScaleX(node.scaleX);
    particleSystem->setScaleY(node.scaleY);
    particleSystem->update(dt);
}

void WKDisplayFactory::updateArmatureDisplay(WKBone* bone, WKArmature* armature, float dt) {
    if (!armature) {
        return;
    }
    // Its callbacks may change the outer tree: the bone and the nested
    // armature stay alive until the frame ends.
    bone->retain();
    bone->autorelease();
    armature->retain();
    armature->autorelease();
    armature->sortAllChildren();
    armature->update(dt);
}

}  // namespace extension
}  // namespace wick
