// sound-mix: the mix heard, not just played. Run headless with
// --audio-out FILE, it plays a fixed programme from the world's fixed steps
// (so at the same moments at any --fps) and the launcher writes what OpenAL
// mixed; check.py reads the file. Its sounds are made by check.py into
// Resources/ beside the executable:
//   click.wav  a mono 1 kHz burst          noise.wav  mono white noise
//   music.wav  a mono 440 Hz tone, streamed as music
//
// The scene's own first fixed step (1/60 s, at any frame rate, though the
// scene enters after the first frame's steps and is owed them) starts the
// click, its second stops it: the mix's first sound is at sample 800.
// Then half-second slots of the world's clock, each starting on a whole step:
//   1: the click at the screen's left edge   2: the click in the middle
//   3: the same with the effects bus at 0.5  4: music alone
//   5: music, the effects bus at 0.5         6: noise, dry
//   7: noise through a 1 kHz low-pass
//
//   sound-mix --headless --fps 60 --frames 240 --audio-out mix.wav

#include <cstdio>

#include "audio/WickAudioEngine.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const int kStepsPerSlot = 30;  // half a second of 1/60 s steps

class Programme : public WKLayer {
public:
    WK_CREATE_FUNC(Programme);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        scheduleFixedUpdate();
        return true;
    }

    void fixedUpdate(float /*step*/) override {
        ++m_ownSteps;
        if (m_ownSteps <= 2) {
            WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
            if (m_ownSteps == 1) {
                m_first = audio->play("click.wav");
            } else {
                m_first.stop();
            }
        }
        // The world's own step count: step n is at n/60 s of the world's
        // clock at any frame rate (the scene itself enters at the end of the
        // first frame, which is a different step at each rate).
        const unsigned long long step = WKDirector::sharedDirector()->getScheduler()->getFixedStepCount();
        if (step % kStepsPerSlot != 0) {
            return;
        }
        WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
        const WKSize screen = WKDirector::sharedDirector()->getWinSize();
        m_current.stop();
        switch (static_cast<int>(step / kStepsPerSlot)) {
            case 0:
                break;  // silence first
            case 1:
                m_current = audio->playAt("click.wav", WKPoint(0, screen.height / 2));
                break;
            case 2:
                m_current = audio->play("click.wav");
                break;
            case 3:
                audio->setBusVolume("effects", 0.5f);
                m_current = audio->play("click.wav");
                break;
            case 4:
                audio->setBusVolume("effects", 1.0f);
                m_current = audio->playMusic("music.wav");
                break;
            case 5:
                audio->setBusVolume("effects", 0.5f);
                m_current = audio->playMusic("music.wav");
                break;
            case 6:
                audio->setBusVolume("effects", 1.0f);
                m_current = audio->play("noise.wav");
                break;
            case 7:
                m_current = audio->play("noise.wav");
                m_current.setFilter(WickAudio::Filter::lowPass(1000.0f));
                break;
            default:
                break;
        }
        std::printf("slot %d: %s\n", static_cast<int>(step / kStepsPerSlot), m_current.isPlaying() ? "plays" : "silent");
    }

private:
    WickAudio::Sound m_current;
    WickAudio::Sound m_first;
    int m_ownSteps = 0;
};

class MixApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionShowAll);
        WKScene* scene = WKScene::create();
        scene->addChild(Programme::create());
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("sound-mix");
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    MixApp app;
    return launcher.run(app);
}
