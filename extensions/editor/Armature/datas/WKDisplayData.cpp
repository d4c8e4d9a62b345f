/*
 * Starts a display with no kind and an empty name; copying from null leaves both fields as they
 * were.
 */
#include "extensions/editor/Armature/datas/WKDisplayData.h"

namespace wick {
namespace extension {

WKDisplayData::WKDisplayData() : displayType(kWKDisplayNone) {}

WKDisplayData::~WKDisplayData() = default;

void WKDisplayData::copy(const WKDisplayData* other) {
    if (other) {
        displayName = other->displayName;
        displayType = other->displayType;
    }
}

}  // namespace extension
}  // namespace wick
