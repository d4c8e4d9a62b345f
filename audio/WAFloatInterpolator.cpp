/*
 * Turns progress t into a value on a linear, S-shaped or exponential ramp from start_ to end_.
 */
#include "audio/WAFloatInterpolator.h"

#include <cmath>

namespace wick {

WAFloatInterpolator::WAFloatInterpolator() : start_(0.0f), end_(0.0f), interpolationType_(kIT_Linear) {}

bool WAFloatInterpolator::init(int type, float startVal, float endVal) {
    interpolationType_ = type;
    start_ = startVal;
    end_ = endVal;
    return true;
}

WAFloatInterpolator* WAFloatInterpolator::create(int type, float startVal, float endVal) {
    WAFloatInterpolator* result = new WAFloatInterpolator();
    result->init(type, startVal, endVal);
    result->autorelease();
    return result;
}

float WAFloatInterpolator::interpolate(float t) const {
    if (t >= 1.0f) {
        return end_;
    }
    float delta = end_ - start_;
    switch (interpolationType_) {
        case kIT_Linear:
            return start_ + delta * t;
        case kIT_SCurve:
            // Flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625 of the way.
            return start_ + delta * (t * t * (3.0f - 2.0f * t));
        case kIT_Exponential:
            if (end_ > start_) {
                // Without this case t = 0 would give 2^-10 - 0.001, slightly below start_.
                if (t == 0.0f) {
                    return start_;
                }
                return start_ + delta * (std::exp2(10.0f * (t - 1.0f)) - 0.001f);
            }
            // Falls fast at first: from 1 to 0, t = 0.5 gives 1 - 0.96875 = 0.03125.
            return start_ + delta * (1.0f - std::exp2(-10.0f * t));
        default:
            return 0.0f;
    }
}

}  // namespace wick
