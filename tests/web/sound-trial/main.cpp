// sound-trial: a burst of noise a tenth of a second long through the
// effects bus, half a second after the start, for a test that listens to
// what follows it in the page's output (tests/web/sound.test.js).
//
//   sound-trial [--send reverb|echo|none]
//
// The burst is made at the start (a WAV file in the page's memory). With a
// send the effects bus feeds a reverb or an echo at full level; with none
// the burst is heard dry. "burst" is printed in the frame that plays it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/WickAudioEngine.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const char* const kBurst = "/tmp/burst.wav";
const int kRate = 48000;
std::string s_send = "none";

// A tenth of a second of white noise at half scale, 16-bit mono.
bool writeBurst() {
    const int frames = kRate / 10;
    FILE* file = std::fopen(kBurst, "wb");
    if (!file) {
        return false;
    }
    auto u32 = [file](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [file](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + frames * 2);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, file);
    u32(frames * 2);
    uint32_t seed = 12345;
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        u16(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int32_t>(seed >> 16) - 32768) / 2));
    }
    return std::fclose(file) == 0;
}

class Burst : public WKNode {
public:
    static Burst* create() {
        Burst* burst = new Burst();
        burst->autorelease();
        return burst;
    }
    void start() {
        WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
        if (s_send == "reverb") {
            audio->setBusReverb("effects", 1.0f);
        } else if (s_send == "echo") {
            audio->setBusEcho("effects", 1.0f);
        }
        audio->preloadEffect(kBurst);
        scheduleUpdate();
    }
    void update(float step) override {
        m_time += step;
        if (!m_played && m_time >= 0.5f) {
            m_played = true;
            WickAudio::AudioEngine::sharedEngine()->play(kBurst);
            std::printf("burst\n");
            std::fflush(stdout);
        }
    }

private:
    float m_time = 0.0f;
    bool m_played = false;
};

class TrialApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(64, 64, kResolutionShowAll);
        WKScene* scene = WKScene::create();
        Burst* burst = Burst::create();
        scene->addChild(burst);
        director->runWithScene(scene);
        burst->start();
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("sound-trial");
    launcher.addOption("--send", "KIND", "reverb, echo or none: what the effects bus feeds", [](const char* value) {
        s_send = value;
        return s_send == "reverb" || s_send == "echo" || s_send == "none";
    });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    if (!writeBurst()) {
        std::printf("cannot write %s\n", kBurst);
        return 1;
    }
    TrialApp app;
    return launcher.run(app);
}
