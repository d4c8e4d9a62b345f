#pragma once

#include "engine/base/WKArray.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

class WKNode;

namespace extension {

class WKBone;
class WKBoneData;
class WKDecorativeDisplay;

// The displays of one bone: one entry per display description, all made up
// front, and the one shown now, chosen by index (-1 shows nothing). The
// node shown gets the bone's colour, opacity and visibility; it is never a
// child of the bone or the armature, whose draw pass draws it.
//
// Key frames carry any display index: an index past the list shows nothing,
// as -1 does, and is logged once per bone (unless the bone has no displays
// at all). Made and deleted by its bone.
class WKDisplayManager : public WKObject {
public:
    WKDisplayManager();
    ~WKDisplayManager() override;

    bool init(WKBone* bone);

    // Builds one entry per display of the description (none for null).
    virtual void initDisplayList(WKBoneData* boneData);
    // Shows the entry (null: nothing): swaps the render node, moves the
    // active collider detector, links a nested armature to the bone.
    virtual void setCurrentDecorativeDisplay(WKDecorativeDisplay* decoDisplay);
    virtual WKDecorativeDisplay* getCurrentDecorativeDisplay() { return m_currentDecoDisplay; }
    virtual WKDecorativeDisplay* getDecorativeDisplayByIndex(int index);
    // Only with a render node shown; the next node shown takes the value.
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_visible; }
    // Whether the sprite shown covers the point (in world space).
    virtual bool containPoint(WKPoint& point);
    virtual bool containPointXY(float x, float y);
    virtual bool isForceChangeDisplay() { return m_forceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_forceChangeDisplay = force; }

    // Points every particle display at the armature as its parent (null:
    // at none), without making it a child: the bone's armature calls this
    // as the bone joins or leaves it, and for each bone before it goes, so
    // no display keeps pointing at an armature that is gone.
    void setParticleParent(WKNode* armature);
    // Stores `force`; shows the entry at `index` unless it is shown already.
    void changeDisplayWithIndex(int index, bool force);
    WKNode* getDisplayRenderNode() { return m_displayRenderNode; }
    // The render node's type (0 sprite, 1 armature, 2 particles; 3 none).
    int getDisplayRenderNodeType() { return m_displayType; }
    int getCurrentDisplayIndex() const { return m_displayIndex; }
    WKArray* getDecorativeDisplayList() { return m_decoDisplayList; }
    // The render node's box in armature space; the zero rect without one.
    WKRect getBoundingBox();

private:
    WKDisplayManager(const WKDisplayManager&) = delete;
    WKDisplayManager& operator=(const WKDisplayManager&) = delete;

    WKArray* m_decoDisplayList;
    WKNode* m_displayRenderNode;
    int m_displayType;
    WKDecorativeDisplay* m_currentDecoDisplay;
    int m_displayIndex;
    bool m_forceChangeDisplay;
    bool m_visible;
    WKBone* m_bone;
    bool m_loggedIndexPastList;
};

}  // namespace extension
}  // namespace wick
