#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/host/gl/HostPageFullscreen.h"

namespace wick {

// A real OpenGL ES 2.0 context with somewhere to draw, as the platform gives
// it to the engine. A backend makes its context current on creation.
class GLHost {
public:
    // Numbers the context the host is about to make (see wkglCurrentContext).
    GLHost();
    virtual ~GLHost() {}

    virtual bool makeCurrent() = 0;
    // Shows the frame just drawn (a window swaps; the headless host keeps it).
    virtual bool present() = 0;
    // Shows the frame drawn into framebuffer, which a view with offscreen
    // framebuffers of its own names because it binds another straight after
    // (a multisample one for the next frame). A window shows its own
    // framebuffer whatever is named.
    virtual bool presentFrom(unsigned int framebuffer) {
        (void)framebuffer;
        return present();
    }
    // The surface's size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Pixels to a point of the window's size: 2 on a display of twice the
    // density, where a window of 320 x 240 points draws 640 x 480 pixels.
    // An offscreen surface has no points: 1.
    virtual float contentScale() const { return 1.0f; }
    // The framebuffer the engine should draw into when it has none of its own.
    virtual unsigned int defaultFramebuffer() const = 0;
    // Whether defaultFramebuffer is what the screen shows (a window's), so a
    // view can draw into it and present it as it is; false for a host whose
    // frames only live offscreen.
    virtual bool drawsToScreen() const { return false; }

    // The surface's size and full screen, where the host can change them;
    // each false (nothing changed) where it cannot. A new size is asked in
    // pixels; a window takes it as the system allows (the new size arrives
    // with its resize event), an offscreen surface at once. Full screen is
    // the desktop's size without a change of display mode; leaving it gives
    // the size from before.
    virtual bool resizeSurface(int width, int height) {
        (void)width;
        (void)height;
        return false;
    }
    virtual bool setFullscreen(bool fullscreen) {
        (void)fullscreen;
        return false;
    }
    virtual bool isFullscreen() const { return false; }
    // Full screen asked from the player's touch, click or key, sideways
    // where LANDSCAPE and the screen can be locked: the page's own full
    // screen where the platform has one (HostPageFullscreen, a browser's),
    // else setFullscreen(true).
    virtual bool requestFullscreenFromInput(bool landscape) {
        if (HostPageFullscreen::available()) {
            return HostPageFullscreen::request(landscape);
        }
        return setFullscreen(true);
    }
    // The window's title, its icon (RGBA, straight alpha, top row first, as
    // small as the caller made it) and whether the swap waits for vertical
    // sync, each at any time; false where the host cannot.
    virtual bool setTitle(const char* title) {
        (void)title;
        return false;
    }
    virtual bool setIcon(const uint8_t* rgba, int width, int height) {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }
    virtual bool setVsync(bool vsync) {
        (void)vsync;
        return false;
    }

    // The frame the last present showed (RGBA, bottom row first) and its
    // size; false where the host has none to give (before the first
    // present, or a window that keeps no copy of its frames).
    virtual bool shownFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }

    // Reads the current framebuffer's pixels as RGBA, bottom row first, after
    // drawing the sprites still held back (wkGLFlushPendingDraws), so a read
    // inside a node's draw sees everything drawn before it.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
    // One pixel as 0xRRGGBBAA.
    uint32_t readPixel(int x, int y) const;

protected:
    // The host whose makeCurrent ran last (NULL once it is gone): contexts
    // of different kinds (EGL, GLX) each keep their own idea of what is
    // current, so a host cannot always ask its library whether another host
    // took the thread since.
    static GLHost* s_lastCurrent;

private:
    // The number of this host's context, given by no other host.
    unsigned int m_contextNumber;
};

// Saves RGBA pixels (bottom row first, as GL reads them) as a PNG file, the
// way HostFileWriter::writeFileAtomically writes: through a temporary of its own
// beside it, put only in the place of a regular file or nothing. False with
// the reason in errno and HostFileWriter::failureReason (a full disk, a missing
// folder, a device or link at the path).
bool wkSavePixelsAsPNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace wick
