/*
 * Ties a contour to an initially empty array for its computed vertices; the array is owned from
 * its creation, while the contour, which may be null, is retained.
 */
#include "extensions/editor/Armature/physics/ColliderBody.h"

#include "extensions/editor/Armature/datas/WKContourData.h"

namespace wick {
namespace extension {

ColliderBody::ColliderBody(WKContourData* contourData)
    : m_calculatedVertexList(new WKArray()), m_contourData(contourData) {
    m_calculatedVertexList->init();
    WK_SAFE_RETAIN(m_contourData);
}

ColliderBody::~ColliderBody() {
    WK_SAFE_RELEASE_NULL(m_calculatedVertexList);
    WK_SAFE_RELEASE_NULL(m_contourData);
}

}  // namespace extension
}  // namespace wick
