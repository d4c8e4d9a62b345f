#pragma once

#include "engine/base/WKAffineTransform.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKBone;
class WKContourData;

// The collision contours of one sprite display, one body per contour.
// While its display is the bone's current one (active), every move of the
// bone or the armature recomputes the bodies' vertices; inactive, they keep
// their last values.
class WKColliderDetector : public WKObject {
public:
    WKColliderDetector();
    ~WKColliderDetector() override;

    // Autoreleased; null when the initialisation fails.
    static WKColliderDetector* create(WKBone* bone);

    virtual bool init();
    virtual bool initWithBone(WKBone* bone);
    virtual WKBone* getBone() { return m_bone; }
    virtual void setBone(WKBone* bone) { m_bone = bone; }

    // A body for the contour, its vertices at the origin until computed.
    void addContourData(WKContourData* contourData);
    // Each WKContourData of the list in order; nothing for null.
    void addContourDataList(WKArray* contourDataList);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    WKArray* getColliderBodyList() { return m_colliderBodyList; }
    // Every vertex of every body through `t`, when active.
    void updateTransform(const WKAffineTransform& t);

private:
    WKColliderDetector(const WKColliderDetector&) = delete;
    WKColliderDetector& operator=(const WKColliderDetector&) = delete;

    WKArray* m_colliderBodyList;
    WKBone* m_bone;
    bool m_active;
};

}  // namespace extension
}  // namespace wick
