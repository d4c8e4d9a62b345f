#pragma once

#include "engine/nodes/WKBlendProtocol.h"

namespace wick {

class WKTexture2D;

// Set and get of the texture (and, through the blend interface, the blend
// function) of any node that draws one texture.
class WKTextureProtocol : public WKBlendProtocol {
public:
    ~WKTextureProtocol() override {}
    virtual WKTexture2D* getTexture() = 0;
    virtual void setTexture(WKTexture2D* texture) = 0;
};

}  // namespace wick
