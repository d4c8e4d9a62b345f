/*
 * Resets and fills a bone's display list; entries keep the order they were added in, and init
 * drops whatever was there before.
 */
#include "extensions/editor/Armature/datas/WKBoneData.h"

#include "extensions/editor/Armature/datas/WKDisplayData.h"

namespace wick {
namespace extension {

WKBoneData::WKBoneData() = default;

WKBoneData::~WKBoneData() = default;

bool WKBoneData::init() {
    displayDataList.removeAllObjects();
    return true;
}

void WKBoneData::addDisplayData(WKDisplayData* displayData) {
    if (displayData) {
        displayDataList.addObject(displayData);
    }
}

}  // namespace extension
}  // namespace wick
