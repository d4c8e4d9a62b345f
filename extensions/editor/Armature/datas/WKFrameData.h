#pragma once

#include <string>

#include "engine/base/wkTypes.h"
#include "extensions/editor/Armature/datas/WKBaseData.h"

namespace wick {
namespace extension {

// One key frame of one bone: the bone's transform and colour at this frame
// (the WKBaseData part), where it sits on the movement's timeline, how the
// tween leaves it, what it shows and the events it raises.
//
// The frame owns its easing parameters: easingParams holds exactly
// easingParamNumber values and is null when that number is 0; both change
// only together, through setEasingParams or copy.
class WKFrameData : public WKBaseData {
public:
    WKFrameData();
    ~WKFrameData() override;
    // The base part copies with WKBaseData::operator=; the whole record never
    // does (it owns what its members point to).
    WKFrameData& operator=(const WKFrameData&) = delete;

    // The base copy; from another frame also its duration, display index,
    // easing (a fresh copy of the parameters), blend and tween flag. The
    // frame number and the event, movement and sound names stay this
    // frame's own.
    void copy(const WKBaseData* other) override;

    // Replaces the easing parameters by a copy of `count` values (none when
    // count is 0 or below, or values is null).
    void setEasingParams(const float* values, int count);

    int frameID;
    int duration;
    int tweenEasing;
    int easingParamNumber;
    float* easingParams;
    bool isTween;
    int displayIndex;
    wkBlendFunc blendFunc;
    std::string strEvent;
    std::string strMovement;
    std::string strSound;
    std::string strSoundEffect;
};

}  // namespace extension
}  // namespace wick
