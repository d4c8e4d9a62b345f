#pragma once

#include "extensions/editor/Armature/datas/WKBaseData.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"

namespace wick {
namespace extension {

// A sprite-frame display, with the transform of the image relative to its
// bone (skinData).
class WKSpriteDisplayData : public WKDisplayData {
public:
    WKSpriteDisplayData();
    ~WKSpriteDisplayData() override;

    // The base copy, and the skin when `other` is a sprite display too.
    void copy(const WKDisplayData* other) override;

    WKBaseData skinData;
};

}  // namespace extension
}  // namespace wick
