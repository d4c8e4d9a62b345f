#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/WASoundEngine.h"
#include "audio/host/HostAudioDevice.h"
#include "audio/host/HostAudioPlayer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

int s_deviceOpens = 0;
int s_deviceCloses = 0;

}  // namespace

// Count the devices opened and closed in this process, and pass the calls on.
extern "C" ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar* name) {
    typedef ALCdevice*(ALC_APIENTRY * Open)(const ALCchar*);
    static Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "alcOpenDevice"));
    ALCdevice* device = real(name);
    s_deviceOpens += device ? 1 : 0;
    return device;
}

extern "C" ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice* device) {
    typedef ALCboolean(ALC_APIENTRY * Close)(ALCdevice*);
    static Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "alcCloseDevice"));
    const ALCboolean closed = real(device);
    s_deviceCloses += closed ? 1 : 0;
    return closed;
}

// The effects engine and a music player open one output device between
// them, each with a context of its own; the device stays open while either
// lives, whichever goes first, and closes with the last.
TEST(AudioSharedDevice, EngineAndMusicPlayerOpenOneDeviceClosedByTheLastToGo) {
    TempDir dir;
    const std::string music = dir.file("music.wav");
    ASSERT_TRUE(audiotest::writeWav16(music, 2, 22050, 22050));
    for (bool engineGoesFirst : {true, false}) {
        SCOPED_TRACE(engineGoesFirst ? "the engine goes first" : "the player goes first");
        // Another user in this process may already hold the device.
        const int opensExpected = HostAudioDevice::holdCount() == 0 ? 1 : 0;
        const int opens = s_deviceOpens;
        const int closes = s_deviceCloses;

        WASoundEngine* engine = new WASoundEngine();
        engine->init();
        ASSERT_TRUE(engine->functioning());
        std::string error;
        HostAudioPlayer* player = HostAudioPlayer::createWithContentsOfFile(music, &error);
        ASSERT_NE(nullptr, player) << error;
        EXPECT_EQ(s_deviceOpens - opens, opensExpected);
        ALCdevice* device = alcGetContextsDevice(engine->openALContext());
        ASSERT_NE(nullptr, device);
        ALCdevice* shared = HostAudioDevice::acquire();
        EXPECT_EQ(shared, device);
        HostAudioDevice::release(shared);

        // Silencing the effects (the engine's listener) leaves the music be.
        engine->setMasterGain(0.0f);
        EXPECT_FLOAT_EQ(0.0f, audiotest::listenerGain());
        ASSERT_TRUE(player->play());
        const double start = player->currentTime();
        EXPECT_TRUE(audiotest::waitFor([&] { return player->currentTime() > start + 0.05; }));

        if (engineGoesFirst) {
            audiotest::drainPool();
            engine->release();
            EXPECT_EQ(s_deviceCloses, closes);
            EXPECT_TRUE(player->isPlaying());
            const double now = player->currentTime();
            EXPECT_TRUE(audiotest::waitFor([&] { return player->currentTime() > now + 0.05; }));
            delete player;
        } else {
            delete player;
            EXPECT_EQ(s_deviceCloses, closes);
            std::vector<int16_t> pcm(22050, 3000);
            ASSERT_TRUE(engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16,
                                                   static_cast<ALsizei>(pcm.size() * 2), 22050));
            const ALuint source = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
            EXPECT_EQ(AL_PLAYING, audiotest::sourceInt(source, AL_SOURCE_STATE));
            audiotest::drainPool();
            engine->release();
        }
        EXPECT_EQ(s_deviceCloses - closes, opensExpected);
    }
}
