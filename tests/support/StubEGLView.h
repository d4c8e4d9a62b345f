#pragma once

#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/gl/GLHost.h"

namespace wktest {

// A view with no window behind it: GL is always ready and keyboard requests
// go nowhere. The protocol's own sizing, viewport and touch handling are what
// a test exercises through it.
//
// Made over a GL host, it stands for the platform's view on that host: its
// frame and design resolution are the host's size (one design point per
// pixel), bindFramebuffer makes the host's framebuffer the drawing target,
// and swaps present through the host. Without a host, swaps go nowhere.
class StubEGLView : public wick::WKEGLViewProtocol {
public:
    StubEGLView() = default;
    explicit StubEGLView(wick::GLHost* host) : m_host(host) {
        if (m_host) {
            // Sized directly: setDesignResolutionSize would also resize the
            // shared director, which only the director's own view may do.
            const float w = static_cast<float>(m_host->width());
            const float h = static_cast<float>(m_host->height());
            setFrameSize(w, h);
            m_obViewPortRect = wick::WKRect(0, 0, w, h);
            m_eResolutionPolicy = wick::kResolutionExactFit;
        }
    }

    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {
        if (m_host) {
            m_host->present();
        }
    }
    bool readShownFrame(std::vector<unsigned char>* rgba, int* width, int* height) override {
        return m_host && m_host->shownFrame(rgba, width, height);
    }
    void setIMEKeyboardState(bool) override {}

    // What the platform's frame driver does before each frame: the host's
    // framebuffer becomes the target again, whatever a test bound meanwhile.
    void bindFramebuffer() {
        if (m_host) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_host->defaultFramebuffer());
        }
    }

    wick::GLHost* host() const { return m_host; }

    // A display of another density: what the view answers for its pixels
    // to a point (1 unless set).
    float pixelsPerPoint() const override { return m_pixelsPerPoint; }
    void setPixelsPerPoint(float pixelsPerPoint) { m_pixelsPerPoint = pixelsPerPoint; }

private:
    wick::GLHost* m_host = nullptr;
    float m_pixelsPerPoint = 1.0f;
};

}  // namespace wktest
