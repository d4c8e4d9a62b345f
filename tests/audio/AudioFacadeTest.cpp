#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "audio/AudioEngine.h"
#include "tests/audio/AudioTestSupport.h"
#include "audio/WAAudioManager.h"
#include "audio/WABufferManager.h"
#include "audio/WALongAudioSource.h"
#include "audio/WASoundEngine.h"
#include "audio/WASoundSource.h"
#include "audio/WickAudioEngine.h"
#include "engine/files/WKFileUtils.h"
#include "audio/host/HostAudioSession.h"
#include "engine/platform/host/files/HostPaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;
using audiotest::listenerGain;
using audiotest::sourceFloat;
using audiotest::sourceInt;

namespace {

// The game's view: files under a resource folder, named relative to it.
class AudioFacade : public ::testing::Test {
protected:
    void SetUp() override {
        wick::AudioEngine::end();
        HostAudioSession::sharedSession()->reset();
        m_root = m_dir.file("res/");
        HostPaths::makeDirectories(m_root + "sfx/");
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        WKFileUtils::purgeFileUtils();
        ASSERT_TRUE(audiotest::writeWav16(m_root + "sfx/jump.wav", 1, 22050, 22050 * 5));
        ASSERT_TRUE(audiotest::writeWav16(m_root + "sfx/coin.wav", 1, 22050, 2205));
        ASSERT_TRUE(audiotest::writeWav16(m_root + "music.wav", 2, 22050, 22050));
        WAAudioManager::configure(2);
    }
    void TearDown() override {
        audiotest::drainPool();
        wick::AudioEngine::end();
        HostMainQueue::drain();
        WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        HostAudioSession::sharedSession()->reset();
    }
    static WickAudio::AudioEngine* audio() { return WickAudio::AudioEngine::sharedEngine(); }
    static bool refused(unsigned int id) { return id == kWAPlayRefused || id == kWANoFreeSource; }
    // The sound id the buffer manager gave a resource, or -1.
    int soundIdOf(const std::string& name) {
        return wick::AudioEngine::bufferManager()->bufferForFile(m_root + name, false);
    }

    TempDir m_dir;
    std::string m_root;
};

}  // namespace

TEST_F(AudioFacade, TypeHash) {
    EXPECT_EQ(2802142922L, audio()->getClassTypeInfo());
    EXPECT_EQ(2802142922L, audio()->getClassTypeInfo());
    EXPECT_EQ(0xA7054ECAu, WickAudio::getHashCodeOfTypeName("N9WickAudio11AudioEngineE"));
    EXPECT_EQ(0u, WickAudio::getHashCodeOfTypeName(""));
    EXPECT_EQ(audio(), WickAudio::AudioEngine::sharedEngine());
}

TEST_F(AudioFacade, EffectsPlayCentredAtFullGainOnTheirSource) {
    unsigned int id = audio()->playEffect("sfx/jump.wav");
    ASSERT_FALSE(refused(id));
    EXPECT_EQ(AL_PLAYING, sourceInt(id, AL_SOURCE_STATE));
    EXPECT_FLOAT_EQ(1.0f, sourceFloat(id, AL_PITCH));
    EXPECT_FLOAT_EQ(1.0f, sourceFloat(id, AL_GAIN));
    EXPECT_EQ(AL_FALSE, sourceInt(id, AL_LOOPING));
    ALfloat position[3] = {9, 9, 9};
    alGetSourcefv(id, AL_POSITION, position);
    EXPECT_FLOAT_EQ(0.0f, position[0]);
    EXPECT_EQ(static_cast<ALint>(wick::AudioEngine::soundEngine()->bufferName(soundIdOf("sfx/jump.wav"))),
              sourceInt(id, AL_BUFFER));

    unsigned int looped = audio()->playEffect("sfx/jump.wav", true);
    EXPECT_EQ(AL_TRUE, sourceInt(looped, AL_LOOPING));
    unsigned int unlooped = audio()->playEffect("sfx/jump.wav", false);
    EXPECT_EQ(AL_FALSE, sourceInt(unlooped, AL_LOOPING));

    audio()->stopEffect(id);
    EXPECT_EQ(AL_STOPPED, sourceInt(id, AL_SOURCE_STATE));
    audio()->stopAllEffects();
    EXPECT_EQ(AL_STOPPED, sourceInt(looped, AL_SOURCE_STATE));
    // Stopping a failure result or a name that never was is harmless.
    audio()->stopEffect(kWAPlayRefused);
    audio()->stopEffect(kWANoFreeSource);
    EXPECT_EQ(AL_NO_ERROR, alGetError());
}

TEST_F(AudioFacade, VolumesAreClamped) {
    const struct {
        float given;
        float applied;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.35f, 0.35f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        audio()->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(c.applied, listenerGain());
        EXPECT_FLOAT_EQ(c.applied, wick::AudioEngine::sharedEngine()->effectsVolume());
        audio()->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(c.applied, wick::AudioEngine::sharedEngine()->backgroundMusicVolume());
    }
    // The effects volume is the listener's gain: sources keep their own.
    audio()->setEffectsVolume(0.5f);
    unsigned int id = audio()->playEffect("sfx/coin.wav");
    EXPECT_FLOAT_EQ(1.0f, sourceFloat(id, AL_GAIN));
    EXPECT_FLOAT_EQ(0.5f, listenerGain());
    // The music volume reaches the player once music is loaded.
    audio()->setBackgroundMusicVolume(0.25f);
    audio()->preloadBackgroundMusic("music.wav");
    EXPECT_FLOAT_EQ(0.25f, wick::AudioEngine::audioManager()->backgroundMusic()->audioSourcePlayer()->volume());
}

TEST_F(AudioFacade, MissingEffectIsRefusedAndTriedAgainLater) {
    EXPECT_EQ(267312043u, audio()->playEffect("sfx/later.wav"));
    EXPECT_EQ(kWAPlayRefused, audio()->playEffect(nullptr));
    EXPECT_EQ(kWAPlayRefused, audio()->playEffect(""));
    audio()->preloadEffect("sfx/nothing.wav");
    audio()->unloadEffect("sfx/nothing.wav");
    ASSERT_TRUE(audiotest::writeWav16(m_root + "sfx/later.wav", 1, 22050, 2205));
    EXPECT_FALSE(refused(audio()->playEffect("sfx/later.wav")));
}

namespace {

// Makes a folder the working folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path) : m_saved(getcwd(nullptr, 0)) {
        m_entered = chdir(path.c_str()) == 0;
    }
    ~WorkingFolder() {
        if (m_saved && chdir(m_saved) != 0) {
            ADD_FAILURE() << "the working folder cannot be restored";
        }
        free(m_saved);
    }
    bool entered() const { return m_entered; }

private:
    char* m_saved;
    bool m_entered = false;
};

}  // namespace

// A sound that cannot be loaded, effect or music, is said in one log line
// naming the file and the system's or the decoder's reason, however often
// it is asked for again; an effect cut short is loaded with the whole
// frames that are there, and says so. What the calls answer is as before.
// A folder or a FIFO in the resource folder is named for what it is, a
// sound missing from it by the name asked for and the path looked at, and
// a sound of that name in the working folder is not played in its place.
TEST_F(AudioFacade, ASoundThatCannotBeLoadedIsSaidOnceWithItsReason) {
    const std::string coin = audiotest::readBytes(m_root + "sfx/coin.wav");
    ASSERT_TRUE(audiotest::writeBytes(m_root + "sfx/cut.wav", coin.substr(0, coin.size() - 2000)));
    ASSERT_TRUE(audiotest::writeBytes(m_root + "sfx/junk.wav", std::string(4000, 'x')));
    ASSERT_TRUE(audiotest::writeBytes(m_root + "junk.ogg", std::string(4000, 'x')));
    ASSERT_TRUE(audiotest::writeSound(m_root + "sfx/three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 8000, 800));
    ASSERT_EQ(0, mkfifo((m_root + "sfx/pipe.wav").c_str(), 0600));
    ASSERT_EQ(0, mkdir((m_root + "folder.wav").c_str(), 0700));
    const std::string work = m_dir.file("work/");
    HostPaths::makeDirectories(work + "sfx/");
    ASSERT_TRUE(audiotest::writeWav16(work + "sfx/pipe.wav", 1, 22050, 2205));
    ASSERT_TRUE(audiotest::writeWav16(work + "folder.wav", 2, 22050, 22050));
    ASSERT_TRUE(audiotest::writeWav16(work + "sfx/gone.wav", 1, 22050, 2205));
    WorkingFolder inWork(work);
    ASSERT_TRUE(inWork.entered());
    const std::string missing = std::strerror(ENOENT);
    const struct {
        const char* name;
        bool music;
        bool plays;
        std::string says;
    } cases[] = {
        {"sfx/gone.wav", false, false, "\"sfx/gone.wav\", looked for at \"" + m_root + "sfx/gone.wav\": " + missing},
        {"sfx/junk.wav", false, false, "\"" + m_root + "sfx/junk.wav\": the decoder refuses it: "},
        {"sfx/three.wav", false, false, "\"" + m_root + "sfx/three.wav\": it has 3 channels; a sound has one or two"},
        {"sfx/cut.wav", false, true,
         "\"" + m_root + "sfx/cut.wav\": it is cut short; only the 1205 whole frames that are there are loaded"},
        {"gone.mp3", true, false, "\"gone.mp3\", looked for at \"" + m_root + "gone.mp3\": " + missing},
        {"junk.ogg", true, false, "\"" + m_root + "junk.ogg\": the decoder refuses it: "},
        {"sfx/pipe.wav", false, false,
         "\"sfx/pipe.wav\", looked for at \"" + m_root + "sfx/pipe.wav\": it is a FIFO, not a regular file"},
        {"folder.wav", true, false,
         "\"folder.wav\", looked for at \"" + m_root + "folder.wav\": it is a folder, not a regular file"},
    };
    LogCapture log;
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.music) {
                audio()->playBackgroundMusic(c.name, true);
                EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
            } else {
                audio()->preloadEffect(c.name);
                EXPECT_EQ(soundIdOf(c.name) != -1, c.plays);
            }
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log.count("Wick: cannot load the sound " + c.says), 1u);
    }
    EXPECT_EQ(log.lines().size(), 8u);
}

TEST_F(AudioFacade, PreloadDecodesOnceAndUnloadFreesTheId) {
    audio()->preloadEffect("sfx/coin.wav");
    audio()->preloadEffect("sfx/jump.wav");
    EXPECT_EQ(0, soundIdOf("sfx/coin.wav"));
    EXPECT_EQ(1, soundIdOf("sfx/jump.wav"));
    // With the file gone, playing it still works: it is not decoded again.
    ASSERT_EQ(0, std::remove((m_root + "sfx/coin.wav").c_str()));
    EXPECT_FALSE(refused(audio()->playEffect("sfx/coin.wav")));

    audio()->unloadEffect("sfx/coin.wav");
    EXPECT_EQ(-1, soundIdOf("sfx/coin.wav"));
    EXPECT_FALSE(wick::AudioEngine::soundEngine()->validateBufferId(0));
    EXPECT_EQ(kWAPlayRefused, audio()->playEffect("sfx/coin.wav"));  // decoded again: fails now
    ASSERT_TRUE(audiotest::writeWav16(m_root + "sfx/coin.wav", 1, 22050, 2205));
    EXPECT_FALSE(refused(audio()->playEffect("sfx/coin.wav")));
    EXPECT_EQ(0, soundIdOf("sfx/coin.wav"));  // the freed id again
}

TEST_F(AudioFacade, EffectIdsNameSourcesNotSounds) {
    std::vector<unsigned int> ids;
    for (int i = 0; i < 33; ++i) {
        ids.push_back(audio()->playEffect("sfx/jump.wav"));
        ASSERT_FALSE(refused(ids.back()));
    }
    EXPECT_EQ(ids[0], ids[32]);
    audio()->stopEffect(ids[0]);  // stops the 33rd effect, now on that source
    EXPECT_EQ(AL_STOPPED, sourceInt(ids[32], AL_SOURCE_STATE));
    EXPECT_EQ(AL_PLAYING, sourceInt(ids[1], AL_SOURCE_STATE));
}

TEST_F(AudioFacade, BackgroundMusic) {
    audio()->playBackgroundMusic("music.wav", true);
    WAAudioManager* manager = wick::AudioEngine::audioManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(m_root + "music.wav", manager->backgroundMusic()->audioSourceFilePath());
    EXPECT_EQ(-1, manager->backgroundMusic()->numberOfLoops());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->playBackgroundMusic("music.wav", false);
    EXPECT_EQ(0, manager->backgroundMusic()->numberOfLoops());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // A stopped music does not resume: only paused music does.
    audio()->resumeBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioFacade, EngineSideSwitchesAndHeldSources) {
    wick::AudioEngine* engine = wick::AudioEngine::sharedEngine();
    WAAudioManager* manager = wick::AudioEngine::audioManager();
    EXPECT_EQ(manager->soundEngine(), wick::AudioEngine::soundEngine());
    engine->setMute(true);
    EXPECT_TRUE(manager->mute());
    EXPECT_TRUE(manager->soundEngine()->mute());
    engine->setMute(false);
    engine->setEnabled(false);
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(kWAPlayRefused, engine->playEffect(m_root + "sfx/coin.wav", false));
    engine->setEnabled(true);

    unsigned int id = engine->playEffect(m_root + "sfx/jump.wav", false, 1.25f, -1.0f, 0.5f);
    EXPECT_FLOAT_EQ(1.25f, sourceFloat(id, AL_PITCH));
    EXPECT_FLOAT_EQ(0.5f, sourceFloat(id, AL_GAIN));
    engine->pauseEffect(id);
    EXPECT_EQ(AL_PAUSED, sourceInt(id, AL_SOURCE_STATE));
    engine->resumeEffect(id);
    EXPECT_EQ(AL_PLAYING, sourceInt(id, AL_SOURCE_STATE));
    engine->pauseAllEffects();
    EXPECT_EQ(AL_PAUSED, sourceInt(id, AL_SOURCE_STATE));
    engine->resumeAllEffects();
    EXPECT_EQ(AL_PLAYING, sourceInt(id, AL_SOURCE_STATE));

    WASoundSource* held = engine->soundSourceForFile(m_root + "sfx/coin.wav");
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(soundIdOf("sfx/coin.wav"), held->soundId());
    EXPECT_EQ(nullptr, engine->soundSourceForFile(m_root + "sfx/none.wav"));
    EXPECT_TRUE(engine->willPlayBackgroundMusic());
}

// After the engine side ends, the next facade call builds it again.
TEST_F(AudioFacade, EndingTheEngineSideStartsOverCleanly) {
    audio()->preloadEffect("sfx/coin.wav");
    WASoundEngine* first = wick::AudioEngine::soundEngine();
    ASSERT_NE(nullptr, first);
    wick::AudioEngine::end();
    EXPECT_EQ(nullptr, wick::AudioEngine::soundEngine());
    EXPECT_EQ(nullptr, wick::AudioEngine::bufferManager());
    EXPECT_FALSE(refused(audio()->playEffect("sfx/coin.wav")));
    EXPECT_EQ(0, soundIdOf("sfx/coin.wav"));
}

// A program that plays sound and returns from main without ending the
// audio engine: the engine closes its device on the way out, so OpenAL has
// nothing to complain of when it is unloaded ("alc_cleanup: 1 device not
// closed", an error line every user would see).
TEST_F(AudioFacade, AProgramThatNeverEndsTheEngineExitsQuietly) {
    const std::string errPath = m_dir.file("stderr.txt");
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // OpenAL's default level: its errors are printed.
        setenv("ALSOFT_LOGLEVEL", "1", 1);
        if (!freopen(errPath.c_str(), "w", stderr)) {
            _exit(126);
        }
        audio()->playBackgroundMusic("music.wav", true);
        const bool played = !refused(audio()->playEffect("sfx/jump.wav"));
        std::exit(played && audio()->isBackgroundMusicPlaying() ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status)) << "3: nothing played";
    const std::string err = audiotest::readBytes(errPath);
    EXPECT_EQ(std::string::npos, err.find("not closed")) << err;
    EXPECT_EQ(std::string::npos, err.find("(EE)")) << err;
}

namespace {

// The engine's one source now playing (0 when none or several are).
ALuint onlyPlayingSource() {
    WASoundEngine* engine = wick::AudioEngine::soundEngine();
    ALuint found = 0;
    for (int i = 0; engine && i < engine->sourceTotal(); ++i) {
        if (sourceInt(engine->sourceIdAtIndex(i), AL_SOURCE_STATE) == AL_PLAYING) {
            if (found) {
                return 0;
            }
            found = engine->sourceIdAtIndex(i);
        }
    }
    return found;
}

}  // namespace

// A handle sets its own sound through its bus and the master; values out of
// their ranges are held and named once; once its sound has ended, nothing it
// does reaches the next sound on the same source.
TEST_F(AudioFacade, ASoundIsAValueOnItsBusAndOutlivesItsSoundHarmlessly) {
    LogCapture log;
    WickAudio::Sound jump = audio()->play("sfx/jump.wav");
    ASSERT_TRUE(jump.isPlaying());
    const ALuint source = onlyPlayingSource();
    ASSERT_NE(source, 0u);
    const struct {
        const char* bus;
        float busVolume;
        bool muted;
        float master;
        float expected;
    } cases[] = {{"effects", 0.5f, false, 1.0f, 0.5f}, {"effects", 0.5f, true, 1.0f, 0.0f},
                 {"effects", 1.0f, false, 0.25f, 0.25f}, {"music", 0.1f, false, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        audio()->setBusVolume(c.bus, c.busVolume);
        audio()->setBusMuted(c.bus, c.muted);
        audio()->setMasterVolume(c.master);
        EXPECT_NEAR(sourceFloat(source, AL_GAIN), c.expected, 1e-5f) << c.bus << " " << c.busVolume;
        audio()->setBusVolume(c.bus, 1.0f);
        audio()->setBusMuted(c.bus, false);
        audio()->setMasterVolume(1.0f);
    }
    jump.setPan(5.0f);
    jump.setPan(-7.0f);
    ALfloat place[3] = {0, 0, 0};
    alGetSourcefv(source, AL_POSITION, place);
    EXPECT_FLOAT_EQ(place[0], -1.0f);  // hard left, held
    audio()->setBackgroundMusicVolume(2.0f);
    audio()->setBackgroundMusicVolume(3.0f);
    EXPECT_EQ(log.count("a pan 5 is outside -1..1: taken as 1"), 1u);
    EXPECT_EQ(log.count("a pan"), 1u);
    // Said at the first in the process (another test of this program may
    // have been first): never a second time.
    EXPECT_LE(log.count("a music volume"), 1u);
    EXPECT_NEAR(wick::AudioEngine::sharedEngine()->backgroundMusicVolume(), 1.0f, 1e-6f);

    jump.stop();
    EXPECT_FALSE(jump.isPlaying());
    // Plays until one lands on the stopped sound's source.
    WickAudio::Sound next;
    for (int i = 0; i < 64 && onlyPlayingSource() != source; ++i) {
        audio()->stopAllEffects();
        next = audio()->play("sfx/jump.wav");
    }
    ASSERT_EQ(onlyPlayingSource(), source);
    jump.setVolume(0.0f);
    jump.stop();
    EXPECT_TRUE(next.isPlaying());
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 1.0f);
    EXPECT_FALSE(jump.isPlaying());
    EXPECT_FALSE(WickAudio::Sound().isPlaying());
}
