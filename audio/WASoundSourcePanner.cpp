/*
 * Connects a modifier to the pan of one held sound source, which is the x of its OpenAL position.
 * A target of another type is ignored on writes and stops and reads as 0.
 */
#include "audio/WASoundSourcePanner.h"

#include "audio/WASoundSource.h"

namespace wick {

void WASoundSourcePanner::_setTargetProperty(float value) {
    if (WASoundSource* target = dynamic_cast<WASoundSource*>(target_)) {
        target->setPan(value);
    }
}

float WASoundSourcePanner::_getTargetProperty() {
    WASoundSource* target = dynamic_cast<WASoundSource*>(target_);
    return target ? target->pan() : 0.0f;
}

void WASoundSourcePanner::_stopTarget() {
    if (WASoundSource* target = dynamic_cast<WASoundSource*>(target_)) {
        target->stop();
    }
}

const std::type_info& WASoundSourcePanner::_allowableType() {
    return typeid(WASoundSource);
}

}  // namespace wick
