#pragma once

#include "audio/WAPropertyModifier.h"

namespace wick {

// Ramps the pitch of a held sound source; stopping stops the source.
class WASoundSourcePitchBender : public WAPropertyModifier {
public:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace wick
