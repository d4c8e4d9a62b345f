#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKTexture2D;

// An off-screen framebuffer that captures drawing into a texture: between
// beforeRender and afterRender everything drawn goes into the texture
// attached by grab, after which the previous framebuffer and clear colour
// are back.
class WKGrabber : public WKObject {
public:
    WKGrabber();
    virtual ~WKGrabber();

    // Creates the framebuffer. Needs a current GL context.
    bool init();
    // Attaches the texture (a GL texture name with storage) as the colour
    // target. False, with the framebuffer status logged, when the result is
    // not a complete framebuffer.
    bool grab(unsigned int textureName);

    // Saves the bound framebuffer and the clear colour, binds the grabber's
    // framebuffer and clears it (colour and depth) to transparent black.
    void beforeRender(WKTexture2D* texture);
    // Binds the saved framebuffer again and restores the clear colour.
    void afterRender(WKTexture2D* texture);

    unsigned int getFramebuffer() const { return m_uFBO; }

private:
    unsigned int m_uFBO;
    int m_nOldFBO;
    float m_oldClearColor[4];
};

}  // namespace wick
