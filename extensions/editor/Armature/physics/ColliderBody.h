#pragma once

#include "engine/base/WKArray.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKContourData;

// One collision contour of a display and its vertices as last computed in
// the armature's parent space (one vertex object per contour vertex, made
// once and overwritten in place). Holds a reference to the contour.
class ColliderBody : public WKObject {
public:
    explicit ColliderBody(WKContourData* contourData);
    ~ColliderBody() override;

    virtual WKArray* getCalculatedVertexList() { return m_calculatedVertexList; }
    WKContourData* getContourData() { return m_contourData; }

private:
    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;

    WKArray* m_calculatedVertexList;
    WKContourData* m_contourData;
};

}  // namespace extension
}  // namespace wick
