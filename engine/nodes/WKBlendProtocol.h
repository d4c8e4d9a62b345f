#pragma once

#include "engine/base/wkTypes.h"

namespace wick {

// Set and get of the blend function of any node that has one.
class WKBlendProtocol {
public:
    virtual ~WKBlendProtocol() {}
    virtual void setBlendFunc(wkBlendFunc blendFunc) = 0;
    virtual wkBlendFunc getBlendFunc() = 0;
};

}  // namespace wick
