// value-guards: the values a camera, its parallax layers and the sound
// cannot use, each given once, to show that every one is refused in a line
// of its own and that the world is still drawn after them all. Run
// headless on a 320 x 240 surface (the sound on OpenAL's null output):
//
//   ALSOFT_DRIVERS=null value-guards --headless --size 320x240 --frames 8
//
// At its third frame it prints "value-guards: <the mistake>" before each
// one; the engine's lines ("Wick: ...") name them. At its sixth it looks at
// the frame shown: the world's red block at the centre of the screen and the
// layer's green block at the bottom left, or says the world vanished.

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "audio/WickAudioEngine.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

WKLauncher* s_launcher = nullptr;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

WKSprite* block(const unsigned char rgba[4], float x, float y, float size) {
    unsigned char pixels[16];
    for (int i = 0; i < 16; ++i) {
        pixels[i] = rgba[i % 4];
    }
    WKSprite* sprite = WKSprite::createWithTexture(WKTexture2D::createWithPixels(pixels, 2, 2));
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(x, y));
    sprite->setScale(size / 2);
    return sprite;
}

class World : public WKLayer {
public:
    WK_CREATE_FUNC(World);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        const unsigned char red[4] = {255, 0, 0, 255};
        const unsigned char green[4] = {0, 255, 0, 255};
        m_pCamera = WKCamera2D::create();
        addChild(m_pCamera);
        // Looking at (160, 120): the block shows on the screen's centre.
        m_pCamera->setPosition(WKPoint(160, 120));
        m_pCamera->addChild(block(red, 110, 70, 100));
        m_pLost = WKNode::create();
        m_pCamera->addChild(m_pLost);
        m_pLayer = WKParallaxLayer::create(m_pCamera, WKPoint(0.5f, 0.5f));
        m_pLayer->addChild(block(green, 10, 10, 20));
        addChild(m_pLayer);
        scheduleUpdate();
        return true;
    }

    void update(float /*dt*/) override {
        ++m_frame;
        if (m_frame == 3) {
            makeMistakes();
        } else if (m_frame == 6) {
            const bool world = s_launcher->lastFramePixel(160, 120) == 0xFF0000FFu;
            const bool layer = s_launcher->lastFramePixel(20, 20) == 0x00FF00FFu;
            std::printf("value-guards: %s\n", world && layer ? "the world is drawn" : "the world vanished");
        }
        std::fflush(stdout);
    }

private:
    void makeMistakes() {
        WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
        WickAudio::Sound hum;  // a handle to filter: the cut-off is looked at first
        const std::vector<std::pair<const char*, std::function<void()>>> mistakes = {
            {"a zoom of 0", [this] { m_pCamera->setZoom(0); }},
            {"a zoom below 0", [this] { m_pCamera->setZoom(-1); }},
            {"a zoom of NaN", [this] { m_pCamera->setZoom(kNaN); }},
            {"a smoothing of NaN", [this] { m_pCamera->setSmoothing(kNaN); }},
            {"a smoothing below 0", [this] { m_pCamera->setSmoothing(-0.5f); }},
            {"limits of NaN", [this] { m_pCamera->setLimits(WKRect(kNaN, 0, 320, 240)); }},
            // The block itself: the view is centred on it, where it was.
            {"limits smaller than the view", [this] { m_pCamera->setLimits(WKRect(110, 70, 100, 100)); }},
            {"a shake of NaN", [this] { m_pCamera->shake(kNaN, 1.0f); }},
            {"a shake of an endless frequency", [this] { m_pCamera->shake(8.0f, 1.0f, kInf); }},
            {"a position of NaN", [this] { m_pCamera->setPositionXY(kNaN, 0); }},
            {"following a node at NaN",
             [this] {
                 m_pLost->setPosition(WKPoint(kNaN, kNaN));
                 m_pCamera->follow(m_pLost);
             }},
            {"a parallax layer of nothing", [] { WKParallaxLayer::create(nullptr, WKPoint(1, 1)); }},
            {"a negative repeat", [this] { m_pLayer->setRepeat(WKSize(-64, 0)); }},
            {"a layer's factor of NaN", [this] { m_pLayer->setFactor(WKPoint(kNaN, 1)); }},
            {"a sound's low-pass at NaN Hz", [&hum] { hum.setFilter(WickAudio::Filter::lowPass(kNaN)); }},
            {"a bus's high-pass below 0 Hz",
             [audio] { audio->setBusFilter("effects", WickAudio::Filter::highPass(-100.0f)); }},
        };
        for (const auto& mistake : mistakes) {
            std::printf("value-guards: %s\n", mistake.first);
            std::fflush(stdout);
            mistake.second();
        }
    }

    WKCamera2D* m_pCamera = nullptr;
    WKParallaxLayer* m_pLayer = nullptr;
    WKNode* m_pLost = nullptr;
    int m_frame = 0;
};

class GuardsApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionExactFit);
        WKScene* scene = WKScene::create();
        World* world = World::create();
        if (!world) {
            return false;
        }
        scene->addChild(world);
        // A reverb on the effects bus opens the sound device (without one,
        // a line says how to run without it).
        WickAudio::AudioEngine::sharedEngine()->setBusReverb("effects", 0.3f);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("value-guards");
    s_launcher = &launcher;
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    GuardsApp app;
    const int status = launcher.run(app);
    std::printf("value-guards: done\n");
    return status;
}
