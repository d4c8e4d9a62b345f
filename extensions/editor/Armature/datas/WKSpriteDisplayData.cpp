/*
 * Marks a new record as a sprite and extends the base copy with the skin transform.
 */
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"

namespace wick {
namespace extension {

WKSpriteDisplayData::WKSpriteDisplayData() {
    displayType = kWKDisplaySprite;
}

WKSpriteDisplayData::~WKSpriteDisplayData() = default;

void WKSpriteDisplayData::copy(const WKDisplayData* other) {
    WKDisplayData::copy(other);
    // A null or non-sprite source fails the cast, and the skin stays as it was.
    if (const WKSpriteDisplayData* sprite = dynamic_cast<const WKSpriteDisplayData*>(other)) {
        skinData = sprite->skinData;
    }
}

}  // namespace extension
}  // namespace wick
