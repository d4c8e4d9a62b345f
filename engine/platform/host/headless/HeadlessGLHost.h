#pragma once

#include <memory>
#include <vector>

#include "engine/platform/host/GLHost.h"

namespace wick {

// An OpenGL ES 2.0 context on Mesa through EGL with no window: the surfaceless
// platform when the driver offers it, else a pbuffer on the default display.
// It draws into an offscreen framebuffer of its own (RGBA8 colour, 24-bit
// depth, 8-bit stencil); present keeps a copy of the last frame.
class HeadlessGLHost : public GLHost {
public:
    // NULL when no context can be had (the reason is logged).
    static std::unique_ptr<HeadlessGLHost> create(int width, int height);
    ~HeadlessGLHost() override;

    bool makeCurrent() override;
    bool present() override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    unsigned int defaultFramebuffer() const override { return m_framebuffer; }

    // The frame kept by the last present (RGBA, bottom row first); empty before.
    const std::vector<uint8_t>& lastFrame() const { return m_lastFrame; }
    unsigned int presentCount() const { return m_presentCount; }
    bool saveLastFrame(const std::string& path) const;

private:
    HeadlessGLHost(int width, int height);
    bool init();

    int m_width;
    int m_height;
    void* m_display;
    void* m_context;
    void* m_surface;
    unsigned int m_framebuffer;
    unsigned int m_colorRenderbuffer;
    unsigned int m_depthRenderbuffer;
    std::vector<uint8_t> m_lastFrame;
    unsigned int m_presentCount;
};

}  // namespace wick
