#pragma once

#include "extensions/editor/Armature/datas/WKDisplayData.h"

namespace wick {
namespace extension {

// A display that shows a particle system read from the file displayName.
class WKParticleDisplayData : public WKDisplayData {
public:
    WKParticleDisplayData();
    ~WKParticleDisplayData() override;
};

}  // namespace extension
}  // namespace wick
