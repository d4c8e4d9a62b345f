/*
 * Connects a fader to a sound engine's master gain and its stop-all call. The target is cast on
 * each call: one that is no WASoundEngine is left alone and reads as 0.
 */
#include "audio/WASoundEngineFader.h"

#include "audio/WASoundEngine.h"

namespace wick {

void WASoundEngineFader::_setTargetProperty(float value) {
    if (WASoundEngine* target = dynamic_cast<WASoundEngine*>(target_)) {
        target->setMasterGain(value);
    }
}

float WASoundEngineFader::_getTargetProperty() {
    WASoundEngine* target = dynamic_cast<WASoundEngine*>(target_);
    return target ? target->masterGain() : 0.0f;
}

void WASoundEngineFader::_stopTarget() {
    if (WASoundEngine* target = dynamic_cast<WASoundEngine*>(target_)) {
        target->stopAllSounds();
    }
}

const std::type_info& WASoundEngineFader::_allowableType() {
    return typeid(WASoundEngine);
}

}  // namespace wick
