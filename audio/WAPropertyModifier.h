#pragma once

#include <typeinfo>

#include "engine/base/WKObject.h"

namespace wick {

class WAFloatInterpolator;

// Moves one float property of an audio object from a start value to an end
// value as the caller's progress t runs from 0 to 1; the caller owns the
// clock and calls modify(t) whenever it wants the property updated. At
// t >= 1 the property takes the end value and, when asked, the target is
// stopped (every such call). The target is retained.
//
// Subclasses name the property. Any object is accepted as target; one of
// another type than the modifier is made for is left untouched (reads 0).
class WAPropertyModifier : public WKObject {
public:
    WAPropertyModifier();
    ~WAPropertyModifier() override;
    bool init(WKObject* theTarget, int type, float startVal, float endVal);

    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int interpolationType() const;
    void setInterpolationType(int type);
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool value) { stopTargetWhenComplete_ = value; }
    WKObject* target() const { return target_; }
    WAFloatInterpolator* interpolator() const { return interpolator_; }

    virtual void _setTargetProperty(float /*value*/) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}
    // The type of target the modifier is made for.
    virtual const std::type_info& _allowableType() { return typeid(WKObject); }

protected:
    WAFloatInterpolator* interpolator_;
    float startValue_;
    float endValue_;
    WKObject* target_;
    bool stopTargetWhenComplete_;
};

}  // namespace wick
