/*
 * Connects a fader to the gain of one held sound source. While the source is muted, reads and
 * writes reach its remembered gain; a target of another type is ignored and reads as 0.
 */
#include "audio/WASoundSourceFader.h"

#include "audio/WASoundSource.h"

namespace wick {

void WASoundSourceFader::_setTargetProperty(float value) {
    if (WASoundSource* target = dynamic_cast<WASoundSource*>(target_)) {
        target->setGain(value);
    }
}

float WASoundSourceFader::_getTargetProperty() {
    WASoundSource* target = dynamic_cast<WASoundSource*>(target_);
    return target ? target->gain() : 0.0f;
}

void WASoundSourceFader::_stopTarget() {
    if (WASoundSource* target = dynamic_cast<WASoundSource*>(target_)) {
        target->stop();
    }
}

const std::type_info& WASoundSourceFader::_allowableType() {
    return typeid(WASoundSource);
}

}  // namespace wick
