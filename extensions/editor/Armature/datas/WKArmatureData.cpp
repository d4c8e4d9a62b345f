/*
 * Creates skeleton records and files their bones in a dictionary under the name each has when
 * added.
 */
#include "extensions/editor/Armature/datas/WKArmatureData.h"

#include "extensions/editor/Armature/datas/WKBoneData.h"

namespace wick {
namespace extension {

WKArmatureData::WKArmatureData() : dataVersion(0.1f) {}

WKArmatureData::~WKArmatureData() = default;

WKArmatureData* WKArmatureData::create() {
    WKArmatureData* armatureData = new WKArmatureData();
    if (armatureData->init()) {
        armatureData->autorelease();
        return armatureData;
    }
    // Not yet autoreleased at this point, so a failed init is cleaned up directly.
    delete armatureData;
    return nullptr;
}

bool WKArmatureData::init() {
    return true;
}

void WKArmatureData::addBoneData(WKBoneData* boneData) {
    if (boneData) {
        boneDataDic.setObject(boneData, boneData->name);
    }
}

WKBoneData* WKArmatureData::getBoneData(const char* boneName) {
    // A null name never reaches the std::string constructor, where it would be undefined.
    return boneName ? static_cast<WKBoneData*>(boneDataDic.objectForKey(std::string(boneName))) : nullptr;
}

}  // namespace extension
}  // namespace wick
