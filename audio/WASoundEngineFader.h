#pragma once

#include "audio/WASoundEngine.h"
#include "audio/WATargetModifier.h"

namespace wick {

// Ramps the master gain of a sound engine; stopping stops all its sounds.
class WASoundEngineFader : public WATargetModifier<WASoundEngine,
                                                   &WASoundEngine::masterGain,
                                                   &WASoundEngine::setMasterGain,
                                                   &WASoundEngine::stopAllSounds> {};

}  // namespace wick
