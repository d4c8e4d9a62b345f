#pragma once

#include "audio/WASoundSource.h"
#include "audio/WATargetModifier.h"

namespace wick {

// Ramps the gain of a held sound source; stopping stops the source.
class WASoundSourceFader : public WATargetModifier<WASoundSource,
                                                   &WASoundSource::gain,
                                                   &WASoundSource::setGain,
                                                   &WASoundSource::stop> {};

}  // namespace wick
