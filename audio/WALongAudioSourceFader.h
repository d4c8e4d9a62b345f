#pragma once

#include "audio/WAPropertyModifier.h"

namespace wick {

// Ramps the volume of a long audio source (the background music); stopping pauses it.
class WALongAudioSourceFader : public WAPropertyModifier {
public:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace wick
