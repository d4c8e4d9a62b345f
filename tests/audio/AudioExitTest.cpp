#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "audio/AudioEngine.h"
#include "audio/WAUtilities.h"
#include "audio/WickAudioEngine.h"
#include "audio/host/HostAudioSession.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

// How a program's exit meets the audio engine, each scenario in a process
// of its own (a death test in the "threadsafe" style: the binary started
// again), since what matters is the order in which the process made its
// statics and registered its exit handlers before the first sound. Each
// must exit with status 0 and print nothing at all on standard error: no
// sanitizer report, no "alc_cleanup: 1 device not closed" from OpenAL.

namespace {

const char kFolderVariable[] = "WICK_AUDIO_EXIT_TEST_FOLDER";

// The scenario's files. The child that runs a scenario starts the test
// over from the top and takes the parent's folder from the environment,
// rather than making one that nothing would remove.
class ScenarioFolder {
public:
    ScenarioFolder() {
        const char* given = std::getenv(kFolderVariable);
        if (given && *given) {
            m_path = given;
            return;
        }
        m_own.reset(new TempDir());
        m_path = m_own->path();
        setenv(kFolderVariable, m_path.c_str(), 1);
    }
    ~ScenarioFolder() {
        if (m_own) {
            unsetenv(kFolderVariable);
        }
    }
    std::string music() const { return m_path + "music.wav"; }
    std::string effect() const { return m_path + "coin.wav"; }
    std::string missing() const { return m_path + "none.wav"; }

private:
    std::unique_ptr<TempDir> m_own;
    std::string m_path;
};

WickAudio::AudioEngine* audio() {
    return WickAudio::AudioEngine::sharedEngine();
}

// What a game's late code may do with sound: both sides of the engine.
void callTheEngine() {
    audio()->stopBackgroundMusic();
    audio()->playEffect(ScenarioFolder().effect().c_str());
    audio()->playBackgroundMusic(ScenarioFolder().music().c_str(), true);
    wick::AudioEngine::sharedEngine()->stopAllEffects();
    wick::AudioEngine::sharedEngine()->setMute(true);
}

// What a music player's threads, the effects loader and the engine's end
// use while the process exits: the main queue a player posts the end of
// its music to, the record of the sounds already said to be unloadable,
// the session the players leave.
void useWhatTheAudioThreadsUse() {
    wick::HostMainQueue::post([] {});
    wick::HostMainQueue::drain();
    wick::WAUtilities::logLoadProblem("", ScenarioFolder().missing(), "said once");
    wick::HostAudioSession::sharedSession()->category();
}

struct CallsTheEngineWhenDestroyed {
    ~CallsTheEngineWhenDestroyed() { callTheEngine(); }
};

enum class Late {
    kHandler,  // an atexit handler registered before the first sound
    kStatic,   // a static made before the first sound, destroyed after its end
    kThreadsStatics,
};

void playThenExit(Late late) {
    // OpenAL's errors are printed, as they are by default.
    setenv("ALSOFT_LOGLEVEL", "1", 1);
    switch (late) {
        case Late::kHandler:
            std::atexit(&callTheEngine);
            break;
        case Late::kStatic: {
            static CallsTheEngineWhenDestroyed s_late;
            (void)s_late;
            break;
        }
        case Late::kThreadsStatics:
            std::atexit(&useWhatTheAudioThreadsUse);
            break;
    }
    const ScenarioFolder folder;
    audio()->playBackgroundMusic(folder.music().c_str(), true);
    audio()->playEffect(folder.effect().c_str());
    // Made after the engine: the loader says so through the record of
    // unloadable sounds, and a player may post to the main queue.
    audio()->preloadEffect(folder.missing().c_str());
    wick::HostMainQueue::post([] {});
    std::exit(audio()->isBackgroundMusicPlaying() ? 0 : 3);
}

}  // namespace

TEST(AudioExit, CodeThatRunsAfterTheEngineEndedItselfFindsItQuietAndStillThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScenarioFolder folder;
    ASSERT_TRUE(audiotest::writeWav16(folder.music(), 2, 22050, 22050 * 4));
    ASSERT_TRUE(audiotest::writeWav16(folder.effect(), 1, 22050, 2205));
    const struct {
        const char* what;
        Late late;
    } cases[] = {
        {"an exit handler registered before the first sound calls the engine", Late::kHandler},
        {"a static made before the first sound calls the engine when destroyed", Late::kStatic},
        {"the audio threads' statics are used after the engine ended", Late::kThreadsStatics},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Status 3: the music did not play, so the scenario proves nothing.
        EXPECT_EXIT(playThenExit(c.late), ::testing::ExitedWithCode(0), "^$");
    }
}
