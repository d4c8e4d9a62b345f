#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/WAAudioManager.h"
#include "audio/WAMixRecorder.h"
#include "audio/WAMixer.h"
#include "audio/WASoundEngine.h"
#include "audio/WickAudioEngine.h"
#include "audio/host/HostAudioDevice.h"
#include "audio/host/HostAudioPlayer.h"
#include "audio/host/HostAudioSession.h"
#include "engine/director/WKAudioClock.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;
using WickAudio::Filter;
using WickAudio::PlayOptions;
using WickAudio::Sound;

namespace {

const int kRate = HostAudioDevice::kLoopbackRate;

bool writeMono(const std::string& path, const std::vector<int16_t>& samples) {
    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    const sf_count_t n = static_cast<sf_count_t>(samples.size());
    const bool whole = sf_writef_short(file, samples.data(), n) == n;
    sf_close(file);
    return whole;
}

// A stretch of the rendered mix, left and right apart.
struct Mix {
    std::vector<double> left, right;

    static double rms(const std::vector<double>& v, double from = 0, double to = 1e9) {
        const size_t a = static_cast<size_t>(from * kRate);
        const size_t b = std::min(v.size(), static_cast<size_t>(to * kRate));
        double sum = 0;
        for (size_t i = a; i < b; ++i) {
            sum += v[i] * v[i];
        }
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
    double level(double from = 0, double to = 1e9) const {
        return std::sqrt((rms(left, from, to) * rms(left, from, to) + rms(right, from, to) * rms(right, from, to)) / 2);
    }
    // What is left of both channels after a second difference taken twice:
    // +24 dB an octave, so the highs outweigh the lows (a low-pass shows).
    double highs(double from = 0, double to = 1e9) const {
        std::vector<double> d(left.size(), 0.0);
        for (size_t i = 4; i < left.size(); ++i) {
            const auto s = [this](size_t k) { return left[k] + right[k]; };
            d[i] = s(i) - 4 * s(i - 1) + 6 * s(i - 2) - 4 * s(i - 3) + s(i - 4);
        }
        return rms(d, from, to);
    }
    static double db(double a, double b) { return 20 * std::log10((a + 1e-9) / (b + 1e-9)); }
};

// The engine's sound on OpenAL's loopback device, under a director on the
// headless GL host: what the mix holds is rendered here, sample by sample,
// and nothing is played.
class AudioMix : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
        wick::AudioEngine::end();
        HostAudioSession::sharedSession()->reset();
        if (!HostAudioDevice::loopbackAvailable()) {
            GTEST_SKIP() << "this OpenAL has no loopback device";
        }
        HostAudioDevice::useLoopback(true);
        m_root = m_dir.file("res/");
        HostPaths::makeDirectories(m_root);
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        WKFileUtils::purgeFileUtils();
        std::vector<int16_t> click(kRate / 50), tone(kRate / 2), noise(kRate / 2), music(kRate / 5);
        for (size_t i = 0; i < click.size(); ++i) {
            click[i] = (i % 48) < 24 ? 16000 : -16000;
        }
        uint32_t seed = 12345;
        for (size_t i = 0; i < tone.size(); ++i) {
            tone[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / kRate));
            seed = seed * 1103515245u + 12345u;
            noise[i] = static_cast<int16_t>(static_cast<int>((seed >> 16) & 0x7fff) - 16384);
        }
        for (size_t i = 0; i < music.size(); ++i) {
            music[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate));
        }
        ASSERT_TRUE(writeMono(m_root + "click.wav", click));
        ASSERT_TRUE(writeMono(m_root + "tone.wav", tone));
        ASSERT_TRUE(writeMono(m_root + "noise.wav", noise));
        ASSERT_TRUE(writeMono(m_root + "music.wav", music));
        WAAudioManager::configure(2);
        scene = WKScene::create();
        director->runWithScene(scene);
        frame();
        wick::AudioEngine::sharedEngine();
        ASSERT_NE(wick::AudioEngine::soundEngine(), nullptr);
        ASSERT_TRUE(wick::AudioEngine::soundEngine()->functioning());
    }
    void TearDown() override {
        audiotest::drainPool();
        wick::AudioEngine::end();
        HostMainQueue::drain();
        HostAudioDevice::useLoopback(false);
        WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        HostAudioSession::sharedSession()->reset();
        DirectorTestEnv::TearDown();
    }
    static WickAudio::AudioEngine* audio() { return WickAudio::AudioEngine::sharedEngine(); }

    // Renders the next seconds of the mix, feeding the music stream as the
    // recorder does, in blocks of a frame of the world (a sixtieth).
    Mix render(double seconds, bool frames = false) {
        Mix mix;
        const int total = static_cast<int>(seconds * kRate);
        const int block = kRate / 60;
        std::vector<int16_t> out(static_cast<size_t>(block * 2));
        for (int done = 0; done < total; done += block) {
            if (frames) {
                frame(1.0 / 60);
            }
            HostAudioPlayer::serviceAll();
            const int n = std::min(block, total - done);
            if (!HostAudioDevice::render(out.data(), n)) {
                ADD_FAILURE() << "the loopback device did not render";
                return mix;
            }
            for (int i = 0; i < n; ++i) {
                mix.left.push_back(out[static_cast<size_t>(2 * i)] / 32768.0);
                mix.right.push_back(out[static_cast<size_t>(2 * i + 1)] / 32768.0);
            }
        }
        return mix;
    }

    TempDir m_dir;
    std::string m_root;
    WKScene* scene = nullptr;
};

// A click sent to a bus's reverb rings on at once after it ends, and to
// its echo comes back whole after a silence, each far above the floor a dry
// click leaves; with the send taken off, the click is dry again. The first
// send is set before any sound has started the engine, as a program sets
// its buses up at launch.
TEST_F(AudioMix, ReverbAndEchoSendsLeaveATail) {
    wick::AudioEngine::end();
    LogCapture log;
    PlayOptions wet;
    wet.bus = "wet";
    ASSERT_TRUE(audio()->addBus("wet"));
    struct Case {
        const char* name;
        void (WickAudio::AudioEngine::*send)(const char*, float);
        double ringFrom, ringTo;  // seconds from the click: the tail
        bool quietBefore;         // nothing from the click's end to the tail
    };
    const Case cases[] = {{"reverb", &WickAudio::AudioEngine::setBusReverb, 0.04, 0.5, false},
                          {"echo", &WickAudio::AudioEngine::setBusEcho, 0.1, 0.13, true}};
    std::vector<Mix> mixes;
    for (const Case& c : cases) {
        (audio()->*c.send)("wet", 1.0f);
        audio()->play("click.wav", wet);
        mixes.push_back(render(1.0));
        (audio()->*c.send)("wet", 0.0f);
        render(3.0);  // what rang dies away
    }
    audio()->play("click.wav", wet);
    const Mix dry = render(1.0);
    const double floor = std::max(dry.level(0.05, 0.6), 1e-5);
    EXPECT_LT(floor, 1e-4);
    for (size_t i = 0; i < mixes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const double tail = mixes[i].level(cases[i].ringFrom, cases[i].ringTo);
        EXPECT_GT(tail, 100 * floor) << "a tail of " << tail << " over a floor of " << floor;
        if (cases[i].quietBefore) {
            EXPECT_LT(mixes[i].level(0.04, 0.09), 1e-4);
        } else {
            EXPECT_GT(mixes[i].level(0.04, 0.09), 100 * floor);
        }
    }
    EXPECT_EQ(log.count("no effects"), 0u);
}

// A low-pass on a sound or on its bus takes the highs off the sound as it
// plays; a cut-off of NaN or below 0 is named and refused; taken off, the
// highs come back to the sound still playing.
TEST_F(AudioMix, AFilterTakenOffLeavesTheSoundPlaying) {
    struct Case {
        const char* name;
        bool onBus;
    };
    LogCapture log;
    for (const Case& c : {Case{"the sound's", false}, Case{"the bus's", true}}) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.loop = true;
        Sound noise = audio()->play("noise.wav", options);
        ASSERT_TRUE(noise.isPlaying());
        const double dry = render(0.2).highs(0.02);
        if (c.onBus) {
            audio()->setBusFilter("effects", Filter::lowPass(500.0f));
        } else {
            noise.setFilter(Filter::lowPass(500.0f));
        }
        const double filtered = render(0.2).highs(0.02);
        EXPECT_GT(Mix::db(dry, filtered), 20.0);
        // A cut-off of NaN is refused: the low-pass stays.
        if (c.onBus) {
            audio()->setBusFilter("effects", Filter::highPass(-3.0f));
        } else {
            noise.setFilter(Filter::lowPass(NAN));
        }
        EXPECT_NEAR(Mix::db(render(0.2).highs(0.02), filtered), 0.0, 0.5);
        if (c.onBus) {
            audio()->setBusFilter("effects", Filter::none());
        } else {
            noise.setFilter(Filter::none());
        }
        EXPECT_NEAR(Mix::db(dry, render(0.2).highs(0.02)), 0.0, 0.5);
        noise.stop();
    }
    EXPECT_EQ(log.count("a filter cut-off of nan Hz is refused"), 1u);
    EXPECT_EQ(log.count("a filter cut-off of -3 Hz is refused"), 1u);
}

// Pausing a bus silences what plays on it and unpausing goes on with it;
// music that had played to its end stays ended.
TEST_F(AudioMix, AnUnpausedBusGoesOnWithWhatPlayedNotWhatEnded) {
    PlayOptions options;
    options.loop = true;
    Sound tone = audio()->play("tone.wav", options);
    EXPECT_GT(render(0.1).level(), 0.1);
    audio()->setBusPaused("effects", true);
    EXPECT_LT(render(0.1).level(0.02), 1e-4);
    audio()->setBusPaused("effects", false);
    EXPECT_GT(render(0.1).level(), 0.1);
    tone.stop();

    Sound music = audio()->playMusic("music.wav", false);
    ASSERT_TRUE(music.isPlaying());
    EXPECT_GT(render(0.1).level(), 0.05);
    audio()->setBusPaused("music", true);
    EXPECT_LT(render(0.1).level(0.02), 1e-4);
    audio()->setBusPaused("music", false);
    EXPECT_GT(render(0.05).level(), 0.05);  // goes on: not ended yet
    render(0.5);                              // now it ends
    EXPECT_LT(render(0.1).level(), 1e-4);
    audio()->setBusPaused("music", true);
    audio()->setBusPaused("music", false);
    EXPECT_LT(render(0.3).level(), 1e-4);
}

// Volumes in decibels and fades over time, heard in the mix.
TEST_F(AudioMix, DecibelsAndFadesShapeTheLevel) {
    PlayOptions options;
    options.loop = true;
    Sound tone = audio()->play("tone.wav", options);
    const double full = render(0.1).level(0.03);
    tone.setVolumeDb(-12.0f);
    EXPECT_NEAR(Mix::db(render(0.1).level(0.03), full), -12.0, 0.3);
    tone.setVolume(1.0f);
    // Half a second of frames down to nothing, the sound ending there.
    tone.fadeTo(0.0f, 0.5f, true);
    const Mix fade = render(0.6, true);
    EXPECT_NEAR(Mix::db(fade.level(0.2, 0.3), full), 20 * std::log10(0.5), 1.5);
    EXPECT_LT(fade.level(0.55), 1e-4);
    EXPECT_FALSE(tone.isPlaying());
}

// Under a camera, a node is heard where it is in the world whether played
// at its position or followed, from the camera's centre, panned by where it
// shows on the screen; a node beside the camera is heard where it is on the
// screen; and the reference distance and rolloff set the loudness.
TEST_F(AudioMix, UnderACameraSoundIsHeardFromItsCentre) {
    WKCamera2D* camera = WKCamera2D::create();
    scene->addChild(camera);
    camera->setPosition(WKPoint(1000, 500));
    WKNode* ship = WKNode::create();
    camera->addChild(ship);
    WKNode* badge = WKNode::create();  // on the screen, beside the camera
    scene->addChild(badge);
    frame();
    // Right minus left, in dB, of a click heard from a node or a point.
    const auto balance = [this](const std::function<Sound()>& play) {
        play();
        const Mix mix = render(0.05, true);
        render(0.2);
        return Mix::db(Mix::rms(mix.right), Mix::rms(mix.left));
    };
    struct Case {
        const char* name;
        WKPoint ship;  // a world point
        float zoom;
        float pan;  // heard as a sound panned so
    };
    const Case cases[] = {
        {"at the centre", WKPoint(1000, 500), 1.0f, 0.0f},
        {"a quarter of the screen right", WKPoint(1064, 500), 1.0f, 0.5f},
        {"as far, zoomed in twice", WKPoint(1064, 500), 2.0f, 1.0f},
        {"a quarter of the screen left", WKPoint(936, 500), 1.0f, -0.5f},
    };
    const auto panned = [&](float pan) {
        PlayOptions options;
        options.pan = pan;
        return balance([&] { return audio()->play("click.wav", options); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->setZoom(c.zoom);
        ship->setPosition(c.ship);
        frame();
        const double at = balance([&] { return audio()->playAt("click.wav", ship->getPosition()); });
        const double following = balance([&] { return audio()->playFollowing("click.wav", ship); });
        EXPECT_NEAR(at, following, 0.5);
        EXPECT_NEAR(at, panned(c.pan), 0.5);
    }
    // The listener is the world point at the screen's centre, an offset
    // and a turn taken into account.
    camera->setOffset(WKPoint(30, -10));
    camera->setRotation(90);
    const WKPoint centre = camera->screenToWorld(WKPoint(128, 128));
    EXPECT_NEAR(WAMixer::shared()->listener().x, centre.x, 1e-3);
    EXPECT_NEAR(WAMixer::shared()->listener().y, centre.y, 1e-3);
    camera->setOffset(WKPoint(0, 0));
    camera->setRotation(0);
    camera->setZoom(1.0f);
    badge->setPosition(WKPoint(64, 128));  // a quarter of the 256-point screen left
    frame();
    EXPECT_NEAR(balance([&] { return audio()->playFollowing("click.wav", badge); }), panned(-0.5f), 0.5);

    // A sound that stays put is heard from where the camera moves to.
    Sound still = audio()->playAt("tone.wav", WKPoint(1064, 500), PlayOptions());
    const Mix before = render(0.05, true);
    camera->setPosition(WKPoint(1128, 500));
    const Mix after = render(0.05, true);
    EXPECT_GT(Mix::db(Mix::rms(before.right), Mix::rms(before.left)), 3.0);
    EXPECT_LT(Mix::db(Mix::rms(after.right), Mix::rms(after.left)), -3.0);
    still.stop();

    // Straight above the centre (no pan): 10 points of full volume, then
    // 10 / (10 + 2 x 90) of it at 100 points.
    audio()->setDistanceModel(10.0f, 1000.0f, 2.0f);
    audio()->playAt("tone.wav", WKPoint(1128, 500));
    const double near = render(0.1, true).level();
    render(0.5);
    audio()->playAt("tone.wav", WKPoint(1128, 600));
    const double far = render(0.1, true).level();
    EXPECT_NEAR(Mix::db(far, near), 20 * std::log10(10.0 / 190.0), 1.0);
}

// What plays on a bus is scaled at once by the bus's volume (linear or in
// decibels) and the master's, silenced while the bus is muted, and left
// alone by another bus's volume; the music stream on its bus alike.
TEST_F(AudioMix, BusAndMasterVolumesScaleWhatPlays) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void()> set, undo;
        double db;  // from the sound at full; NAN for silence
    };
    auto* engine = audio();
    const Case cases[] = {
        {"a bus at half", "tone.wav", [engine] { engine->setBusVolume("effects", 0.5f); },
         [engine] { engine->setBusVolume("effects", 1.0f); }, 20 * std::log10(0.5)},
        {"a bus 12 dB down", "tone.wav", [engine] { engine->setBusVolumeDb("effects", -12.0f); },
         [engine] { engine->setBusVolume("effects", 1.0f); }, -12.0},
        {"the master at a quarter", "tone.wav", [engine] { engine->setMasterVolume(0.25f); },
         [engine] { engine->setMasterVolume(1.0f); }, 20 * std::log10(0.25)},
        {"a bus muted", "tone.wav", [engine] { engine->setBusMuted("effects", true); },
         [engine] { engine->setBusMuted("effects", false); }, NAN},
        {"another bus turned down", "tone.wav", [engine] { engine->setBusVolume("interface", 0.1f); },
         [engine] { engine->setBusVolume("interface", 1.0f); }, 0.0},
        {"the music bus at half", "music.wav", [engine] { engine->setBusVolume("music", 0.5f); },
         [engine] { engine->setBusVolume("music", 1.0f); }, 20 * std::log10(0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.loop = true;
        const bool music = std::string(c.file) == "music.wav";
        Sound sound = music ? audio()->playMusic(c.file, true) : audio()->play(c.file, options);
        ASSERT_TRUE(sound.isPlaying());
        const double full = render(0.2).level(0.05);
        c.set();
        const double changed = render(0.2).level(0.05);
        if (std::isnan(c.db)) {
            EXPECT_LT(changed, 1e-4);
        } else {
            EXPECT_NEAR(Mix::db(changed, full), c.db, 0.3);
        }
        c.undo();
        EXPECT_NEAR(Mix::db(render(0.2).level(0.05), full), 0.0, 0.3);
        sound.stop();
        render(0.1);
    }
}

// A sound paused by its own call stays paused when its bus is unpaused; one
// resumed while its bus is paused, or started on it, waits for the bus.
TEST_F(AudioMix, APausedSoundAndAPausedBusAreKeptApart) {
    PlayOptions options;
    options.loop = true;
    Sound tone = audio()->play("tone.wav", options);
    tone.pause();
    audio()->setBusPaused("effects", true);
    audio()->setBusPaused("effects", false);
    EXPECT_LT(render(0.1).level(0.02), 1e-4);
    EXPECT_TRUE(tone.isPaused());

    audio()->setBusPaused("effects", true);
    tone.resume();
    EXPECT_LT(render(0.1).level(0.02), 1e-4);
    audio()->play("click.wav");
    EXPECT_LT(render(0.1).level(0.02), 1e-4);
    audio()->setBusPaused("effects", false);
    const Mix after = render(0.1);
    EXPECT_GT(after.level(0.02), 0.1);
    EXPECT_GT(after.level(0.0, 0.02), after.level(0.03, 0.1) * 1.2);  // the click, on top of the tone
    tone.stop();
}

// A low-pass on a sound and one on its bus are heard one after the other:
// together they take off more highs than either alone. A 2.5 kHz cut-off
// is a shelf of a quarter (12 dB) over the highs, which the measure of the
// highs (weighted up 24 dB an octave) shows twice over.
TEST_F(AudioMix, ASoundsFilterAndItsBussAreHeardTogether) {
    PlayOptions options;
    options.loop = true;
    Sound noise = audio()->play("noise.wav", options);
    const double dry = render(0.2).highs(0.02);
    noise.setFilter(Filter::lowPass(2500.0f));
    const double sound = render(0.2).highs(0.02);
    EXPECT_NEAR(Mix::db(dry, sound), 24.0, 2.0);
    audio()->setBusFilter("effects", Filter::lowPass(2500.0f));
    const double both = render(0.2).highs(0.02);
    EXPECT_GT(Mix::db(sound, both), 8.0);
    noise.setFilter(Filter::none());
    EXPECT_NEAR(Mix::db(sound, render(0.2).highs(0.02)), 0.0, 1.0);  // the bus's alone
    noise.stop();
}

// Straight above the listener (no pan), as loud as the distance model
// says: the distance held at the maximum, a rolloff of 0 keeping full
// volume, and the model taken from the view when 0, in world points under
// a zoomed camera.
TEST_F(AudioMix, TheDistanceModelHoldsAtTheMaximumAndUnderAZoom) {
    WKCamera2D* camera = WKCamera2D::create();
    scene->addChild(camera);
    camera->setPosition(WKPoint(128, 128));
    frame();
    struct Case {
        const char* name;
        float reference, maximum, rolloff, zoom;
        float above;  // world points above the camera's centre
        double db;    // from the same sound at the centre
    };
    const Case cases[] = {
        {"held at the maximum", 10, 100, 1, 1, 400, 20 * std::log10(10.0 / 100.0)},
        {"a rolloff of 0", 10, 1000, 0, 1, 300, 0.0},
        {"from the view", 0, 0, 1, 1, 256, 20 * std::log10(128.0 / 256.0)},
        {"from the view, held at twice its width", 0, 0, 1, 1, 2000, 20 * std::log10(128.0 / 512.0)},
        {"from the view zoomed in twice", 0, 0, 1, 2, 128, 20 * std::log10(64.0 / 128.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio()->setDistanceModel(c.reference, c.maximum, c.rolloff);
        camera->setZoom(c.zoom);
        frame();
        audio()->playAt("tone.wav", WKPoint(128, 128));
        const double centre = render(0.1, true).level();
        render(0.5);
        audio()->playAt("tone.wav", WKPoint(128, 128 + c.above));
        const double heard = render(0.1, true).level();
        render(0.5);
        EXPECT_NEAR(Mix::db(heard, centre), c.db, 0.5);
    }
}

// A fade goes from the volume heard now, whatever set it (a volume, a fade
// before); a volume set during a fade ends it there; a long fade takes its
// whole time.
TEST_F(AudioMix, AFadeGoesFromTheVolumeHeardNow) {
    PlayOptions options;
    options.loop = true;
    Sound probe = audio()->play("tone.wav", options);
    const double full = render(0.1).level(0.03);
    probe.stop();
    render(0.1);
    struct Case {
        const char* name;
        float volume;                       // played at
        std::function<void(Sound&)> start;  // the fade (and what comes before)
        double wait;                        // seconds of frames after it
        std::function<void(Sound&)> then;   // a call after the wait
        double heard;                       // the volume heard 0.1 s on
    };
    const Case cases[] = {
        {"up from half", 0.5f, [](Sound& s) { s.fadeTo(1.0f, 0.2f); }, 0.3, nullptr, 1.0},
        {"up from 12 dB down", 1.0f,
         [](Sound& s) {
             s.setVolumeDb(-12.0f);
             s.fadeTo(0.5f, 0.1f);
         },
         0.3, nullptr, 0.5},
        {"on from where the last fade left it", 1.0f,
         [](Sound& s) {
             s.fadeTo(0.5f, 0.0f);
             s.fadeTo(0.25f, 0.5f);
         },
         0.25, nullptr, 0.35},
        {"a volume set mid-fade", 1.0f, [](Sound& s) { s.fadeTo(0.0f, 1.0f); }, 0.2,
         [](Sound& s) { s.setVolume(0.7f); }, 0.7},
        {"a quarter of the way down", 1.0f, [](Sound& s) { s.fadeTo(0.0f, 1.0f); }, 0.2, nullptr, 0.75},
        {"two seconds long", 1.0f, [](Sound& s) { s.fadeTo(0.0f, 2.0f); }, 0.95, nullptr, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.volume = c.volume;
        Sound tone = audio()->play("tone.wav", options);
        render(0.05, true);
        c.start(tone);
        render(c.wait, true);
        if (c.then) {
            c.then(tone);
        }
        EXPECT_NEAR(Mix::db(render(0.1, true).level(0.0, 0.1), full), 20 * std::log10(c.heard), 1.0);
        tone.stop();
        render(0.1);
    }
}

// Written to a file (the launcher's --audio-out) as the frames run, a fade
// moves through the mix on the file's own time: halfway, half the level;
// at its end the sound has ended.
TEST_F(AudioMix, AMixWrittenToAFileFadesOnItsOwnTime) {
    const std::string path = m_dir.file("mix.wav");
    wick::AudioEngine::end();
    WKAudioClock::setOutput(path, 60);
    PlayOptions options;
    options.loop = true;
    Sound tone = audio()->play("tone.wav", options);
    const auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            WKAudioClock::frameBegun();
            frame(1.0 / 60);
        }
    };
    const bool recording = WAMixRecorder::active();
    frames(30);
    tone.fadeTo(0.0f, 0.5f, true);
    frames(42);
    std::string problem;
    const bool written = WKAudioClock::finish(&problem);
    WKAudioClock::setOutput("", 60);
    ASSERT_TRUE(recording);
    ASSERT_TRUE(written) << problem;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    ASSERT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 72 * kRate / 60);
    Mix mix;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        mix.left.push_back(samples[i] / 32768.0);
        mix.right.push_back(samples[i + 1] / 32768.0);
    }
    const double full = mix.level(0.1, 0.45);
    EXPECT_GT(full, 0.1);
    EXPECT_NEAR(Mix::db(mix.level(0.73, 0.77), full), 20 * std::log10(0.5), 1.0);
    EXPECT_LT(mix.level(1.05), 1e-4);
    EXPECT_FALSE(tone.isPlaying());
}

}  // namespace
