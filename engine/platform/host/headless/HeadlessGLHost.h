#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/host/gl/GLHost.h"

namespace wick {

// An OpenGL ES 2.0 context on Mesa through EGL with no window: the surfaceless
// platform when the driver offers it, else a pbuffer on the default display.
// It draws into an offscreen framebuffer of its own: 8-bit BGRA colour (read
// back as RGBA; RGBA8 where the driver has no BGRA textures), and the
// depth and stencil asked for at creation (none unless asked). Nobody sees a headless frame unless a caller asks
// for it, so present does not read it back (reading waits for the software
// rasteriser to finish the frame): lastFrame reads the presented frame on
// the first ask after a present, and frames nobody asks for are never read.
class HeadlessGLHost : public GLHost {
public:
    // NULL when no context can be had (the reason is logged). The
    // framebuffer gets at least depthBits of depth and stencilBits of
    // stencil, in the smallest buffer that has them (16 or 24 depth bits, 8
    // stencil bits; none for 0); more than 24 or 8 makes no host.
    static std::unique_ptr<HeadlessGLHost> create(int width, int height, int depthBits = 0, int stencilBits = 0);
    ~HeadlessGLHost() override;

    // Does nothing when the context is already current on this thread.
    bool makeCurrent() override;
    // Marks the frame drawn into the framebuffer now bound as the one shown,
    // and hands it to the rasteriser.
    bool present() override;
    // The same, with the frame in framebuffer: it is read from there even if
    // another is bound when the frame is asked for.
    bool presentFrom(unsigned int framebuffer) override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    unsigned int defaultFramebuffer() const override { return m_framebuffer; }

    // The surface takes the new size at once (1 to kLargestSide a side; its
    // framebuffer's storage is made again, its content lost, and the last
    // frame is gone until the next present). Full screen
    // takes the size of a notional desktop, kDesktopWidth x kDesktopHeight
    // unless set, and leaving it the size from before.
    bool resizeSurface(int width, int height) override;
    bool setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override { return m_fullscreen; }
    void setDesktopSize(int width, int height);
    // The pixels to a point of a notional display (1 unless set; values not
    // above 0 are taken as 1): what a dense display's window would answer.
    float contentScale() const override { return m_contentScale; }
    void setContentScale(float scale) { m_contentScale = scale > 0.0f ? scale : 1.0f; }
    // No window to show them: the title, the icon's size and vertical sync
    // are kept as asked, for a test to read.
    bool setTitle(const char* title) override;
    bool setIcon(const uint8_t* rgba, int width, int height) override;
    bool setVsync(bool vsync) override;
    const std::string& title() const { return m_title; }
    int iconWidth() const { return m_iconWidth; }
    int iconHeight() const { return m_iconHeight; }
    bool vsync() const { return m_vsync; }
    static constexpr int kDesktopWidth = 1920;
    static constexpr int kDesktopHeight = 1080;
    static constexpr int kLargestSide = 8192;

    // The frame shown by the last present (RGBA, bottom row first); empty
    // before the first present. It is read on the first call after the
    // present, from the framebuffer named to presentFrom or else the one
    // bound then, so ask before anything draws into it again (between
    // frames of the director's loop, as a screenshot does). This host's
    // context is made current for the read, and the context and framebuffer
    // binding from before are put back.
    const std::vector<uint8_t>& lastFrame();
    unsigned int presentCount() const { return m_presentCount; }
    // How many presented frames were read back.
    unsigned int readBackCount() const { return m_readBackCount; }
    // How many times the surface's storage was made anew for a new size.
    unsigned int resizeCount() const { return m_resizeCount; }
    bool saveLastFrame(const std::string& path);
    // lastFrame, copied, at the surface's size.
    bool shownFrame(std::vector<uint8_t>* rgba, int* width, int* height) override;

private:
    HeadlessGLHost(int width, int height);
    bool init(int depthBits, int stencilBits);
    bool isCurrent() const;
    void readBack();

    int m_width;
    int m_height;
    void* m_display;
    void* m_context;
    void* m_surface;
    unsigned int m_framebuffer;
    unsigned int m_colorRenderbuffer;
    unsigned int m_colorTexture;
    unsigned int m_depthRenderbuffer;
    unsigned int m_depthFormat;
    bool m_fullscreen;
    int m_windowedWidth;
    int m_windowedHeight;
    int m_desktopWidth;
    int m_desktopHeight;
    std::vector<uint8_t> m_lastFrame;
    std::string m_title;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    bool m_vsync = false;
    unsigned int m_presentCount;
    unsigned int m_readBackCount;
    unsigned int m_resizeCount = 0;
    // Whether the frame of the last present has been read since.
    bool m_frameRead;
    // Where the last presented frame is, when the presenter named it.
    bool m_framebufferNamed;
    unsigned int m_presentedFramebuffer;
    float m_contentScale = 1.0f;
};

}  // namespace wick
