#pragma once

#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKContourData;

// The data of one sub-texture (sprite frame) of an armature's sheet: its
// anchor as fractions of its size, and its collision contours.
class WKTextureData : public WKObject {
public:
    WKTextureData();
    ~WKTextureData() override;
    WKTextureData(const WKTextureData&) = delete;
    WKTextureData& operator=(const WKTextureData&) = delete;

    // Empties the contour list.
    virtual bool init();
    // Appends (and retains) the contour; a null contour is ignored.
    void addContourData(WKContourData* contourData);

    float height;
    float width;
    float pivotX;
    float pivotY;
    std::string name;
    WKArray contourDataList;
};

}  // namespace extension
}  // namespace wick
