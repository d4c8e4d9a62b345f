/*
 * Drives a float property from start to end by the caller's progress t, through virtual hooks that
 * write the property and stop the target. init() has to come first: until then there is no
 * interpolator, and modify() below 1 writes nothing.
 */
#include "audio/WAPropertyModifier.h"

#include "audio/WAFloatInterpolator.h"

namespace wick {

WAPropertyModifier::WAPropertyModifier()
    : interpolator_(nullptr), startValue_(0.0f), endValue_(0.0f), target_(nullptr), stopTargetWhenComplete_(false) {}

WAPropertyModifier::~WAPropertyModifier() {
    WK_SAFE_RELEASE(interpolator_);
    WK_SAFE_RELEASE(target_);
}

bool WAPropertyModifier::init(WKObject* theTarget, int type, float startVal, float endVal) {
    // Retained before the old target is released, so passing the same object again cannot free it
    // in between.
    WK_SAFE_RETAIN(theTarget);
    WK_SAFE_RELEASE(target_);
    target_ = theTarget;
    startValue_ = startVal;
    endValue_ = endVal;
    WK_SAFE_RELEASE(interpolator_);
    interpolator_ = new WAFloatInterpolator();
    interpolator_->init(type, startVal, endVal);
    // Cleared on each init(), so a caller wanting the stop sets it afterwards.
    stopTargetWhenComplete_ = false;
    return true;
}

void WAPropertyModifier::modify(float t) {
    if (t >= 1.0f) {
        // Written from endValue_, not interpolated, so overshoot such as t = 1.2 still lands
        // exactly on the end.
        _setTargetProperty(endValue_);
        if (stopTargetWhenComplete_) {
            _stopTarget();
        }
    } else if (interpolator_) {
        _setTargetProperty(interpolator_->interpolate(t));
    }
}

void WAPropertyModifier::setStartValue(float value) {
    startValue_ = value;
    // The interpolator holds its own copy of the range.
    if (interpolator_) {
        interpolator_->setStart(value);
    }
}

void WAPropertyModifier::setEndValue(float value) {
    endValue_ = value;
    if (interpolator_) {
        interpolator_->setEnd(value);
    }
}

int WAPropertyModifier::interpolationType() const {
    return interpolator_ ? interpolator_->interpolationType() : 0;
}

void WAPropertyModifier::setInterpolationType(int type) {
    if (interpolator_) {
        interpolator_->setInterpolationType(type);
    }
}

}  // namespace wick
