// assetgen-contact: renders the generated resource folder through the
// engine, headless, into contact-sheet pictures for people to look at.
//
//   assetgen-contact RESOURCE_DIR OUTPUT_DIR
//
// Writes characters, pickups, world, interface, backgrounds, screens and
// fonts (.png)
// into OUTPUT_DIR; exits 1 when the GL host or a page fails.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/director/WKDirector.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "tools/assetgen-contact/ContactSheet.h"

namespace {

// The view the director draws through: the host's framebuffer, one point per
// pixel, presented into the host's kept frame.
class HostView : public wick::WKEGLViewProtocol {
public:
    explicit HostView(wick::HeadlessGLHost* host) : m_host(host) {
        const float w = static_cast<float>(host->width()), h = static_cast<float>(host->height());
        setFrameSize(w, h);
        m_obViewPortRect = wick::WKRect(0, 0, w, h);
        m_eResolutionPolicy = wick::kResolutionExactFit;
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { m_host->present(); }
    void setIMEKeyboardState(bool) override {}

private:
    wick::HeadlessGLHost* m_host;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen-contact RESOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    setenv("WICK_RESOURCE_ROOT", argv[1], 1);
    wick::WKFileUtilsLinux::install();
    std::unique_ptr<wick::HeadlessGLHost> host =
        wick::HeadlessGLHost::create(ContactSheet::kWidth, ContactSheet::kMaxHeight);
    if (!host || !host->makeCurrent()) {
        std::fprintf(stderr, "assetgen-contact: no headless GL context\n");
        return 1;
    }
    wick::ManualClock clock;
    wick::HostClock::setCurrent(&clock);
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    director->setOpenGLView(new HostView(host.get()));
    director->setProjection(wick::kWKDirectorProjection2D);
    director->setDisplayStats(false);

    ContactSheet sheet(host.get(), argv[2]);
    const bool ok = sheet.characters() && sheet.pickups() && sheet.world() && sheet.interface() &&
                    sheet.screens() && sheet.fonts();
    director->end();
    director->mainLoop();
    wick::HostClock::setCurrent(nullptr);
    return ok ? 0 : 1;
}
