/*
 * Files the timelines of a movement in a dictionary and finds them again by bone name.
 */
#include "extensions/editor/Armature/datas/WKMovementData.h"

#include "extensions/editor/Armature/datas/WKMovementBoneData.h"

namespace wick {
namespace extension {

WKMovementData::WKMovementData()
    : duration(0), scale(1.0f), durationTo(0), durationTween(0), loop(true), tweenEasing(0) {}

WKMovementData::~WKMovementData() = default;

void WKMovementData::addMovementBoneData(WKMovementBoneData* movementBoneData) {
    if (movementBoneData) {
        // The timeline's name must be set before this call, since the entry is filed under it.
        movBoneDataDic.setObject(movementBoneData, movementBoneData->name);
    }
}

WKMovementBoneData* WKMovementData::getMovementBoneData(const char* boneName) {
    // Null is caught before a std::string is built from it, which would be undefined behaviour.
    return boneName ? static_cast<WKMovementBoneData*>(movBoneDataDic.objectForKey(std::string(boneName))) : nullptr;
}

}  // namespace extension
}  // namespace wick
