/*
 * Applies a fade to a WALongAudioSource, checking the target's type at run time: a target of
 * another type is left alone and reads as volume 0, and stopping pauses the source, which keeps
 * its position.
 */
#include "audio/WALongAudioSourceFader.h"

#include "audio/WALongAudioSource.h"

namespace wick {

void WALongAudioSourceFader::_setTargetProperty(float value) {
    if (WALongAudioSource* target = dynamic_cast<WALongAudioSource*>(target_)) {
        target->setVolume(value);
    }
}

float WALongAudioSourceFader::_getTargetProperty() {
    WALongAudioSource* target = dynamic_cast<WALongAudioSource*>(target_);
    return target ? target->volume() : 0.0f;
}

void WALongAudioSourceFader::_stopTarget() {
    if (WALongAudioSource* target = dynamic_cast<WALongAudioSource*>(target_)) {
        target->pause();
    }
}

const std::type_info& WALongAudioSourceFader::_allowableType() {
    return typeid(WALongAudioSource);
}

}  // namespace wick
