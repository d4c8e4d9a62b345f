/*
 * Starts a sub-texture with zero size and its anchor at the centre (0.5, 0.5), then collects its
 * contours in the order they are added.
 */
#include "extensions/editor/Armature/datas/WKTextureData.h"

#include "extensions/editor/Armature/datas/WKContourData.h"

namespace wick {
namespace extension {

WKTextureData::WKTextureData() : height(0.0f), width(0.0f), pivotX(0.5f), pivotY(0.5f) {}

WKTextureData::~WKTextureData() = default;

bool WKTextureData::init() {
    contourDataList.removeAllObjects();
    return true;
}

void WKTextureData::addContourData(WKContourData* contourData) {
    if (contourData) {
        contourDataList.addObject(contourData);
    }
}

}  // namespace extension
}  // namespace wick
