/*
 * Holds a bone's key frames in the order they are added and hands them out by index after a bounds
 * check.
 */
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"

#include "extensions/editor/Armature/datas/WKFrameData.h"

namespace wick {
namespace extension {

WKMovementBoneData::WKMovementBoneData() : delay(0.0f), scale(1.0f), duration(0.0f) {}

WKMovementBoneData::~WKMovementBoneData() = default;

bool WKMovementBoneData::init() {
    frameList.removeAllObjects();
    return true;
}

void WKMovementBoneData::addFrameData(WKFrameData* frameData) {
    if (frameData) {
        frameList.addObject(frameData);
    }
}

WKFrameData* WKMovementBoneData::getFrameData(int index) {
    // With 3 frames, indices 0 to 2 pass while 3 and -1 give null; an empty list gives null for
    // every index.
    if (index < 0 || static_cast<unsigned int>(index) >= frameList.count()) {
        return nullptr;
    }
    return static_cast<WKFrameData*>(frameList.objectAtIndex(static_cast<unsigned int>(index)));
}

}  // namespace extension
}  // namespace wick
