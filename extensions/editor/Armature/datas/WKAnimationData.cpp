/*
 * One call feeds both a dictionary for lookup by name and a list that keeps the adding order.
 */
#include "extensions/editor/Armature/datas/WKAnimationData.h"

#include "extensions/editor/Armature/datas/WKMovementData.h"

namespace wick {
namespace extension {

WKAnimationData::WKAnimationData() = default;

WKAnimationData::~WKAnimationData() = default;

WKAnimationData* WKAnimationData::create() {
    WKAnimationData* animationData = new WKAnimationData();
    animationData->autorelease();
    return animationData;
}

void WKAnimationData::addMovement(WKMovementData* movementData) {
    if (movementData) {
        // The key is the name at this moment, so it must be set beforehand.
        movementDataDic.setObject(movementData, movementData->name);
        movementNames.push_back(movementData->name);
    }
}

WKMovementData* WKAnimationData::getMovement(const char* movementName) {
    // Building a std::string from null is undefined, hence the check.
    return movementName ? static_cast<WKMovementData*>(movementDataDic.objectForKey(std::string(movementName)))
                        : nullptr;
}

}  // namespace extension
}  // namespace wick
