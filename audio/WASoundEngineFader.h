#pragma once

#include "audio/WAPropertyModifier.h"

namespace wick {

// Ramps the master gain of a sound engine; stopping stops all its sounds.
class WASoundEngineFader : public WAPropertyModifier {
public:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace wick
