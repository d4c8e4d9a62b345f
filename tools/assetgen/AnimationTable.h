#pragma once

#include "tools/assetgen/PlistWriter.h"

namespace assetgen {

// The actors' animation table "animations.plist": for the hero ("Hobbit")
// and the four enemies, each animation's frame prefix, first frame, frame
// count, repeat count and frame rate. The prefixes and counts match the
// frames the sheets hold.
class AnimationTable {
public:
    static PlistValue table();
};

}  // namespace assetgen
