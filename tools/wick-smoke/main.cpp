// wick-smoke: starts the application object with a colour-layer scene and a
// menu, runs a number of frames through the frame driver, headless or in a
// window, and can save the last frame as a PNG.
//
//   wick-smoke [--frames N] [--headless | --window] [--size WxH]
//              [--screenshot out.png] [--tap X,Y]... [--verify]
//
// Headless is chosen when there is no DISPLAY. Headless frames run on the
// virtual clock (one interval per frame), window frames on the real clock.
// --tap presses and releases at a surface pixel (y down) once the scene runs
// (headless through the host's event queue, in a window straight to the view).
// --verify makes the exit status 1 unless a corner pixel of the last frame
// is the layer's colour and every tap on the menu item fired it once.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/base/wkTypes.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/HostEvents.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"

using namespace wick;

namespace {

const wkColor4B kLayerColour = {0, 128, 255, 255};
const wkColor4B kItemColour = {255, 200, 0, 255};
const float kItemW = 80;
const float kItemH = 40;

struct Options {
    unsigned int frames = 60;
    bool headless = false;
    bool window = false;
    int width = 320;
    int height = 240;
    std::string screenshot;
    std::vector<std::pair<float, float>> taps;
    bool verify = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: wick-smoke [--frames N] [--headless | --window] [--size WxH]\n"
                 "                  [--screenshot out.png] [--tap X,Y]... [--verify]\n");
}

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--frames" && hasValue) {
            const long n = std::strtol(argv[++i], nullptr, 10);
            if (n <= 0) return false;
            o->frames = static_cast<unsigned int>(n);
        } else if (a == "--headless") {
            o->headless = true;
        } else if (a == "--window") {
            o->window = true;
        } else if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o->width, &o->height) != 2 || o->width <= 0 || o->height <= 0 ||
                o->width > 8192 || o->height > 8192) {
                return false;
            }
        } else if (a == "--screenshot" && hasValue) {
            o->screenshot = argv[++i];
        } else if (a == "--tap" && hasValue) {
            float x = 0, y = 0;
            if (std::sscanf(argv[++i], "%f,%f", &x, &y) != 2) return false;
            o->taps.emplace_back(x, y);
        } else if (a == "--verify") {
            o->verify = true;
        } else {
            return false;
        }
    }
    return !(o->headless && o->window);
}

class Clicks : public WKObject {
public:
    void onItem(WKObject*) {
        ++count;
        std::printf("wick-smoke: menu item activated\n");
    }
    unsigned int count = 0;
};

// The game's side: the design area is the frame, a colour layer fills it and
// a menu holds one item at its centre.
class SmokeApp : public WKApplication {
public:
    explicit SmokeApp(Clicks* clicks) : m_clicks(clicks) {}

    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        const WKSize frame = view->getFrameSize();
        view->setDesignResolutionSize(frame.width, frame.height, kResolutionExactFit);
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60);

        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(kLayerColour));
        WKMenuItemSprite* item =
            WKMenuItemSprite::create(WKLayerColor::createWithColorSize(kItemColour, kItemW, kItemH), nullptr,
                                     m_clicks, menu_selector(Clicks::onItem));
        scene->addChild(WKMenu::create(item, static_cast<WKMenuItem*>(nullptr)));
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

private:
    Clicks* m_clicks;
};

uint32_t pixelOf(const std::vector<uint8_t>& frame, int width, int x, int y) {
    const uint8_t* p = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool hitsItem(const Options& o, float x, float y) {
    return x >= (o.width - kItemW) / 2 && x <= (o.width + kItemW) / 2 && y >= (o.height - kItemH) / 2 &&
           y <= (o.height + kItemH) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        usage();
        return 2;
    }
    const bool hasDisplay = std::getenv("DISPLAY") && std::getenv("DISPLAY")[0];
    const bool headless = o.headless || (!o.window && !hasDisplay);
    if (!headless && !hasDisplay) {
        std::fprintf(stderr, "wick-smoke: --window needs an X display\n");
        return 1;
    }

    std::unique_ptr<HeadlessGLHost> headlessHost;
    std::unique_ptr<SDLGLHost> windowHost;
    HostEventQueue queue;
    GLHost* host = nullptr;
    HostEventSource* events = nullptr;
    if (headless) {
        headlessHost = HeadlessGLHost::create(o.width, o.height);
        host = headlessHost.get();
        events = &queue;
    } else {
        windowHost = SDLGLHost::create("wick-smoke", o.width, o.height);
        if (windowHost) windowHost->setKeepsFrames(true);
        host = windowHost.get();
        events = windowHost.get();
    }
    if (!host) {
        std::fprintf(stderr, "wick-smoke: no GL host\n");
        return 1;
    }

    std::unique_ptr<EAGLView> view = EAGLView::create(host, events, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
    if (!view) {
        std::fprintf(stderr, "wick-smoke: no GL view\n");
        return 1;
    }
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(host, events, headless);

    Clicks* clicks = new Clicks();
    SmokeApp app(clicks);
    // The first frames enter the scene; taps come after them.
    const unsigned int lead = o.taps.empty() || o.frames < 2 ? o.frames : 2;
    driver->setFrameLimit(lead);
    app.run();
    unsigned int framesRun = WKDirector::sharedDirector()->getTotalFrames();
    unsigned int expectedClicks = 0;
    if (framesRun < o.frames) {
        for (const auto& t : o.taps) {
            if (headless) {
                queue.push(HostEvent::touch(kHostTouchBegan, 0, t.first, t.second));
                queue.push(HostEvent::touch(kHostTouchEnded, 0, t.first, t.second));
            } else {
                // A script's touches: straight to the view, as the window's
                // queue would hand them over.
                const int id = 0;
                view->hostTouches(kHostTouchBegan, 1, &id, &t.first, &t.second);
                view->hostTouches(kHostTouchEnded, 1, &id, &t.first, &t.second);
            }
            expectedClicks += hitsItem(o, t.first, t.second) ? 1 : 0;
        }
        driver->setFrameLimit(o.frames - framesRun);
        driver->runLoop();
        framesRun = WKDirector::sharedDirector()->getTotalFrames();
    }

    const std::vector<uint8_t>& frame = headless ? headlessHost->lastFrame() : windowHost->lastFrame();
    const int frameW = headless ? o.width : windowHost->lastFrameWidth();
    const int frameH = headless ? o.height : windowHost->lastFrameHeight();
    const bool haveFrame = !frame.empty() && frameW > 0 && frameH > 0;
    const uint32_t corner = haveFrame ? pixelOf(frame, frameW, 2, 2) : 0;
    const uint32_t centre = haveFrame ? pixelOf(frame, frameW, frameW / 2, frameH / 2) : 0;
    std::printf("wick-smoke: %s, %u frames, corner %08X, centre %08X, menu activations %u\n",
                headless ? "headless" : "window", framesRun, corner, centre, clicks->count);

    int status = 0;
    if (!o.screenshot.empty()) {
        const bool saved = headless ? headlessHost->saveLastFrame(o.screenshot) : windowHost->saveLastFrame(o.screenshot);
        if (saved) {
            std::printf("wick-smoke: saved %s\n", o.screenshot.c_str());
        } else {
            std::fprintf(stderr, "wick-smoke: cannot save %s\n", o.screenshot.c_str());
            status = 1;
        }
    }
    if (o.verify) {
        const uint32_t layer = (uint32_t(kLayerColour.r) << 24) | (uint32_t(kLayerColour.g) << 16) |
                               (uint32_t(kLayerColour.b) << 8) | kLayerColour.a;
        if (corner != layer) {
            std::fprintf(stderr, "wick-smoke: corner pixel %08X, expected the layer's %08X\n", corner, layer);
            status = 1;
        }
        if (clicks->count != expectedClicks) {
            std::fprintf(stderr, "wick-smoke: %u menu activations, expected %u\n", clicks->count, expectedClicks);
            status = 1;
        }
    }

    // The purge ends the driver and releases the caches in this context.
    WKPoolManager::sharedPoolManager()->pop();
    WKDirector* director = WKDirector::sharedDirector();
    director->end();
    director->mainLoop();
    WKDirectorCaller::destroy();
    clicks->release();
    view.reset();
    return status;
}
