/*
 * Exercises the WAAudioManager singleton together with its sound engine, its two channels and the
 * host audio session. A test picks a mode, creates the manager, then feeds it session
 * interruptions or application notifications and checks music, category, activation and the
 * current OpenAL context. The mode counts only at creation, so a manager must be ended before
 * another mode can be tried. Waits between activation attempts go to a recording sleeper, where
 * they can be counted. State that outlives end() is tested in child processes.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/audio/AudioTestSupport.h"
#include "audio/WAAudioManager.h"
#include "audio/WALongAudioSource.h"
#include "audio/WASoundEngine.h"
#include "audio/host/HostAudioSession.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/host/time/HostSleeper.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// Derives from WKObject so that its method can be cast to the manager's callback type; it is
// reference counted and is let go with release(), not delete.
class CompletionListener : public WKObject {
public:
    void musicEnded() { ++calls; }
    int calls = 0;
};

class AudioManager : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends a manager left by an earlier test; otherwise configure() would change nothing and
        // the test would run in the old mode.
        WAAudioManager::end();
        session()->reset();
        // Stands in for real sleeping, so that the retry tests can count the waits and add up
        // their seconds.
        HostSleeper::setCurrent(&m_sleeper);
        ASSERT_TRUE(audiotest::writeWav16(m_music, 1, 22050, 22050));  // 1 s
        ASSERT_TRUE(audiotest::writeWav16(m_other, 1, 22050, 22050));
        ASSERT_TRUE(audiotest::writeWav16(m_short, 1, 22050, 2205));   // 0.1 s
    }
    void TearDown() override {
        // Goes first, because a test's observer may capture a local counter by reference, and that
        // counter is gone once the test body returns. Nothing posted during the rest of the
        // teardown may reach it.
        HostNotificationCenter::defaultCenter()->removeObserver(this);
        WAAudioManager::end();
        audiotest::drainPool();
        HostMainQueue::drain();
        // The sleeper is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        HostSleeper::setCurrent(nullptr);
        session()->reset();
    }
    static HostAudioSession* session() { return HostAudioSession::sharedSession(); }
    // Works as intended only when no manager exists: with one alive, the existing manager comes
    // back with its old mode. Tests that loop over modes therefore call end() after each round.
    WAAudioManager* manager(int mode) {
        WAAudioManager::configure(mode);
        return WAAudioManager::sharedManager();
    }
    void post(const char* name) { HostNotificationCenter::defaultCenter()->postNotification(name); }

    RecordingSleeper m_sleeper;
    TempDir m_dir;
    std::string m_music = m_dir.file("music.wav");
    std::string m_other = m_dir.file("other.wav");
    std::string m_short = m_dir.file("short.wav");
};

}  // namespace

TEST_F(AudioManager, ModesChooseCategoryAndMusic) {
    // Modes 2 and 7 depend on other audio: silence gives SoloAmbient with music, other audio gives
    // Ambient without. Mode 1 takes the music even over other audio, and -1 gives the same result
    // as mode 0.
    const struct {
        int mode;
        bool otherAudio;
        const char* category;
        bool music;
    } cases[] = {
        {0, false, AVAudioSessionCategoryAmbient, false},
        {1, true, AVAudioSessionCategorySoloAmbient, true},
        {2, false, AVAudioSessionCategorySoloAmbient, true},
        {2, true, AVAudioSessionCategoryAmbient, false},
        {3, true, AVAudioSessionCategoryPlayback, true},
        {4, false, AVAudioSessionCategoryPlayAndRecord, true},
        {7, false, AVAudioSessionCategorySoloAmbient, true},
        {7, true, AVAudioSessionCategoryAmbient, false},
        {-1, true, AVAudioSessionCategoryAmbient, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " other audio " << c.otherAudio);
        // Has to be set before the manager is created, because the category and the music
        // permission are checked straight after creation and must already reflect it.
        session()->setOtherAudioPlaying(c.otherAudio);
        WAAudioManager* m = manager(c.mode);
        EXPECT_EQ(c.mode, m->mode());
        EXPECT_EQ(c.category, m->audioSessionCategory());
        EXPECT_EQ(c.category, session()->category());
        EXPECT_EQ(c.music, m->willPlayBackgroundMusic());
        EXPECT_FALSE(session()->isActive());  // creation does not activate
        // Music loads either way but plays only when the mode allows it.
        m->playBackgroundMusic(m_music, true);
        EXPECT_NE(nullptr, m->backgroundMusic()->audioSourcePlayer());
        // The true passed as the loop argument arrives as -1, endless looping; the false used in a
        // later test arrives as 0.
        EXPECT_EQ(-1, m->backgroundMusic()->numberOfLoops());
        EXPECT_EQ(c.music, m->isBackgroundMusicPlaying());
        // Without this the next row would get this row's manager and its mode.
        WAAudioManager::end();
    }
}

TEST_F(AudioManager, CreationIsAnnouncedOnceAndConfigureLaterChangesNothing) {
    int announced = 0;
    // Added before the manager exists, since the announcement is posted during creation and a
    // later observer would miss it.
    HostNotificationCenter::defaultCenter()->addObserver(this, kWAN_AudioManagerInitialised,
                                                        [&](const std::string&, void*) { ++announced; });
    WAAudioManager* m = manager(3);
    EXPECT_EQ(1, announced);
    EXPECT_EQ(WAAudioManager::kStateInitialised, WAAudioManager::sharedManagerState());
    WAAudioManager::configure(0);
    EXPECT_EQ(m, WAAudioManager::sharedManager());
    EXPECT_EQ(1, announced);
    EXPECT_EQ(3, m->mode());
    EXPECT_EQ(AVAudioSessionCategoryPlayback, session()->category());
    EXPECT_TRUE(m->soundEngine()->functioning());
    // Channel 0 is the background music itself and channel 1 an ordinary source. Channel numbers
    // outside these, such as 2 or -1, yield null rather than a source.
    EXPECT_EQ(m->backgroundMusic(), m->audioSourceForChannel(0));
    EXPECT_TRUE(m->backgroundMusic()->backgroundMusic());
    EXPECT_FALSE(m->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(nullptr, m->audioSourceForChannel(2));
    EXPECT_EQ(nullptr, m->audioSourceLoad(m_music, -1));
    EXPECT_EQ(m->audioSourceForChannel(1), m->audioSourceLoad(m_music, 1));
    EXPECT_EQ(session()->delegate(), m);
    // Ending it lets go of the session.
    WAAudioManager::end();
    // The session must not keep a pointer to the manager that has just been ended, or the next
    // interruption would be sent to it.
    EXPECT_EQ(nullptr, session()->delegate());
    // The state does not fall back when the manager ends, so a process that has once created one
    // cannot show the uninitialised state again. The fresh-process tests below exist for that
    // reason.
    EXPECT_EQ(WAAudioManager::kStateInitialised, WAAudioManager::sharedManagerState());
}

TEST_F(AudioManager, MuteAndEnableReachEngineAndChannels) {
    WAAudioManager* m = manager(1);
    m->setMute(true);
    EXPECT_TRUE(m->soundEngine()->mute());
    EXPECT_TRUE(m->audioSourceForChannel(0)->mute());
    EXPECT_TRUE(m->audioSourceForChannel(1)->mute());
    m->playBackgroundMusic(m_music, true);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->setMute(false);
    EXPECT_FALSE(m->soundEngine()->mute());
    m->playBackgroundMusic(m_music, true);
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    // The pause comes before the mute on purpose: a resume refused while muted must leave the
    // music paused, so that the same call works once the mute is off.
    m->pauseBackgroundMusic();
    m->setMute(true);
    m->resumeBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->setMute(false);
    m->resumeBackgroundMusic();
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    // Resume acts only on paused music.
    m->stopBackgroundMusic();
    m->resumeBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());

    m->setEnabled(false);
    EXPECT_FALSE(m->soundEngine()->enabled());
    EXPECT_FALSE(m->audioSourceForChannel(0)->enabled());
    EXPECT_FALSE(m->audioSourceForChannel(1)->enabled());
    m->playBackgroundMusic(m_music, true);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->setEnabled(true);
    EXPECT_TRUE(m->audioSourceForChannel(1)->enabled());
}

TEST_F(AudioManager, PlayingTheSameMusicRestartsItAndAnotherReplacesIt) {
    WAAudioManager* m = manager(1);
    m->preloadBackgroundMusic(m_music);
    // This raw pointer is good only until another file is loaded, so it is not used after m_other
    // replaces the music.
    HostAudioPlayer* player = m->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->playBackgroundMusic(m_music, false);
    EXPECT_EQ(player, m->backgroundMusic()->audioSourcePlayer());  // opened once
    EXPECT_EQ(0, m->backgroundMusic()->numberOfLoops());
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    ASSERT_TRUE(audiotest::waitFor([&] { return player->currentTime() > 0.2; }));
    m->playBackgroundMusic(m_music, true);
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    // The wait above took the position beyond 0.2, so a reading under 0.15 can only mean a
    // restart, although the player is the same one.
    EXPECT_LT(player->currentTime(), 0.15);
    m->rewindBackgroundMusic();
    EXPECT_LT(player->currentTime(), 0.05);
    m->playBackgroundMusic(m_other, true);
    EXPECT_EQ(m_other, m->backgroundMusic()->audioSourceFilePath());
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
}

TEST_F(AudioManager, TellsTheListenerWhenTheMusicEnds) {
    WAAudioManager* m = manager(1);
    CompletionListener* listener = new CompletionListener();
    // The cast turns a pointer to a CompletionListener member into the manager's callback type,
    // which C++ does not do implicitly from derived to base.
    m->setBackgroundMusicCompletionListener(listener,
                                            static_cast<SEL_WAMusicCompletion>(&CompletionListener::musicEnded));
    m->playBackgroundMusic(m_short, false);
    ASSERT_TRUE(audiotest::waitFor([&] { return listener->calls == 1; }));
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // Gives up the reference from new, and only after the last read of calls.
    listener->release();
}

TEST_F(AudioManager, InterruptionClearsTheContextAndItsEndRestoresIt) {
    WAAudioManager* m = manager(1);
    ALCcontext* context = m->soundEngine()->openALContext();
    // Activated first, so that finding the session inactive below is the work of the interruption
    // and not merely its starting state.
    ASSERT_TRUE(m->audioSessionSetActive(true));
    session()->beginInterruption();
    EXPECT_TRUE(m->interrupted());
    EXPECT_FALSE(session()->isActive());
    EXPECT_EQ(nullptr, alcGetCurrentContext());
    session()->beginInterruption();  // already interrupted: nothing more

    session()->failNextActivations(3);
    // The activation at the top of the test was an attempt too, so the retries are measured as a
    // difference.
    int attemptsBefore = session()->activationAttempts();
    session()->endInterruption();
    EXPECT_FALSE(m->interrupted());
    // Three refusals and one success make 4 attempts, with a wait after each refusal: 3 waits
    // adding up to 1.5 s, or 0.5 s each.
    EXPECT_EQ(4, session()->activationAttempts() - attemptsBefore);
    EXPECT_EQ(3, m_sleeper.calls());
    EXPECT_DOUBLE_EQ(1.5, m_sleeper.totalSeconds());
    EXPECT_TRUE(session()->isActive());
    EXPECT_TRUE(m->audioSessionActive());
    EXPECT_EQ(context, alcGetCurrentContext());
}

TEST_F(AudioManager, ActivationThatNeverSucceedsStillRestoresTheContext) {
    WAAudioManager* m = manager(1);
    session()->beginInterruption();
    // More refusals than the manager will sit through: it gives up after 10 waits of 0.5 s, 5.0 s
    // in all. The context must come back regardless, though the session stays inactive.
    session()->failNextActivations(100);
    session()->endInterruption();
    EXPECT_EQ(10, m_sleeper.calls());
    EXPECT_DOUBLE_EQ(5.0, m_sleeper.totalSeconds());
    EXPECT_FALSE(m->audioSessionActive());
    EXPECT_EQ(m->soundEngine()->openALContext(), alcGetCurrentContext());
}

// An interruption whose end never arrives: the first effect fails for lack
// of a context, the engine says so, and the manager recovers.
TEST_F(AudioManager, LostContextIsRecoveredOnTheNextPlay) {
    WAAudioManager* m = manager(1);
    WASoundEngine* engine = m->soundEngine();
    std::vector<int16_t> pcm(22050, 1000);
    ASSERT_TRUE(engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, 44100, 22050));
    session()->beginInterruption();
    ASSERT_EQ(nullptr, alcGetCurrentContext());
    // This play is lost, but the recovery happens inside the call: straight after it the manager
    // is no longer interrupted and the context is current, with no endInterruption(). The caller
    // has to play again.
    EXPECT_EQ(kWANoFreeSource, engine->playSound(0, 0, 1, 0, 1, false));
    EXPECT_FALSE(m->interrupted());
    EXPECT_EQ(engine->openALContext(), alcGetCurrentContext());
    ALuint source = engine->playSound(0, 0, 1, 0, 1, false);
    // Failure has two distinct return values, so both must be ruled out before the result counts
    // as a source.
    EXPECT_NE(kWANoFreeSource, source);
    EXPECT_NE(kWAPlayRefused, source);
}

TEST_F(AudioManager, BackgroundMusicComesBackAfterAnInterruptionOnlyWhenAllowed) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        WAAudioManager* m = manager(mode);
        // Loads and plays on the source directly, because playBackgroundMusic() would not start
        // anything in mode 0. The music thus runs in both modes, and only the restart after the
        // interruption differs.
        m->backgroundMusic()->load(m_music);
        m->backgroundMusic()->play();
        ASSERT_TRUE(m->isBackgroundMusicPlaying());
        session()->beginInterruption();
        EXPECT_FALSE(m->isBackgroundMusicPlaying());
        session()->endInterruption();
        EXPECT_EQ(mode == 1, m->isBackgroundMusicPlaying());
        WAAudioManager::end();
    }
}

TEST_F(AudioManager, ResignBehaviours) {
    // Behaviour 0 plays on while away, 1 falls silent and comes back on return, 2 falls silent and
    // stays so.
    const struct {
        int behaviour;
        bool playingWhileAway;
        bool playingOnReturn;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        WAAudioManager* m = manager(1);
        m->setResignBehavior(c.behaviour, true);
        m->setResignBehavior(c.behaviour, true);  // observes once
        EXPECT_TRUE(m->isObservingAppEvents());
        EXPECT_EQ(1u, HostNotificationCenter::defaultCenter()->observerCount(
                          "UIApplicationWillResignActiveNotification"));
        m->playBackgroundMusic(m_music, true);
        post("UIApplicationWillResignActiveNotification");
        EXPECT_TRUE(m->resigned());
        // The category drops to Ambient whatever the behaviour, even while the music plays on, and
        // the mode's own category returns on activation.
        EXPECT_EQ(AVAudioSessionCategoryAmbient, session()->category());
        EXPECT_EQ(c.playingWhileAway, m->isBackgroundMusicPlaying());
        post("UIApplicationDidBecomeActiveNotification");
        EXPECT_FALSE(m->resigned());
        EXPECT_EQ(AVAudioSessionCategorySoloAmbient, session()->category());
        EXPECT_EQ(c.playingOnReturn, m->isBackgroundMusicPlaying());
        EXPECT_FALSE(m->backgroundMusic()->systemPaused());
        post("UIApplicationWillTerminateNotification");
        EXPECT_FALSE(m->isBackgroundMusicPlaying());
        WAAudioManager::end();
        // The observers must go with the manager, or a later notification would be delivered to an
        // object that has been ended.
        EXPECT_EQ(0u, HostNotificationCenter::defaultCenter()->observerCount(
                          "UIApplicationWillResignActiveNotification"));
    }
    // Without autoHandle nothing is observed; becoming active without having
    // resigned does nothing.
    WAAudioManager* m = manager(1);
    m->setResignBehavior(1, false);
    EXPECT_FALSE(m->isObservingAppEvents());
    EXPECT_EQ(1, m->resignBehavior());
    m->playBackgroundMusic(m_music, true);
    m->stopBackgroundMusic();
    // Called directly, as no notification is observed here. Behaviour 1 brings music back on
    // return, so this checks that it needs a resignation first and does not revive music that was
    // stopped.
    m->applicationDidBecomeActive();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

TEST_F(AudioManager, SessionQueries) {
    WAAudioManager* m = manager(1);
    EXPECT_FALSE(m->isDeviceMuted());
    // An empty route and a null one both count as a muted device, so the query must handle null as
    // well as an empty string.
    session()->setAudioRoute("");
    EXPECT_TRUE(m->isDeviceMuted());
    session()->setAudioRoute(nullptr);
    EXPECT_TRUE(m->isDeviceMuted());
    EXPECT_FALSE(m->isOtherAudioPlaying());
    session()->setOtherAudioPlaying(true);
    EXPECT_TRUE(m->isOtherAudioPlaying());
    // A refused request leaves the state as it was.
    session()->failNextCategoryChanges(1);
    EXPECT_FALSE(m->audioSessionSetCategory(AVAudioSessionCategoryPlayback));
    EXPECT_EQ(AVAudioSessionCategorySoloAmbient, session()->category());
    // A single refusal is enough to make the call fail, so a direct request is tried once, unlike
    // the end of an interruption with its repeated attempts.
    session()->failNextActivations(1);
    EXPECT_FALSE(m->audioSessionSetActive(true));
    EXPECT_FALSE(m->audioSessionActive());
    EXPECT_TRUE(m->audioSessionSetActive(true));
    EXPECT_TRUE(m->audioSessionActive());
}

// Class state that only a fresh process has: these run in a child process
// of their own.
TEST(AudioManagerFreshProcess, FirstCallUsesModeTwo) {
    // The threadsafe style runs the test program anew for the child, so its static state starts
    // fresh. A plain fork would inherit whatever managers earlier tests had created.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks made in the child do not reach the parent, so they are gathered into ok and passed
    // back as the exit code, 0 for success.
    EXPECT_EXIT(
        {
            HostAudioSession::sharedSession()->setOtherAudioPlaying(true);
            bool ok = WAAudioManager::sharedManagerState() == WAAudioManager::kStateUninitialised;
            WAAudioManager* m = WAAudioManager::sharedManager();
            ok = ok && m->mode() == 2 && !m->willPlayBackgroundMusic() &&
                 HostAudioSession::sharedSession()->category() == AVAudioSessionCategoryAmbient;
            WAAudioManager::end();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Starts the manager on another thread. The state read just after the start may be 1 or already 2,
// as that thread may have finished by then, so both are accepted. Later starts must change neither
// the mode nor the manager.
TEST(AudioManagerFreshProcess, AsynchronousStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<int> announced{0};
            std::thread::id announcer;
            HostNotificationCenter::defaultCenter()->addObserver(
                &announced, kWAN_AudioManagerInitialised, [&](const std::string&, void*) {
                    // Stored before the atomic counter goes up: a thread that sees the count at 1
                    // can then read the id without a race. The other order would lose that
                    // guarantee.
                    announcer = std::this_thread::get_id();
                    ++announced;
                });
            WAAudioManager::initAsynchronously(3);
            int stateAfterStart = WAAudioManager::sharedManagerState();
            WAAudioManager::initAsynchronously(0);  // ignored: already starting
            bool ok = (stateAfterStart == 1 || stateAfterStart == 2) &&
                      audiotest::waitFor([&] { return announced.load() == 1; });
            ok = ok && WAAudioManager::sharedManagerState() == 2 && announcer != std::this_thread::get_id();
            WAAudioManager* m = WAAudioManager::sharedManager();
            ok = ok && m->mode() == 3 && announced.load() == 1;
            WAAudioManager::initAsynchronously(1);  // ignored: started
            ok = ok && WAAudioManager::sharedManager() == m;
            HostNotificationCenter::defaultCenter()->removeObserver(&announced);
            WAAudioManager::end();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
