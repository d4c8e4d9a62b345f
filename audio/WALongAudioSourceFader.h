#pragma once

#include "audio/WALongAudioSource.h"
#include "audio/WATargetModifier.h"

namespace wick {

// Ramps the volume of a long audio source (the background music); stopping pauses it.
class WALongAudioSourceFader : public WATargetModifier<WALongAudioSource,
                                                       &WALongAudioSource::volume,
                                                       &WALongAudioSource::setVolume,
                                                       &WALongAudioSource::pause> {};

}  // namespace wick
