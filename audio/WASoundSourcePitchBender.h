#pragma once

#include "audio/WASoundSource.h"
#include "audio/WATargetModifier.h"

namespace wick {

// Ramps the pitch of a held sound source; stopping stops the source.
class WASoundSourcePitchBender : public WATargetModifier<WASoundSource,
                                                         &WASoundSource::pitch,
                                                         &WASoundSource::setPitch,
                                                         &WASoundSource::stop> {};

}  // namespace wick
