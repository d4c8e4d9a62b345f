#pragma once

#include <string>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKMovementBoneData;

// One movement (an animation clip): its length, speed, blend-in and tween
// spans, whether it loops, its easing, and the timeline of each bone it
// animates, by bone name.
class WKMovementData : public WKObject {
public:
    WKMovementData();
    ~WKMovementData() override;
    WKMovementData(const WKMovementData&) = delete;
    WKMovementData& operator=(const WKMovementData&) = delete;

    // Stores the timeline under its bone name (replacing one of that name);
    // a null timeline is ignored.
    void addMovementBoneData(WKMovementBoneData* movementBoneData);
    // The bone's timeline, or null.
    WKMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    int duration;
    float scale;
    int durationTo;
    int durationTween;
    bool loop;
    int tweenEasing;
    WKDictionary movBoneDataDic;
};

}  // namespace extension
}  // namespace wick
