// wick-smoke: a colour-layer scene with a menu, started through the
// launcher, headless or in a window (see WKLauncher for the shared options).
//
//   wick-smoke [--headless | --window] [--frames N] [--size WxH]
//              [--screenshot FILE] [--tap X,Y]... [--verify]
//
// --verify makes the exit status 1 unless a corner pixel of the last frame
// is the layer's colour and every tap on the menu item fired it once.

#include <cstdio>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const wkColor4B kLayerColour = {0, 128, 255, 255};
const wkColor4B kItemColour = {255, 200, 0, 255};
const float kItemW = 80;
const float kItemH = 40;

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

uint32_t rgba(const wkColor4B& c) {
    return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
}

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("wick-smoke");
    launcher.options().frames = 60;
    bool verify = false;
    launcher.addOption("--verify", nullptr, "check the last frame's colour and the menu's activations",
                       [&verify](const char*) { return verify = true; });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    launcher.options().keepLastFrame = verify;
    if (!launcher.open()) {
        return 1;
    }

    Clicks* clicks = new Clicks();
    SmokeApp app(clicks);
    int status = launcher.run(app);

    const WKLaunchOptions& o = launcher.options();
    const int w = launcher.lastFrameWidth();
    const int h = launcher.lastFrameHeight();
    const uint32_t corner = launcher.lastFramePixel(2, 2);
    std::printf("wick-smoke: %s, %u frames, corner %08X, centre %08X, menu activations %u\n",
                launcher.isHeadless() ? "headless" : "window", launcher.framesRun(), corner,
                launcher.lastFramePixel(w / 2, h / 2), clicks->count);
    if (status == 0 && !o.screenshot.empty()) {
        std::printf("wick-smoke: saved %s\n", o.screenshot.c_str());
    }
    if (verify) {
        unsigned int expected = 0;
        for (const WKPoint& tap : o.taps) {
            expected += tap.x >= (o.width - kItemW) / 2 && tap.x <= (o.width + kItemW) / 2 &&
                        tap.y >= (o.height - kItemH) / 2 && tap.y <= (o.height + kItemH) / 2;
        }
        // Taps are delivered only when the run lasts past the first frames.
        if (o.frames <= 2) {
            expected = 0;
        }
        if (corner != rgba(kLayerColour)) {
            std::fprintf(stderr, "wick-smoke: corner pixel %08X, expected the layer's %08X\n", corner,
                         rgba(kLayerColour));
            status = 1;
        }
        if (clicks->count != expected) {
            std::fprintf(stderr, "wick-smoke: %u menu activations, expected %u\n", clicks->count, expected);
            status = 1;
        }
    }

    launcher.close();
    clicks->release();
    return status;
}
