/*
 * Connects a modifier to the pitch of one held sound source, read back from OpenAL on each get. A
 * target of another type is ignored on writes and stops and reads as 0, not 1.
 */
#include "audio/WASoundSourcePitchBender.h"

#include "audio/WASoundSource.h"

namespace wick {

void WASoundSourcePitchBender::_setTargetProperty(float value) {
    if (WASoundSource* target = dynamic_cast<WASoundSource*>(target_)) {
        target->setPitch(value);
    }
}

float WASoundSourcePitchBender::_getTargetProperty() {
    WASoundSource* target = dynamic_cast<WASoundSource*>(target_);
    return target ? target->pitch() : 0.0f;
}

void WASoundSourcePitchBender::_stopTarget() {
    if (WASoundSource* target = dynamic_cast<WASoundSource*>(target_)) {
        target->stop();
    }
}

const std::type_info& WASoundSourcePitchBender::_allowableType() {
    return typeid(WASoundSource);
}

}  // namespace wick
