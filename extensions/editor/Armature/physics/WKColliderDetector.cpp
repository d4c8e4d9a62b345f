/*
 * Keeps transformed copies of collision contours. Adding a contour prepares a body with one
 * placeholder vertex for each source vertex, and updateTransform later overwrites those
 * placeholders. The source is only read, so every update starts from the original coordinates and
 * rounding errors do not build up. The body list is made by init, which has to run before contours
 * are added or transforms applied.
 */
#include "extensions/editor/Armature/physics/WKColliderDetector.h"

#include <algorithm>

#include "extensions/editor/Armature/datas/WKContourData.h"
#include "extensions/editor/Armature/datas/WKContourVertex2.h"
#include "extensions/editor/Armature/physics/ColliderBody.h"

namespace wick {
namespace extension {

WKColliderDetector::WKColliderDetector() : m_colliderBodyList(nullptr), m_bone(nullptr), m_active(false) {}

WKColliderDetector::~WKColliderDetector() {
    if (m_colliderBodyList) {
        m_colliderBodyList->removeAllObjects();
        WK_SAFE_RELEASE_NULL(m_colliderBodyList);
    }
}

WKColliderDetector* WKColliderDetector::create(WKBone* bone) {
    WKColliderDetector* detector = new WKColliderDetector();
    if (detector->initWithBone(bone)) {
        detector->autorelease();
        return detector;
    }
    delete detector;
    return nullptr;
}

bool WKColliderDetector::init() {
    // Running init again starts over with an empty list and gives up the bodies held so far.
    WK_SAFE_RELEASE(m_colliderBodyList);
    m_colliderBodyList = new WKArray();
    m_colliderBodyList->init();
    return true;
}

bool WKColliderDetector::initWithBone(WKBone* bone) {
    init();
    // The bone is kept as a plain pointer, without a reference.
    setBone(bone);
    return true;
}

void WKColliderDetector::addContourData(WKContourData* contourData) {
    if (!contourData) {
        return;
    }
    ColliderBody* body = new ColliderBody(contourData);
    WKArray* vertices = body->getCalculatedVertexList();
    for (unsigned int i = 0; i < contourData->vertexList.count(); ++i) {
        WKContourVertex2* vertex = new WKContourVertex2(0.0f, 0.0f);
        vertices->addObject(vertex);
        // Gives up the creation reference, leaving the vertex to the array; the body below is
        // handed over in the same way.
        vertex->release();
    }
    m_colliderBodyList->addObject(body);
    body->release();
}

void WKColliderDetector::addContourDataList(WKArray* contourDataList) {
    for (unsigned int i = 0; contourDataList && i < contourDataList->count(); ++i) {
        // An entry of another type casts to null, which addContourData ignores.
        addContourData(dynamic_cast<WKContourData*>(contourDataList->objectAtIndex(i)));
    }
}

void WKColliderDetector::setActive(bool active) {
    if (active != m_active) {
        // Switching on computes nothing by itself: the vertices stay as they were until the next
        // updateTransform.
        m_active = active;
    }
}

void WKColliderDetector::updateTransform(const WKAffineTransform& t) {
    if (!m_active) {
        return;
    }
    for (unsigned int i = 0; i < m_colliderBodyList->count(); ++i) {
        ColliderBody* body = static_cast<ColliderBody*>(m_colliderBodyList->objectAtIndex(i));
        WKArray* contour = &body->getContourData()->vertexList;
        WKArray* computed = body->getCalculatedVertexList();
        // The computed list got its size when the contour was added. If the contour has grown from
        // 4 to 5 vertices since, only the first 4 are updated; if it has shrunk, the surplus
        // computed ones keep their values.
        const unsigned int count = std::min(contour->count(), computed->count());
        for (unsigned int j = 0; j < count; ++j) {
            const WKContourVertex2* source = static_cast<WKContourVertex2*>(contour->objectAtIndex(j));
            WKContourVertex2* target = static_cast<WKContourVertex2*>(computed->objectAtIndex(j));
            const WKPoint p = WKPointApplyAffineTransform(WKPoint(source->x, source->y), t);
            target->x = p.x;
            target->y = p.y;
        }
    }
}

}  // namespace extension
}  // namespace wick
