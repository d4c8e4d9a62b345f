/*
 * Builds a character from named armature data, poses it in time and draws its bones in as few
 * batches as their order allows. initWithName fetches the data from the shared manager, createBone
 * turns each description into a bone with its parents first, and the first movement's first frame
 * gives the starting pose. From then on update runs the animation before the bone tree, while
 * visit sorts the children and drawBones gathers their quads in texture atlases. An armature shown
 * by a bone of another one uses the atlases of that outer armature, so the quads of both can share
 * a batch. The pending atlas, m_textureAtlas, is handed down to the nested armature and taken back
 * after it, and it must be flushed before anything else draws.
 */
#include "extensions/editor/Armature/WKArmature.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKGridBase.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/wickmath/wickmath.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKContourVertex2.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "extensions/editor/Armature/physics/ColliderBody.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"

namespace wick {
namespace extension {

namespace {

// An armature made without a name registers its empty data and animation under this key, so
// nameless ones share it.
const char* const kNewArmatureName = "new_armature";
// Pi / 180: a rotation of 90 degrees becomes about 1.5708 radians.
const float kDegreesToRadians = 0.017453292f;
// The quads a new atlas has room for; reserveQuad doubles it as needed, 4 to 8 to 16 and on.
const unsigned int kFirstAtlasCapacity = 4;
// What one outermost armature may build inside itself, at all depths: the
// number of nested armatures and the bones their data describe together.
// Each nested armature is rebuilt in full from its data, so a file of a
// dozen one-bone armatures each showing the next three times would build
// 3^11 of them, and one bone showing a thousand-bone armature a thousand
// times a million bones, from a few kilobytes either way. Real characters
// nest a handful of small pieces (weapons, props, effects of a few to a few
// dozen bones), a busy machine or crowd some dozens: a thousand armatures
// and four thousand bones leave such content far from the edge, while the
// worst a file can ask stays a fraction of a second of building.
const unsigned int kMaxNestedArmatures = 1000;
const unsigned int kMaxNestedBones = 4096;

// Tells drawBones whether a bone's quad may stay in the batch, which is drawn with one blend for
// all its quads. Both factors must match the premultiplied default.
bool isDefaultBlend(const wkBlendFunc& blend) {
    return blend.src == kWKBlendFuncPremultiplied.src && blend.dst == kWKBlendFuncPremultiplied.dst;
}

// The new value is retained before the old one is released, so setting a field to the object it
// already holds cannot destroy that object in between. Null is accepted on either side.
template <typename T>
void replaceRetained(T*& field, T* value) {
    WK_SAFE_RETAIN(value);
    WK_SAFE_RELEASE(field);
    field = value;
}

}  // namespace

// Leaves the player, the bone lists and the atlas dictionary null. One of the init methods has to
// succeed before update is called, since update uses the player without a check.
WKArmature::WKArmature()
    : m_armatureData(nullptr),
      m_batchNode(nullptr),
      m_textureAtlas(nullptr),
      m_parentBone(nullptr),
      m_version(0.0f),
      m_armatureTransformDirty(true),
      m_boneDic(nullptr),
      m_topBoneList(nullptr),
      m_blendFunc(kWKBlendFuncPremultiplied),
      m_offsetPoint(WKPointZero),
      m_animation(nullptr),
      m_textureAtlasDic(nullptr),
      m_nestedArmaturesBuilt(0),
      m_nestedBonesBuilt(0),
      m_nestingRefusalLogged(false),
      m_particlesBuilt(0),
      m_particleRefusalLogged(false) {}

WKArmature::~WKArmature() {
    // The player first: its queued records hold bones.
    WK_SAFE_DELETE(m_animation);
    releaseBones();
    WK_SAFE_RELEASE_NULL(m_textureAtlasDic);
    WK_SAFE_RELEASE_NULL(m_armatureData);
}

// Used both by the destructor and by initWithName, which may run again on a built armature. Both
// lists are checked for null, so a first init, or a call after an earlier release, passes through
// without harm.
void WKArmature::releaseBones() {
    if (m_boneDic) {
        // Unlinked first, so that no bone takes a chain of others with it
        // when it goes; a bone and its particle displays may outlive the
        // armature (in a pool), so none keeps pointing at it.
        WKDictElement* element = nullptr;
        WK_DICT_FOREACH(m_boneDic, element) {
            WKBone* bone = static_cast<WKBone*>(element->getObject());
            bone->removeAllChildBones();
            bone->getDisplayManager()->setParticleParent(nullptr);
        }
        // The bones survive the emptying of the dictionary and of the top list, because addBone
        // also made them children of the armature; that last hold goes at the end of this method.
        m_boneDic->removeAllObjects();
        WK_SAFE_RELEASE_NULL(m_boneDic);
    }
    if (m_topBoneList) {
        m_topBoneList->removeAllObjects();
        WK_SAFE_RELEASE_NULL(m_topBoneList);
    }
    // The bones go while the armature is whole: their displays detach
    // from it as they are destroyed.
    removeAllChildrenWithCleanup(true);
}

WKArmature* WKArmature::create() { return create(nullptr); }

// A null or empty name gives an armature without bones, to be filled through addBone. A name the
// manager does not know gives null, and the half-built object is deleted here rather than
// autoreleased.
WKArmature* WKArmature::create(const char* name) {
    WKArmature* armature = new WKArmature();
    if (armature->initWithName(name)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

WKArmature* WKArmature::createWithParentBone(const char* name, WKBone* parentBone) {
    WKArmature* armature = new WKArmature();
    if (armature->initWithNameAndParentBone(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

bool WKArmature::init() { return initWithName(nullptr); }

// The parent bone is set before the rest, so that whatever is built during initWithName already
// finds it, as getTextureAtlasWithTexture does when it looks for the outer armature.
bool WKArmature::initWithNameAndParentBone(const char* name, WKBone* parentBone) {
    m_parentBone = parentBone;
    return initWithName(name);
}

// Starts from nothing each time: the player goes before the bones it refers to, then the lists,
// counters and pose are made anew. On an unknown name it returns false with the lists empty and no
// shader set.
bool WKArmature::initWithName(const char* name) {
    WK_SAFE_DELETE(m_animation);
    releaseBones();
    m_animation = new WKArmatureAnimation();
    m_animation->initWithArmature(this);

    m_boneDic = new WKDictionary();
    m_topBoneList = new WKArray();
    m_topBoneList->init();
    WK_SAFE_RELEASE(m_textureAtlasDic);
    m_textureAtlasDic = new WKDictionary();
    // This pointer is not retained and may point at an atlas of the dictionary just released, so
    // it must not outlive it.
    m_textureAtlas = nullptr;

    m_blendFunc = kWKBlendFuncPremultiplied;
    m_name = name ? name : "";
    // The building allowances start again with the armature; without this a second init would be
    // charged for the nested pieces and particles of the first.
    m_nestedArmaturesBuilt = 0;
    m_nestedBonesBuilt = 0;
    m_nestingRefusalLogged = false;
    m_particlesBuilt = 0;
    m_particleRefusalLogged = false;

    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    if (m_name.empty()) {
        m_name = kNewArmatureName;
        WKArmatureData* armatureData = WKArmatureData::create();
        armatureData->name = m_name;
        WKAnimationData* animationData = WKAnimationData::create();
        animationData->name = m_name;
        manager->addArmatureData(m_name.c_str(), armatureData, "");
        manager->addAnimationData(m_name.c_str(), animationData, "");
        // Set directly, as nothing here has to be looked up again; the new data describe no bones,
        // so there is no pose to apply either.
        setArmatureData(armatureData);
        m_animation->setAnimationData(animationData);
    } else {
        WKArmatureData* armatureData = manager->getArmatureData(m_name.c_str());
        if (!armatureData) {
            WKLog("WKArmature: no armature data named %s", HostQuote::quoted(m_name).c_str());
            return false;
        }
        setArmatureData(armatureData);
        WKAnimationData* animationData = manager->getAnimationData(m_name.c_str());
        m_animation->setAnimationData(animationData);

        // Every bone takes the pose of the first frame of the first movement
        // before anything plays.
        WKMovementData* firstMovement = animationData && !animationData->movementNames.empty()
                                            ? animationData->getMovement(animationData->movementNames[0].c_str())
                                            : nullptr;
        // The names are copied out first, so the dictionary is not being walked while createBone
        // runs, which may look up and build other bones.
        std::vector<std::string> names;
        WKDictElement* element = nullptr;
        WK_DICT_FOREACH(&armatureData->boneDataDic, element) { names.push_back(element->getStrKey()); }
        for (const std::string& boneName : names) {
            // A bone that was already built as the parent of an earlier one is returned as it
            // stands, so it still gets its own first frame here, whatever order the names come in.
            WKBone* bone = createBone(boneName.c_str());
            if (!bone || !firstMovement) {
                continue;
            }
            WKMovementBoneData* track = firstMovement->getMovementBoneData(boneName.c_str());
            WKFrameData* frame = track ? track->getFrameData(0) : nullptr;
            if (frame) {
                bone->getTweenData()->copy(frame);
                bone->changeDisplayWithIndex(frame->displayIndex, false);
            }
        }
        // A step of no time passes the poses just copied through the bones. It must come before
        // updateOffsetPoint, which measures the displays where the bones have put them.
        update(0.0f);
        updateOffsetPoint();
    }

    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void WKArmature::setArmatureData(WKArmatureData* armatureData) { replaceRetained(m_armatureData, armatureData); }

// Returns the named bone, building it and its missing ancestors if needed; asking twice gives the
// same bone. For a hand below an arm below an existing body, the chain is hand, arm and attachTo
// is body: the arm is built under the body, then the hand under the arm. Null comes back for a
// null name, for no data, or for a name the data do not describe.
WKBone* WKArmature::createBone(const char* name) {
    if (!name || !m_armatureData) {
        return nullptr;
    }
    if (WKBone* existing = getBone(name)) {
        return existing;
    }
    // The chain from the bone up to the first ancestor that already exists
    // (or to the top), walked without recursion: a file may hold a long
    // chain, a cycle, or a parent it does not describe.
    std::vector<WKBoneData*> chain;
    // Names already in the chain. If A names B as parent and B names A, asking for A collects A
    // and B, then finds A here and stops: B becomes a top bone with A below it.
    std::set<std::string> visiting;
    std::string attachTo;
    WKBoneData* data = m_armatureData->getBoneData(name);
    if (!data) {
        WKLog("WKArmature: %s has no bone %s", HostQuote::quoted(m_name).c_str(), HostQuote::quoted(name).c_str());
        return nullptr;
    }
    while (data) {
        chain.push_back(data);
        visiting.insert(data->name);
        const std::string& parentName = data->parentName;
        if (parentName.empty()) {
            break;
        }
        // An existing ancestor ends the walk, because its own parents were settled when it was
        // added.
        if (getBone(parentName.c_str())) {
            attachTo = parentName;
            break;
        }
        if (visiting.count(parentName)) {
            WKLog("WKArmature: %s: the parents of bone %s form a cycle; it becomes a top bone",
                  HostQuote::quoted(m_name).c_str(), HostQuote::quoted(data->name).c_str());
            break;
        }
        WKBoneData* parentData = m_armatureData->getBoneData(parentName.c_str());
        if (!parentData) {
            WKLog("WKArmature: %s: bone %s names a missing parent %s; it becomes a top bone",
                  HostQuote::quoted(m_name).c_str(), HostQuote::quoted(data->name).c_str(),
                  HostQuote::quoted(parentName).c_str());
            break;
        }
        data = parentData;
    }

    // Parents first, so a child always finds its parent registered.
    WKBone* bone = nullptr;
    // Counts down from the last entry to 0; testing before the decrement keeps the unsigned index
    // from wrapping. The last bone made is chain[0], the one asked for, and that is what is
    // returned.
    for (size_t i = chain.size(); i-- > 0;) {
        WKBoneData* boneData = chain[i];
        const bool topOfChain = i + 1 == chain.size();
        // The top of the chain hangs on attachTo, which is empty for a top bone; each other one
        // hangs on the next entry, built one turn earlier.
        const std::string parentName = topOfChain ? attachTo : chain[i + 1]->name;
        bone = WKBone::create(boneData->name.c_str());
        addBone(bone, parentName.empty() ? nullptr : parentName.c_str());
        bone->setBoneData(boneData);
        // A new bone shows nothing until a key frame gives it a display.
        bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    }
    return bone;
}

// Asks leave to build one nested armature and charges it to the allowance if granted. The bone
// total never passes its bound, so the subtraction cannot wrap. With 4000 bones built, 96 are
// left: a piece of 97 is refused and costs nothing, and a later one of 50 still fits. A name
// without data counts as one armature of no bones.
bool WKArmature::reserveNestedArmature(const std::string& name) {
    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    const WKArmatureData* data = manager->getArmatureData(name.c_str());
    const unsigned int bones = data ? data->boneDataDic.count() : 0;
    if (m_nestedArmaturesBuilt < kMaxNestedArmatures && bones <= kMaxNestedBones - m_nestedBonesBuilt) {
        ++m_nestedArmaturesBuilt;
        m_nestedBonesBuilt += bones;
        return true;
    }
    // Said once per init, since a file that reaches the bound may go on to ask hundreds of times
    // more.
    if (!m_nestingRefusalLogged) {
        m_nestingRefusalLogged = true;
        const std::string& file = manager->getArmatureDataFile(name.c_str());
        WKLog("WKArmature: %s may build at most %u nested armatures with %u bones in all; %s from %s is left "
              "empty, as is every further one past the bound",
              HostQuote::quoted(m_name).c_str(), kMaxNestedArmatures, kMaxNestedBones,
              HostQuote::quoted(name).c_str(), file.empty() ? "no file" : HostQuote::quoted(file).c_str());
    }
    return false;
}

// Grants the whole number or none of it. As with the nested bones, the sum stays within the bound,
// so the subtraction cannot wrap, and a refusal leaves the rest free for a smaller request.
bool WKArmature::reserveParticles(unsigned int particles) {
    if (particles <= kMaxBuildParticles - m_particlesBuilt) {
        m_particlesBuilt += particles;
        return true;
    }
    if (!m_particleRefusalLogged) {
        m_particleRefusalLogged = true;
        const std::string& file =
            WKArmatureDataManager::sharedArmatureDataManager()->getArmatureDataFile(m_name.c_str());
        WKLog("WKArmature: %s from %s may build at most %u particles in its particle displays; the displays past "
              "them are left empty",
              HostQuote::quoted(m_name).c_str(), file.empty() ? "no file" : HostQuote::quoted(file).c_str(),
              kMaxBuildParticles);
    }
    return false;
}

// Enters the bone in three places, each with its own use: its parent or the top list for updating,
// the dictionary for lookup by name, and the children for ownership and drawing order. A parent
// that is null, unknown or the bone itself makes it a top bone, so a parent has to be added before
// its children.
void WKArmature::addBone(WKBone* bone, const char* parentName) {
    if (!bone) {
        return;
    }
    WKBone* parent = parentName ? getBone(parentName) : nullptr;
    if (parent && parent != bone) {
        parent->addChildBone(bone);
    } else {
        m_topBoneList->addObject(bone);
    }
    bone->setArmature(this);
    m_boneDic->setObject(bone, bone->getName());
    addChildWithZ(bone, bone->getZOrder());
}

// Takes the bone out of the places addBone put it in. The recursion flag is passed on to the bone,
// which deals with its own children.
void WKArmature::removeBone(WKBone* bone, bool recursion) {
    if (!bone) {
        return;
    }
    // Held until it has left every list.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParentBone(recursion);
    if (m_topBoneList->containsObject(bone)) {
        m_topBoneList->removeObject(bone);
    }
    // The bone's name is still needed here, after its parent and the top list may have let go of
    // it; the retain above keeps it readable.
    m_boneDic->removeObjectForKey(bone->getName());
    removeChildWithCleanup(bone, true);
    bone->release();
}

WKBone* WKArmature::getBone(const char* name) {
    if (!name || !m_boneDic) {
        return nullptr;
    }
    // The explicit string picks the dictionary's text keys; the atlas dictionary uses integer keys
    // instead.
    return static_cast<WKBone*>(m_boneDic->objectForKey(std::string(name)));
}

// Moves a bone below another. A name that no bone has puts it in the top list, and a move that
// would close a loop is refused before anything is changed.
void WKArmature::changeBoneParent(WKBone* bone, const char* parentName) {
    if (!bone) {
        return;
    }
    WKBone* newParent = parentName ? getBone(parentName) : nullptr;
    // Starts at the new parent itself, so hanging a bone on itself is caught as well as hanging it
    // on a descendant. A loop let through here would make this very walk endless the next time.
    for (WKBone* ancestor = newParent; ancestor; ancestor = ancestor->getParentBone()) {
        if (ancestor == bone) {
            WKLog("WKArmature: bone %s cannot hang below itself or its descendant %s",
                  HostQuote::quoted(bone->getName()).c_str(), HostQuote::quoted(parentName).c_str());
            return;
        }
    }
    // Held while it moves between the lists.
    bone->retain();
    if (WKBone* oldParent = bone->getParentBone()) {
        oldParent->removeChildBone(bone, false);
        bone->setParentBone(nullptr);
    }
    if (parentName) {
        if (newParent) {
            newParent->addChildBone(bone);
            // A bone that now has a parent must leave the top list, or update would go on starting
            // at it directly as well.
            if (m_topBoneList->containsObject(bone)) {
                m_topBoneList->removeObject(bone);
            }
        } else if (!m_topBoneList->containsObject(bone)) {
            m_topBoneList->addObject(bone);
        }
    }
    bone->release();
}

// The field is set first, so that when each bone is given its armature again it can already see
// the new parent bone.
void WKArmature::setParentBone(WKBone* parentBone) {
    m_parentBone = parentBone;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(m_boneDic, element) { static_cast<WKBone*>(element->getObject())->setArmature(this); }
}

// The animation moves first, so the bones work out their places from this step's pose and not from
// the last one's.
void WKArmature::update(float dt) {
    m_animation->update(dt);
    // Read afresh at every step: a nested armature's callback may change
    // the list.
    for (unsigned int i = 0; i < m_topBoneList->count(); ++i) {
        static_cast<WKBone*>(m_topBoneList->objectAtIndex(i))->update(dt);
    }
    // Dropped only after the bones have run, so a change of the armature's own transform stays
    // visible to them during the step.
    m_armatureTransformDirty = false;
}

void WKArmature::onEnter() {
    WKNodeRGBA::onEnter();
    scheduleUpdate();
}

void WKArmature::onExit() {
    WKNodeRGBA::onExit();
    unscheduleUpdate();
}

// The usual node matrix with the offset point added. It is kept until the node is marked dirty,
// and a rebuild also raises m_armatureTransformDirty, which the next update clears.
WKAffineTransform WKArmature::nodeToParentTransform() {
    if (!m_bTransformDirty) {
        return m_sTransform;
    }
    m_armatureTransformDirty = true;

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    // The sines and cosines of no rotation, so an unrotated armature needs no trigonometry.
    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        // The sign is turned, so positive degrees rotate clockwise when y points up.
        const float radiansX = -m_fRotationX * kDegreesToRadians;
        const float radiansY = -m_fRotationY * kDegreesToRadians;
        cx = cosf(radiansX);
        sx = sinf(radiansX);
        cy = cosf(radiansY);
        sy = sinf(radiansY);
    }

    // The offset point, in the rotated and scaled frame.
    x += cy * m_offsetPoint.x * m_fScaleX - sx * m_offsetPoint.y * m_fScaleY;
    y += sy * m_offsetPoint.x * m_fScaleX + cx * m_offsetPoint.y * m_fScaleY;

    const bool needsSkew = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;
    const bool anchorIsZero = ax == 0.0f && ay == 0.0f;
    // After updateOffsetPoint has set the anchor, the anchor in points equals the offset, so this
    // shift undoes the one above: the armature's own origin lands on its position, not a corner of
    // its box. With skew the anchor has to wait, as it must pass through the skew too.
    if (!needsSkew && !anchorIsZero) {
        x += -cy * ax * m_fScaleX + sx * ay * m_fScaleY;
        y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
    }

    m_sTransform = WKAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

    if (needsSkew) {
        const WKAffineTransform skew = WKAffineTransformMake(1.0f, tanf(m_fSkewY * kDegreesToRadians),
                                                             tanf(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        // The skew comes first in the concatenation, so points are skewed before they are scaled
        // and rotated.
        m_sTransform = WKAffineTransformConcat(skew, m_sTransform);
        if (!anchorIsZero) {
            m_sTransform = WKAffineTransformTranslate(m_sTransform, -ax, -ay);
        }
    }
    if (m_bAdditionalTransformDirty) {
        // Put last, so the additional transform acts on the finished result, in the parent's
        // space.
        m_sTransform = WKAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
    }
    m_bTransformDirty = false;
    return m_sTransform;
}

// Fits the content size and anchor to what the bones show. A box from (-20, -10) of size 80 x 100
// gives the offset (20, 10) and the anchor (0.25, 0.1), which is the armature's origin within that
// box. The box comes through the node's transform, so at init, with no position, scale or rotation
// yet, it is in the armature's own units.
void WKArmature::updateOffsetPoint() {
    const WKRect rect = boundingBox();
    setContentSize(rect.size);
    m_offsetPoint = WKPoint(-rect.origin.x, -rect.origin.y);
    // An armature that shows nothing has an empty box; it keeps its anchor, as there is no size to
    // divide by.
    if (rect.size.width != 0.0f && rect.size.height != 0.0f) {
        setAnchorPoint(WKPoint(m_offsetPoint.x / rect.size.width, m_offsetPoint.y / rect.size.height));
    }
}

// The box around the displays of the direct bones, in the parent's space. Other children and
// displays of no width or height do not count; if none is left, the box has no size.
WKRect WKArmature::boundingBox() {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool first = true;
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        WKBone* bone = dynamic_cast<WKBone*>(m_pChildren->objectAtIndex(i));
        if (!bone) {
            continue;
        }
        const WKRect r = bone->getDisplayManager()->getBoundingBox();
        if (r.size.width == 0.0f || r.size.height == 0.0f) {
            continue;
        }
        // The first box replaces the zeros instead of joining them: a single display from x = 50
        // to 80 would otherwise give a box that starts at 0.
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    return WKRectApplyAffineTransform(WKRect(minX, minY, maxX - minX, maxY - minY), nodeToParentTransform());
}

// Climbs through the parent bones to the outermost armature, whose dictionary owns the atlases,
// one for each texture. The caller gets a pointer it does not own, or null for a null texture or
// when no atlas could be made.
WKTextureAtlas* WKArmature::getTextureAtlasWithTexture(WKTexture2D* texture) {
    if (m_parentBone && m_parentBone->getArmature()) {
        return m_parentBone->getArmature()->getTextureAtlasWithTexture(texture);
    }
    if (!texture) {
        return nullptr;
    }
    // Keyed by the GL texture name, so two bones showing the same texture meet in the same atlas.
    const intptr_t key = static_cast<intptr_t>(texture->getName());
    WKTextureAtlas* atlas = static_cast<WKTextureAtlas*>(m_textureAtlasDic->objectForKey(key));
    if (!atlas) {
        atlas = WKTextureAtlas::createWithTexture(texture, kFirstAtlasCapacity);
        if (atlas) {
            m_textureAtlasDic->setObject(atlas, key);
        }
    }
    return atlas;
}

void WKArmature::setBlendFunc(wkBlendFunc blendFunc) { m_blendFunc = blendFunc; }

wkBlendFunc WKArmature::getBlendFunc() { return m_blendFunc; }

// Takes the place of the usual walk over the children, which would draw each bone by itself.
// Sorting comes before draw because drawBones takes the children in list order, and that order is
// the painting order.
void WKArmature::visit() {
    if (!m_bVisible) {
        return;
    }
    wmGLPushMatrix();
    WKGridBase* grid = beginGridGrab();
    transform();
    sortAllChildren();
    draw();
    m_uOrderOfArrival = 0;
    endGridGrab(grid);
    wmGLPopMatrix();
}

// Needed at the start of a pass and again after another node has drawn itself, since that node may
// leave its own shader and blend behind.
void WKArmature::setUpDrawState() {
    wkGLEnable(m_eGLServerState);
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    wkGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
}

// Draws what has been gathered and empties the atlas, so no quad is drawn twice. With no atlas yet
// it does nothing.
void WKArmature::flushPendingQuads() {
    if (m_textureAtlas) {
        m_textureAtlas->drawQuads();
        m_textureAtlas->removeAllQuads();
    }
}

// Makes room for one more quad, and must be asked before a skin updates its transform into the
// atlas. False means the pass has to stop.
bool WKArmature::reserveQuad(WKTextureAtlas* atlas) {
    const unsigned int capacity = atlas->getCapacity();
    if (atlas->getTotalQuads() < capacity) {
        return true;
    }
    // A full atlas of 4 grows to 8, and one that starts at 0 gets the first capacity, as doubling
    // 0 would never grow.
    const unsigned int grown = capacity == 0 ? kFirstAtlasCapacity : capacity * 2;
    // Quads past what 16-bit indices reach would never be drawn.
    if (grown > kWKTextureAtlasMaxDrawnQuads || !atlas->resizeCapacity(grown)) {
        WKLog("WKArmature: %s: a texture atlas cannot grow past %u quads; the frame's drawing ends", m_name.c_str(),
              capacity);
        return false;
    }
    return true;
}

// Only the outermost armature sets the GL state and sends off the last batch. One with a parent
// bone or a batch node leaves its quads pending for its owner.
void WKArmature::draw() {
    const bool outermost = !m_parentBone && !m_batchNode;
    if (outermost) {
        setUpDrawState();
    }
    if (!drawBones()) {
        // The quads of the broken pass go, so the next frame starts empty.
        if (m_textureAtlas) {
            m_textureAtlas->removeAllQuads();
        }
        return;
    }
    if (outermost) {
        flushPendingQuads();
    }
}

// Walks the children in drawing order and flushes only where the batch cannot go on. Skins with
// atlases A, A, B, A make three draws: two quads, then one, then one. Joining the last A to the
// first two would paint it under B. False means that an atlas could not grow.
bool WKArmature::drawBones() {
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        WKNode* child = static_cast<WKNode*>(m_pChildren->objectAtIndex(i));
        WKBone* bone = dynamic_cast<WKBone*>(child);
        if (!bone) {
            // The gathered quads belong below this child, so they are drawn before it.
            flushPendingQuads();
            child->visit();
            setUpDrawState();
            continue;
        }
        WKNode* node = bone->getDisplayRenderNode();
        if (!node) {
            continue;
        }
        switch (bone->getDisplayRenderNodeType()) {
            case kWKDisplaySprite: {
                WKSkin* skin = static_cast<WKSkin*>(node);
                WKTextureAtlas* atlas = skin->getTextureAtlas();
                if (!atlas) {
                    break;
                }
                const wkBlendFunc blend = bone->getBlendFunc();
                const bool ownBlend = !isDefaultBlend(blend);
                // A blend of its own forces a flush even within the same atlas: the quads before
                // it must still be drawn with the armature's blend.
                if ((m_textureAtlas && m_textureAtlas != atlas) || ownBlend) {
                    flushPendingQuads();
                }
                // Set before room is asked for, so that after a refusal draw clears the atlas that
                // was being filled.
                m_textureAtlas = atlas;
                if (!reserveQuad(atlas)) {
                    return false;
                }
                skin->updateTransform();
                // The batch now holds this one quad, since the earlier ones were flushed above. It
                // is drawn at once under its own blend, and the armature's blend is put back for
                // the next bone.
                if (ownBlend) {
                    wkGLBlendFunc(blend.src, blend.dst);
                    flushPendingQuads();
                    wkGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
                }
                break;
            }
            case kWKDisplayArmature: {
                WKArmature* nested = static_cast<WKArmature*>(node);
                // Compares with the atlas the nested armature used last. If its first skin turns
                // out to need another, the nested pass flushes the pending quads itself, as it is
                // given the atlas below.
                if (m_textureAtlas && m_textureAtlas != nested->getTextureAtlas()) {
                    flushPendingQuads();
                }
                // The nested armature appends to the shared atlases.
                nested->m_textureAtlas = m_textureAtlas;
                if (!nested->drawBones()) {
                    // Handed back on failure too, so the outermost draw empties the atlas the
                    // nested pass stopped in.
                    m_textureAtlas = nested->m_textureAtlas;
                    return false;
                }
                // The nested quads may still be pending there, so this armature goes on with that
                // atlas and later flushes it.
                m_textureAtlas = nested->getTextureAtlas();
                break;
            }
            default:
                // Other displays draw themselves, so they are treated like a child that is no
                // bone: flush, visit, then restore the state.
                flushPendingQuads();
                node->visit();
                setUpDrawState();
                break;
        }
    }
    return true;
}

// Outlines the collider bodies of the bones as closed polygons, from the vertices already
// calculated for them. A body without vertices is passed over, and the point buffer is reused from
// one body to the next.
void WKArmature::drawContour() {
    std::vector<WKPoint> points;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(m_boneDic, element) {
        WKArray* bodies = static_cast<WKBone*>(element->getObject())->getColliderBodyList();
        for (unsigned int i = 0; bodies && i < bodies->count(); ++i) {
            WKArray* vertices = static_cast<ColliderBody*>(bodies->objectAtIndex(i))->getCalculatedVertexList();
            points.clear();
            for (unsigned int j = 0; vertices && j < vertices->count(); ++j) {
                const WKContourVertex2* vertex = static_cast<WKContourVertex2*>(vertices->objectAtIndex(j));
                points.emplace_back(vertex->x, vertex->y);
            }
            if (!points.empty()) {
                wkDrawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
            }
        }
    }
}

}  // namespace extension
}  // namespace wick
