#pragma once

#include "engine/base/WKObject.h"

namespace wick {

// Shapes of a ramp from start to end.
enum {
    kIT_Linear = 0,
    kIT_SCurve = 1,
    kIT_Exponential = 2,
};

// Maps progress t to a value between start and end along a ramp shape.
// t at or past 1 gives end exactly; t below 0 is not clamped; an unknown
// shape gives 0 for every t below 1.
class WAFloatInterpolator : public WKObject {
public:
    WAFloatInterpolator();
    bool init(int type, float startVal, float endVal);
    static WAFloatInterpolator* create(int type, float startVal, float endVal);

    float interpolate(float t) const;

    float start() const { return start_; }
    void setStart(float value) { start_ = value; }
    float end() const { return end_; }
    void setEnd(float value) { end_ = value; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_;
    float end_;
    int interpolationType_;
};

}  // namespace wick
