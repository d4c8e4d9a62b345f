#pragma once

#include <vector>

#include "tools/assetgen/SoundEffects.h"

namespace assetgen {

// The two music loops, stereo: an upbeat run theme (140 beats a minute,
// 16 bars) and a calmer menu theme (90 beats a minute, 12 bars). Each is a
// whole number of bars whose tails ring on into its start, so it loops
// without a seam; both sit well below the effects (peak -9 dBFS).
class MusicComposer {
public:
    static std::vector<NamedSound> music();
};

}  // namespace assetgen
