#pragma once

#include <string>

#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

// The kinds of thing a bone can show.
enum WKDisplayType {
    kWKDisplaySprite = 0,    // a sprite frame named displayName
    kWKDisplayArmature = 1,  // a nested armature named displayName
    kWKDisplayParticle = 2,  // a particle system read from the file displayName
    kWKDisplayNone = 3,
};

// One entry of a bone's display list. Readers store the type number they
// read, so a display of an unknown type keeps its number (and shows as a
// sprite, the record it is made as).
class WKDisplayData : public WKObject {
public:
    WKDisplayData();
    ~WKDisplayData() override;
    WKDisplayData(const WKDisplayData&) = delete;
    WKDisplayData& operator=(const WKDisplayData&) = delete;

    // Copies the name and the type.
    virtual void copy(const WKDisplayData* other);

    int displayType;
    std::string displayName;
};

}  // namespace extension
}  // namespace wick
