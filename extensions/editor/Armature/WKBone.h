#pragma once

#include <string>

#include "engine/base/WKAffineTransform.h"
#include "engine/base/WKArray.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNodeRGBA.h"

namespace wick {
namespace extension {

class WKArmature;
class WKBaseData;
class WKBoneData;
class WKDisplayManager;
class WKFrameData;
class WKTween;

// One bone of an armature: its description, the animated values its tween
// writes every frame (tweenData), the tween, a display manager with the
// bone's displays, and its place in the bone tree.
//
// Every frame in which its values or an ancestor's changed, the bone
// combines its animated values (plus its description, for data of version
// 0.3 on) with its parent's world values into a world transform relative to
// the armature, then hands that transform and its colour to the display it
// shows, and updates its child bones. The animated values are left as the
// tween wrote them, so a bone whose values hold still while its parent
// moves stays where it is relative to the parent. A bone showing a nested
// armature is that armature's parent bone: the nested top bones follow it.
//
// Child bones are kept in a list of their own (retained): they are node
// children of the armature, never of their parent bone, which neither
// visits, draws nor enters them. A destroyed bone leaves its child bones
// without a parent. Trees are walked without recursion, so a chain of any
// depth from a file updates and comes apart safely. Made and owned by its
// armature; main thread only.
class WKBone : public WKNodeRGBA {
public:
    WKBone();
    ~WKBone() override;

    // Autoreleased; null when the initialisation fails.
    static WKBone* create();
    static WKBone* create(const char* name);

    bool init() override;
    // Fresh tween, animated values, display manager, world values and an
    // empty description.
    virtual bool initWithName(const char* name);
    virtual void setTransformDirty(bool dirty) { m_boneTransformDirty = dirty; }
    virtual bool isTransformDirty() { return m_boneTransformDirty; }
    // Stores the blend and marks it changed when it differs.
    virtual void setBlendFunc(const wkBlendFunc& blendFunc);
    virtual wkBlendFunc getBlendFunc() { return m_blendFunc; }
    virtual void setBlendDirty(bool dirty) { m_blendDirty = dirty; }
    virtual bool isBlendDirty() { return m_blendDirty; }
    // Bone space to armature space.
    virtual WKAffineTransform getNodeToArmatureTransform() { return m_worldTransform; }
    // The collider bodies of the display shown; null without a display or
    // without contours.
    virtual WKArray* getColliderBodyList();
    virtual WKBoneData* getBoneData() { return m_boneData; }
    // Takes the description (retained): name, z order and the displays.
    // A null description changes nothing.
    virtual void setBoneData(WKBoneData* boneData);
    virtual WKArmature* getArmature() { return m_armature; }
    // Joins an armature: the tween reports to its player, and the data
    // version and the nested-armature parent bone are taken from it.
    virtual void setArmature(WKArmature* armature);
    virtual WKArmature* getChildArmature() { return m_childArmature; }
    // The nested armature shown (retained).
    virtual void setChildArmature(WKArmature* childArmature);
    virtual WKDisplayManager* getDisplayManager() { return m_displayManager; }
    // Stores without taking ownership.
    virtual void setDisplayManager(WKDisplayManager* displayManager) { m_displayManager = displayManager; }
    virtual bool isIgnoreMovementBoneData() { return m_ignoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_ignoreMovementBoneData = ignore; }
    // Combines the world values with a parent's world values.
    virtual void applyParentTransform(WKBone* parent);
    virtual WKFrameData* getTweenData() { return m_tweenData; }
    virtual std::string getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual WKBaseData* getWorldInfo() { return m_worldInfo; }

    // World transform, display and child bones.
    void update(float delta) override;
    // Re-sorts the armature's children only when the z order changes.
    void setZOrder(int zOrder) override;
    // The world transform followed by the armature's node-to-world transform.
    WKAffineTransform nodeToWorldTransform() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const wkColor3B& color) override;
    void updateDisplayedColor(const wkColor3B& parentColor) override;

    // The display's colour and opacity: the bone's displayed values times
    // the animated colour.
    void updateColor();
    // The animated z order (plus the description's, from version 0.3 on).
    void updateZOrder();
    // Appends a child bone (once) and becomes its parent bone.
    void addChildBone(WKBone* child);
    void setParentBone(WKBone* parent) { m_parentBone = parent; }
    WKBone* getParentBone() { return m_parentBone; }
    // Detaches a child (with `recursion`, its subtree first): the child
    // loses its parent bone and its shown display.
    void removeChildBone(WKBone* child, bool recursion);
    void removeFromParentBone(bool recursion);
    // The child bones in the order they were added; null before the first.
    WKArray* getChildBones() { return m_childBones; }
    WKTween* getTween() { return m_tween; }
    WKNode* getDisplayRenderNode();
    int getDisplayRenderNodeType();
    void changeDisplayWithIndex(int index, bool force);

    float getDataVersion() const { return m_dataVersion; }
    WKBone* getArmatureParentBone() { return m_armatureParentBone; }

private:
    // The armature unlinks every bone before it lets them go.
    friend class WKArmature;

    WKBone(const WKBone&) = delete;
    WKBone& operator=(const WKBone&) = delete;

    // World transform and display of this bone alone.
    void updateSelf(float delta);
    // Takes the child out of the tree: no parent bone, no display shown.
    void detachChildBone(WKBone* child);
    // Every child leaves, with no parent bone.
    void removeAllChildBones();

    WKBoneData* m_boneData;
    WKArmature* m_armature;
    WKArmature* m_childArmature;
    WKDisplayManager* m_displayManager;
    bool m_ignoreMovementBoneData;
    WKTween* m_tween;
    WKFrameData* m_tweenData;
    std::string m_name;
    WKBone* m_parentBone;
    bool m_boneTransformDirty;
    WKAffineTransform m_worldTransform;
    WKBaseData* m_worldInfo;
    WKBone* m_armatureParentBone;
    float m_dataVersion;
    wkBlendFunc m_blendFunc;
    bool m_blendDirty;
    WKArray* m_childBones;
};

}  // namespace extension
}  // namespace wick
