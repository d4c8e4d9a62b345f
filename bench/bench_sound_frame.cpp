// What a frame costs the main thread while sounds play: an empty scene run
// headless by the director, with N looping effects started before the
// counted frames, or with no sound at all and the audio engine never
// touched.
//
//   bench_sound_frame [--sounds N] [--api effect|play|placed] [--open] [--warmup W] [--k K]
//                     [--count-starts]
//
// --sounds N: N effects (0 to 64, default 32), each the same one-second
//   looping 16-bit mono tone, started before the warm-up frames.
// --api: how they start. effect (default): AudioEngine::playEffect(file,
//   true), the call every engine of this project has had. play: a sound as
//   a value on the effects bus (AudioEngine::play, loop set); placed: the
//   same from a point of the world, spread across the screen
//   (AudioEngine::playAt). play and placed need an engine with sounds as
//   values (exit 2 otherwise).
// --open: with no sounds, the audio engine is still made and the tone
//   loaded (the device opened), nothing played.
// W warm-up frames (default 30), then K counted frames (default 10). Under
// valgrind's callgrind (run with --instr-atstart=no) only the counted frames
// are instrumented; with --count-starts, starting the N sounds instead (the
// tone loaded before). One line out:
//   sounds=N api=A open=0|1 k=K playing=P
// where P is the sounds still playing after the counted frames (each must
// be: a refused or ended sound would make the frame cheaper for nothing).
// OpenAL Soft renders on its own thread; ALSOFT_DRIVERS=null plays to
// nowhere. Exit status 0 on success, 1 when no host could be made or a
// sound did not play, 2 on bad options.
#include <AL/al.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "audio/WickAudioEngine.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/files/WKFileUtils.h"

// Sounds as values came with the mixer; older engines have only playEffect.
#if __has_include("audio/WAMixer.h")
#define WICK_BENCH_SOUND_HANDLES 1
#endif

using namespace wick;

namespace {

const int kWidth = 568;
const int kHeight = 320;
const char* const kTone = "bench_tone.wav";

struct Options {
    int sounds = 32;
    std::string api = "effect";
    bool open = false;
    int warmup = 30;
    int k = 10;
    bool countStarts = false;
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--sounds" && hasValue) {
            o->sounds = std::atoi(argv[++i]);
        } else if (arg == "--api" && hasValue) {
            o->api = argv[++i];
        } else if (arg == "--open") {
            o->open = true;
        } else if (arg == "--warmup" && hasValue) {
            o->warmup = std::atoi(argv[++i]);
        } else if (arg == "--count-starts") {
            o->countStarts = true;
        } else if (arg == "--k" && hasValue) {
            o->k = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
#ifndef WICK_BENCH_SOUND_HANDLES
    if (o->api != "effect") {
        return false;
    }
#endif
    return o->sounds >= 0 && o->sounds <= 64 && o->warmup >= 0 && o->k > 0 &&
           (o->api == "effect" || o->api == "play" || o->api == "placed");
}

void putLE(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// One second of a 440 Hz tone, 16-bit mono at 44,100 Hz, as a WAV file.
bool writeTone(const std::string& path) {
    const uint32_t rate = 44100;
    const uint32_t samples = rate;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLE(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    putLE(out, 16, 4);
    putLE(out, 1, 2);
    putLE(out, 1, 2);
    putLE(out, rate, 4);
    putLE(out, rate * 2, 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    out.write("data", 4);
    putLE(out, samples * 2, 4);
    // A triangle wave: exact in integers, so every run reads the same file.
    const uint32_t period = rate / 441;
    for (uint32_t i = 0; i < samples; ++i) {
        const int32_t phase = static_cast<int32_t>(i % period);
        const int32_t half = static_cast<int32_t>(period / 2);
        const int32_t value = (phase < half ? phase : 2 * half - phase) * 16000 / half - 8000;
        putLE(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(value))), 2);
    }
    return static_cast<bool>(out);
}

// A private resource root holding the tone; made before the file utilities
// first look for the root.
std::string makeRoot() {
    char pattern[] = "/tmp/wick-bench-sound-XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string root = std::string(made ? made : "/tmp") + "/";
    setenv("WICK_RESOURCE_ROOT", root.c_str(), 1);
    WKFileUtilsLinux::install();
    WKFileUtils::purgeFileUtils();
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: bench_sound_frame [--sounds N] [--api effect|play|placed] [--open] [--warmup W] [--k K]\n"
                     "                         [--count-starts]\n"
                     "(N from 0 to 64; play and placed need sounds as values)\n");
        return 2;
    }
    const std::string root = makeRoot();
    if (!writeTone(root + kTone)) {
        std::fprintf(stderr, "bench_sound_frame: cannot write the tone in %s\n", root.c_str());
        return 1;
    }

    std::unique_ptr<HeadlessGLHost> host = HeadlessGLHost::create(kWidth, kHeight, 0, 0);
    if (!host) {
        std::fprintf(stderr, "bench_sound_frame: no headless host\n");
        return 1;
    }
    std::unique_ptr<EAGLView> view = EAGLView::create(host.get(), nullptr, kEAGLColorFormatRGBA8, 0);
    if (!view) {
        std::fprintf(stderr, "bench_sound_frame: no view\n");
        return 1;
    }
    WKDirector* director = WKDirector::sharedDirector();
    director->setOpenGLView(WKEGLView::sharedOpenGLView());
    director->runWithScene(WKScene::create());

    WickAudio::AudioEngine* audio = nullptr;
    if (o.sounds > 0 || o.open) {
        audio = WickAudio::AudioEngine::sharedEngine();
        audio->preloadEffect(kTone);
    }
    std::vector<unsigned int> sources;
#ifdef WICK_BENCH_SOUND_HANDLES
    std::vector<WickAudio::Sound> handles;
#endif
    // With --count-starts the count is of starting the sounds instead of
    // the frames (the tone is loaded before).
    if (o.countStarts) {
        CALLGRIND_START_INSTRUMENTATION;
    }
    for (int i = 0; i < o.sounds; ++i) {
        if (o.api == "effect") {
            sources.push_back(audio->playEffect(kTone, true));
        }
#ifdef WICK_BENCH_SOUND_HANDLES
        WickAudio::PlayOptions options;
        options.loop = true;
        if (o.api == "play") {
            handles.push_back(audio->play(kTone, options));
        } else if (o.api == "placed") {
            const float x = kWidth * (static_cast<float>(i) + 0.5f) / static_cast<float>(o.sounds);
            handles.push_back(audio->playAt(kTone, WKPoint(x, kHeight * 0.5f), options));
        }
#endif
    }
    if (o.countStarts) {
        CALLGRIND_STOP_INSTRUMENTATION;
    }

    auto runFrame = [&]() {
        view->makeContextCurrent();
        director->mainLoop();
    };
    for (int i = 0; i < o.warmup; ++i) runFrame();
    glFinish();
    if (!o.countStarts) {
        CALLGRIND_START_INSTRUMENTATION;
    }
    for (int i = 0; i < o.k; ++i) runFrame();
    glFinish();
    if (!o.countStarts) {
        CALLGRIND_STOP_INSTRUMENTATION;
    }

    // An effect's id is the name of the OpenAL source playing it.
    int playing = 0;
    for (unsigned int source : sources) {
        ALint state = 0;
        if (alIsSource(source)) {
            alGetSourcei(source, AL_SOURCE_STATE, &state);
        }
        playing += state == AL_PLAYING ? 1 : 0;
    }
#ifdef WICK_BENCH_SOUND_HANDLES
    for (const WickAudio::Sound& sound : handles) {
        playing += sound.isPlaying() ? 1 : 0;
    }
#endif
    std::printf("sounds=%d api=%s open=%d k=%d playing=%d\n", o.sounds, o.api.c_str(), o.open ? 1 : 0, o.k,
                playing);
    std::fflush(stdout);

    if (audio) {
        audio->stopAllEffects();
    }
    director->end();
    director->mainLoop();
    view.reset();
    return playing == o.sounds ? 0 : 1;
}
