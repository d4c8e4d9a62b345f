#pragma once

#include <string>

#include "engine/base/WKGeometry.h"

namespace wick {

class GLHost;

// The framebuffers the engine draws into, on the GL context of a host (a
// window or the headless context): a default framebuffer with colour storage
// sized like the host's drawable (a BGRA texture for 8-bit colour where the
// driver has one, else a renderbuffer), an optional depth (or
// depth-and-stencil) renderbuffer, and optionally a multisample framebuffer
// resolved into the default one before a frame is shown. Multisampling needs
// a context of version 3.0 or later; elsewhere it is quietly off (0 samples).
//
// GL problems after creation are printed ("OpenGL error 0x%04X in %s %d")
// and never fatal; an incomplete framebuffer after a resize is logged and
// reported as false.
class WKES2Renderer {
public:
    // NULL when the host's context cannot be made current or a framebuffer
    // object cannot be made. Depth format 0 means neither depth nor stencil,
    // GL_STENCIL_INDEX8 a stencil alone; the pixel
    // format is GL_RGB565 or GL_RGBA8_OES.
    static WKES2Renderer* create(GLHost* host, unsigned int depthFormat, unsigned int pixelFormat,
                                 bool multiSampling, unsigned int requestedSamples);
    ~WKES2Renderer();

    // (Re)allocates the colour storage at the host's drawable size, and the
    // multisample and depth storage with it; leaves the framebuffer drawn
    // into bound. The depth buffer keeps its name across resizes.
    bool resizeFromHost();
    // With multisampling, copies the multisample framebuffer into the
    // default one and leaves the default one bound, ready to be presented;
    // bindForDrawing afterwards returns to the multisample one.
    void resolveMultisample();
    // Binds the framebuffer the engine draws into (the multisample one when
    // multisampling, else the default one).
    void bindForDrawing();

    WKSize backingSize() const;
    GLHost* context() const { return m_host; }
    // The default framebuffer's colour storage of our own: a renderbuffer, or
    // (8-bit colour where the driver has BGRA textures) a BGRA texture; 0
    // for the one not used, both 0 on a window's framebuffer.
    unsigned int colorRenderBuffer() const { return m_colorRenderbuffer; }
    unsigned int colorTexture() const { return m_colorTexture; }
    unsigned int defaultFrameBuffer() const { return m_defaultFramebuffer; }
    unsigned int msaaFrameBuffer() const { return m_msaaFramebuffer; }
    unsigned int msaaColorBuffer() const { return m_msaaColorbuffer; }
    unsigned int depthBuffer() const { return m_depthBuffer; }
    unsigned int samplesToUse() const { return m_samplesToUse; }
    bool isMultiSampling() const { return m_multiSampling; }
    unsigned int depthFormat() const { return m_depthFormat; }
    unsigned int pixelFormat() const { return m_pixelFormat; }
    // Whether the default framebuffer is the host's on-screen one.
    bool drawsToScreen() const { return m_drawsToScreen; }

    // "<WKES2Renderer = %08X | size = %ix%i>"
    std::string description() const;

private:
    WKES2Renderer();
    bool initWithHost(GLHost* host, unsigned int depthFormat, unsigned int pixelFormat, bool multiSampling,
                      unsigned int requestedSamples);
    bool initMultisample(unsigned int requestedSamples);

    GLHost* m_host;
    unsigned int m_defaultFramebuffer;
    unsigned int m_colorRenderbuffer;
    unsigned int m_depthBuffer;
    unsigned int m_msaaFramebuffer;
    unsigned int m_msaaColorbuffer;
    int m_backingWidth;
    int m_backingHeight;
    unsigned int m_samplesToUse;
    bool m_multiSampling;
    unsigned int m_depthFormat;
    unsigned int m_pixelFormat;
    bool m_drawsToScreen;
    unsigned int m_colorTexture;
};

}  // namespace wick
