/*
 * Replaces the kWKDisplayNone set by the base constructor with the particle type.
 */
#include "extensions/editor/Armature/datas/WKParticleDisplayData.h"

namespace wick {
namespace extension {

WKParticleDisplayData::WKParticleDisplayData() {
    displayType = kWKDisplayParticle;
}

WKParticleDisplayData::~WKParticleDisplayData() = default;

}  // namespace extension
}  // namespace wick
