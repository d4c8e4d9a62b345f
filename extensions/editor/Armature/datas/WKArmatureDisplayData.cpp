/*
 * Marks the inherited display data as a nested armature by setting its type on construction.
 */
#include "extensions/editor/Armature/datas/WKArmatureDisplayData.h"

namespace wick {
namespace extension {

WKArmatureDisplayData::WKArmatureDisplayData() {
    displayType = kWKDisplayArmature;
}

WKArmatureDisplayData::~WKArmatureDisplayData() = default;

}  // namespace extension
}  // namespace wick
