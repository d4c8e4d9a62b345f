#pragma once

#include "engine/base/WKArray.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

// One collision polygon of a texture, in the texture's own space relative
// to its anchor: a list of WKContourVertex2.
class WKContourData : public WKObject {
public:
    WKContourData();
    ~WKContourData() override;
    WKContourData(const WKContourData&) = delete;
    WKContourData& operator=(const WKContourData&) = delete;

    // Empties the vertex list.
    virtual bool init();
    // Appends a new vertex at the point; the list holds its only reference.
    virtual void addVertex(const WKPoint* vertex);

    WKArray vertexList;
};

}  // namespace extension
}  // namespace wick
