/*
 * Builds a contour's vertex list by turning plain points into counted vertex objects.
 */
#include "extensions/editor/Armature/datas/WKContourData.h"

#include "extensions/editor/Armature/datas/WKContourVertex2.h"

namespace wick {
namespace extension {

WKContourData::WKContourData() = default;

WKContourData::~WKContourData() = default;

bool WKContourData::init() {
    vertexList.removeAllObjects();
    return true;
}

void WKContourData::addVertex(const WKPoint* vertex) {
    if (!vertex) {
        return;
    }
    WKContourVertex2* contourVertex = new WKContourVertex2(vertex->x, vertex->y);
    vertexList.addObject(contourVertex);
    // The array took its own reference when the vertex was added, so the creation reference is
    // dropped; otherwise each vertex would leak.
    contourVertex->release();
}

}  // namespace extension
}  // namespace wick
