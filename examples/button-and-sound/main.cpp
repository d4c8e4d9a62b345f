// button-and-sound: input and sound on the engine. A button whose press
// changes a bitmap-font label and plays a click; a ball that moves, fades
// and then calls back (which shows a marker); a bar grown by a per-frame
// update; a fountain of particles; a TrueType title; and ground drawn from a
// hand-written tile map. Started through the launcher, headless or in a
// window; --tap X,Y presses the button without a mouse:
//
//   button-and-sound --headless --frames 90 --tap 80,120 --screenshot shot.png
//
// The click is heard from where the button is (left of the middle); with
// --audio-out click.wav the mix is written to a file instead of played.
//
// Its files are in Resources/ beside the executable.

#include <algorithm>
#include <cstdio>

#include "audio/WickAudioEngine.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

// Where things stand on the 320 x 240 design.
const WKPoint kButtonAt(80, 120);
const WKPoint kLabelAt(220, 120);
const WKPoint kBallFrom(40, 60);
const WKPoint kBallTo(280, 60);
const WKPoint kMarkerAt(300, 200);
const WKPoint kSparksAt(160, 150);
const float kBarSpeed = 60.0f;  // points a second
const float kBarLongest = 280.0f;

// The scene's one layer: it owns the callbacks, so it is their target.
class PlayLayer : public WKLayer {
public:
    WK_CREATE_FUNC(PlayLayer);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));

        // Each of these is null when its file cannot be loaded; the engine
        // has then logged which file and why.
        WKTMXTiledMap* ground = WKTMXTiledMap::create("maps/ground.tmx");
        m_pLabel = WKLabelBMFont::createWithString("READY", "fonts/pixel.fnt");
        m_pBall = WKSprite::createWithFile("art/ball.png");
        m_pMarker = WKSprite::createWithFile("art/marker.png");
        WKParticleSystemQuad* sparks = WKParticleSystemQuad::create("fx/sparks.plist");
        if (!ground || !m_pLabel || !m_pBall || !m_pMarker || !sparks) {
            return false;
        }
        addChild(ground);

        WKLabelTTF* title = WKLabelTTF::create("Button and sound", "sans-serif", 18);
        title->setPosition(WKPoint(160, 220));
        addChild(title);

        // The button: its image, the image while pressed, and the handler.
        WKMenuItemImage* button = WKMenuItemImage::create("art/button.png", "art/button-down.png", this,
                                                          menu_selector(PlayLayer::onButton));
        button->setPosition(kButtonAt);
        WKMenu* menu = WKMenu::create(button, nullptr);
        menu->setPosition(WKPointZero);
        addChild(menu);

        m_pLabel->setPosition(kLabelAt);
        addChild(m_pLabel);

        // Move across, fade out, then call back.
        m_pBall->setPosition(kBallFrom);
        m_pBall->runAction(WKSequence::create(WKMoveTo::create(0.5f, kBallTo), WKFadeOut::create(0.25f),
                                              WKCallFunc::create(this, callfunc_selector(PlayLayer::onBallGone)),
                                              nullptr));
        addChild(m_pBall);

        m_pMarker->setPosition(kMarkerAt);
        m_pMarker->setVisible(false);
        addChild(m_pMarker);

        sparks->setPosition(kSparksAt);
        addChild(sparks);

        m_pBar = WKLayerColor::createWithColorSize(wkc4(240, 240, 240, 255), 0, 6);
        m_pBar->setPosition(WKPoint(20, 180));
        addChild(m_pBar);
        // update() once a frame, with the frame's time.
        scheduleUpdate();

        // Decoded now, so the first press plays at once.
        WickAudio::AudioEngine::sharedEngine()->preloadEffect("sfx/click.wav");
        return true;
    }

    void update(float dt) override {
        m_fBarLength = std::min(kBarLongest, m_fBarLength + kBarSpeed * dt);
        m_pBar->setContentSize(WKSize(m_fBarLength, 6));
    }

private:
    void onButton(WKObject* /*sender*/) {
        m_pLabel->setString("TAPPED");
        m_pLabel->setColor(wkc3(255, 220, 0));
        // Heard from where the button was pressed (left of the middle, so
        // more on the left), through the effects bus.
        WickAudio::PlayOptions options;
        options.bus = "effects";
        const WickAudio::Sound click =
            WickAudio::AudioEngine::sharedEngine()->playAt("sfx/click.wav", kButtonAt, options);
        std::printf("button-and-sound: pressed; the click %s\n", click.isPlaying() ? "plays" : "cannot play");
    }

    void onBallGone() { m_pMarker->setVisible(true); }

    WKLabelBMFont* m_pLabel = nullptr;
    WKSprite* m_pBall = nullptr;
    WKSprite* m_pMarker = nullptr;
    WKLayerColor* m_pBar = nullptr;
    float m_fBarLength = 0;
};

// The application object: the launcher calls it once the view exists.
class ButtonApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);

        PlayLayer* layer = PlayLayer::create();
        if (!layer) {
            return false;
        }
        WKScene* scene = WKScene::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }
};

}  // namespace

// The sound needs no ending: the audio engine closes its device itself when
// the program exits.
int main(int argc, char** argv) {
    WKLauncher launcher("button-and-sound");
    launcher.options().title = "Button and sound";
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    ButtonApp app;
    // 1, with a line, when the launch above returns false.
    return launcher.run(app);
}
