#pragma once

#include "audio/WASoundSource.h"
#include "audio/WATargetModifier.h"

namespace wick {

// Ramps the pan of a held sound source; stopping stops the source.
class WASoundSourcePanner : public WATargetModifier<WASoundSource,
                                                    &WASoundSource::pan,
                                                    &WASoundSource::setPan,
                                                    &WASoundSource::stop> {};

}  // namespace wick
