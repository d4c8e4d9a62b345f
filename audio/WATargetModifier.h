#pragma once

#include <typeinfo>

#include "audio/WAPropertyModifier.h"

namespace wick {

// A property modifier for one kind of target: Get and Set are the target's
// reader and writer of the property, Stop what stopping the target means.
// A target of another kind is left untouched and reads 0.
template <typename Target, auto Get, auto Set, auto Stop>
class WATargetModifier : public WAPropertyModifier {
public:
    void _setTargetProperty(float value) override {
        if (Target* target = dynamic_cast<Target*>(target_)) {
            (target->*Set)(value);
        }
    }
    float _getTargetProperty() override {
        Target* target = dynamic_cast<Target*>(target_);
        return target ? (target->*Get)() : 0.0f;
    }
    void _stopTarget() override {
        if (Target* target = dynamic_cast<Target*>(target_)) {
            (target->*Stop)();
        }
    }
    const std::type_info& _allowableType() override { return typeid(Target); }
};

}  // namespace wick
