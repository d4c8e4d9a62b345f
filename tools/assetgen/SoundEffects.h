#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/SoundBuffer.h"

namespace assetgen {

struct NamedSound {
    std::string name;
    SoundBuffer sound;
};

// The game's sound effects, synthesised: mono, each of a fixed length and
// peaking near -3 dBFS (the landing thud, heard at every landing, much
// quieter).
class SoundEffects {
public:
    static std::vector<NamedSound> effects();
};

}  // namespace assetgen
