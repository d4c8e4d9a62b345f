/*
 * Fills a key frame with defaults and copies frames, giving each its own easing array.
 */
#include "extensions/editor/Armature/datas/WKFrameData.h"

#include <algorithm>

namespace wick {
namespace extension {

WKFrameData::WKFrameData()
    : frameID(0),
      duration(1),
      tweenEasing(0),
      easingParamNumber(0),
      easingParams(nullptr),
      isTween(true),
      displayIndex(0),
      blendFunc(kWKBlendFuncPremultiplied) {}

WKFrameData::~WKFrameData() {
    delete[] easingParams;
}

void WKFrameData::setEasingParams(const float* values, int count) {
    delete[] easingParams;
    // Nulled before the allocation: if new throws, the destructor must not find the freed pointer
    // and delete it again.
    easingParams = nullptr;
    easingParamNumber = 0;
    if (values && count > 0) {
        easingParams = new float[static_cast<size_t>(count)];
        std::copy(values, values + count, easingParams);
        easingParamNumber = count;
    }
}

void WKFrameData::copy(const WKBaseData* other) {
    WKBaseData::copy(other);
    const WKFrameData* frame = dynamic_cast<const WKFrameData*>(other);
    // A source that is not a frame gives only its base part. The self check matters because
    // setEasingParams would free the very array it is about to read.
    if (!frame || frame == this) {
        return;
    }
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    setEasingParams(frame->easingParams, frame->easingParamNumber);
    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

}  // namespace extension
}  // namespace wick
