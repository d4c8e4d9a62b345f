/*
 * Drives a WALongAudioSource through real-time playback and checks it at two levels: what the
 * source reports and what its current HostAudioPlayer holds. The fixture writes short sound files
 * into a temporary directory and gives the source a counting delegate; the tests then load, play,
 * and poll until a position or a callback count is reached. Positions of moving playback are
 * compared as bounds with some slack, halted ones closely or exactly. The host session is shared
 * by the whole process, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "tests/audio/AudioTestSupport.h"
#include "audio/WALongAudioSource.h"
#include "audio/host/HostAudioPlayer.h"
#include "audio/host/HostAudioSession.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// Counts callbacks over a whole test and never resets, so a second ending shows as finished == 2,
// not as another 1.
struct CountingDelegate : public WALongAudioSourceDelegate {
    void cdAudioSourceDidFinishPlaying(WALongAudioSource* source) override { ++finished; }
    void cdAudioSourceFileDidChange(WALongAudioSource* source) override { ++changed; }
    int finished = 0;
    int changed = 0;
};

class AudioLongSource : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is a process-wide singleton: without the reset, an interruption left by an
        // earlier test would still be in force here.
        HostAudioSession::sharedSession()->reset();
        ASSERT_TRUE(audiotest::writeWav16(m_music, 1, 22050, 22050));        // 1 s
        ASSERT_TRUE(audiotest::writeWav16(m_short, 2, 22050, 2205));         // 0.1 s
        ASSERT_TRUE(audiotest::writeSound(m_mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 8820));
        m_source = new WALongAudioSource();
        m_source->init();
        m_source->setDelegate(&m_delegate);
    }
    void TearDown() override {
        // The source goes first, while m_delegate, whose address it was given, is still alive.
        // Draining the pool and the main queue afterwards lets work left over from the test run
        // before the next one starts.
        WK_SAFE_RELEASE_NULL(m_source);
        audiotest::drainPool();
        HostMainQueue::drain();
        HostAudioSession::sharedSession()->reset();
    }
    // Asks the source afresh on each call, because load() can replace the player or leave none. A
    // pointer kept across a load of another file may be stale.
    HostAudioPlayer* player() { return m_source->audioSourcePlayer(); }
    // Uses the steady clock, so a change of the system time cannot distort a measured playing
    // time.
    double now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Must stay above the path strings: members are initialised in the order declared, and their
    // initialisers call m_dir.file().
    TempDir m_dir;
    std::string m_music = m_dir.file("music.wav");
    std::string m_short = m_dir.file("short.wav");
    std::string m_mp3 = m_dir.file("song.mp3");
    CountingDelegate m_delegate;
    WALongAudioSource* m_source = nullptr;
};

}  // namespace

TEST_F(AudioLongSource, StartsEmpty) {
    EXPECT_EQ(0, m_source->state());
    EXPECT_EQ(nullptr, player());
    EXPECT_FLOAT_EQ(1.0f, m_source->volume());
    EXPECT_EQ(0, m_source->numberOfLoops());
    EXPECT_FALSE(m_source->isPlaying());
    EXPECT_TRUE(m_source->enabled());
    EXPECT_FALSE(m_source->mute());
    m_source->play();  // nothing loaded: nothing happens
    m_source->stop();
    m_source->rewind();
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(AudioLongSource, SettingsGivenBeforeLoadApplyOnLoad) {
    m_source->setVolume(0.3f);
    m_source->setNumberOfLoops(2);
    EXPECT_FLOAT_EQ(0.3f, m_source->volume());
    m_source->load(m_music);
    ASSERT_NE(nullptr, player());
    EXPECT_EQ(1, m_source->state());
    EXPECT_EQ(m_music, m_source->audioSourceFilePath());
    EXPECT_FLOAT_EQ(0.3f, player()->volume());
    EXPECT_EQ(2, player()->numberOfLoops());
    EXPECT_EQ(1, m_delegate.changed);
    EXPECT_NEAR(1.0, player()->duration(), 1e-6);
}

TEST_F(AudioLongSource, StopKeepsThePositionAndRewindGoesBack) {
    m_source->load(m_music);
    m_source->play();
    ASSERT_TRUE(m_source->isPlaying());
    // Stopping just past 0.2 s of a 1 s file leaves about 0.8 s, so the resume below has room to
    // move on without reaching the end.
    ASSERT_TRUE(audiotest::waitFor([&] { return player()->currentTime() > 0.2; }));
    m_source->stop();
    EXPECT_FALSE(m_source->isPlaying());
    double stoppedAt = player()->currentTime();
    EXPECT_GT(stoppedAt, 0.15);
    audiotest::sleepSeconds(0.05);
    // An exact comparison, since a stopped player must not move at all. The pause test allows a
    // millisecond instead.
    EXPECT_DOUBLE_EQ(stoppedAt, player()->currentTime());  // halted
    m_source->resume();
    EXPECT_TRUE(m_source->isPlaying());
    // Resuming must go on from the stop. A restart from 0 would read far below stoppedAt, which is
    // above 0.15; the 0.01 is slack for the position reported.
    EXPECT_GE(player()->currentTime(), stoppedAt - 0.01);
    ASSERT_TRUE(audiotest::waitFor([&] { return player()->currentTime() > stoppedAt + 0.05; }));

    // By now the position is past stoppedAt + 0.05, so reading less than stoppedAt after the
    // resume shows that playback began again from the rewound position.
    m_source->stop();
    m_source->rewind();
    EXPECT_DOUBLE_EQ(0.0, player()->currentTime());
    m_source->resume();
    EXPECT_TRUE(m_source->isPlaying());
    EXPECT_LT(player()->currentTime(), stoppedAt);
}

TEST_F(AudioLongSource, PauseAndResume) {
    m_source->load(m_music);
    m_source->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return player()->currentTime() > 0.1; }));
    m_source->pause();
    // This flag is what tells a pause from other halts: loading the playing file again or
    // disabling the source also ends playback, but leaves paused() false.
    EXPECT_TRUE(m_source->paused());
    EXPECT_FALSE(m_source->isPlaying());
    double pausedAt = player()->currentTime();
    audiotest::sleepSeconds(0.05);
    EXPECT_NEAR(pausedAt, player()->currentTime(), 0.001);
    m_source->resume();
    EXPECT_FALSE(m_source->paused());
    EXPECT_TRUE(m_source->isPlaying());
    ASSERT_TRUE(audiotest::waitFor([&] { return player()->currentTime() > pausedAt + 0.05; }));
}

TEST_F(AudioLongSource, LoadingThePlayingFileHaltsItAtTheStart) {
    m_source->load(m_music);
    HostAudioPlayer* first = player();
    m_source->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return player()->currentTime() > 0.1; }));
    m_source->load(m_music);
    // The same pointer and an unchanged callback count show that loading the current path again
    // reuses the open player. It is still halted and put back to 0.
    EXPECT_EQ(first, player());
    EXPECT_FALSE(m_source->isPlaying());
    EXPECT_FALSE(m_source->paused());
    EXPECT_DOUBLE_EQ(0.0, player()->currentTime());
    EXPECT_EQ(1, m_delegate.changed);
    // Another file replaces the player.
    m_source->load(m_short);
    // Not compared with first, because a new player could be allocated at the address of a freed
    // one. The path and the change count show the replacement.
    EXPECT_NE(nullptr, player());
    EXPECT_EQ(m_short, m_source->audioSourceFilePath());
    EXPECT_EQ(2, m_delegate.changed);
}

TEST_F(AudioLongSource, PlaysOnceThenTellsTheDelegate) {
    m_source->load(m_short);
    double start = now();
    m_source->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return m_delegate.finished == 1; }));
    // A lower bound of half the 0.1 s file: the output may run a little ahead, and a slow machine
    // only makes the time longer.
    EXPECT_GE(now() - start, 0.05);
    EXPECT_FALSE(m_source->isPlaying());
    // The position is back at 0 after the natural end, so the next play() needs no rewind.
    EXPECT_DOUBLE_EQ(0.0, player()->currentTime());
    // Played again, it starts from the beginning and ends again.
    m_source->play();
    EXPECT_TRUE(m_source->isPlaying());
    ASSERT_TRUE(audiotest::waitFor([&] { return m_delegate.finished == 2; }));
}

TEST_F(AudioLongSource, RepeatsTheGivenNumberOfTimes) {
    m_source->load(m_short);
    // The count is the number of repeats after the first pass. Were 2 the total, playback would
    // end near 0.2 s and miss the 0.25 s bound below.
    m_source->setNumberOfLoops(2);
    double start = now();
    m_source->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return m_delegate.finished == 1; }));
    // Three passes of 0.1 s; the output may run a mixing period ahead.
    EXPECT_GE(now() - start, 0.25);
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(AudioLongSource, LoopsWithoutEnd) {
    m_source->load(m_short);
    m_source->setNumberOfLoops(-1);
    m_source->play();
    double start = now();
    // Here the wait is meant to time out: 0.6 s covers six passes of the 0.1 s file, and an ending
    // or a halt would cut it short and fail the test.
    ASSERT_FALSE(audiotest::waitFor([&] { return m_delegate.finished > 0 || !m_source->isPlaying(); }, 0.6));
    EXPECT_GE(now() - start, 0.6);
    EXPECT_TRUE(m_source->isPlaying());
}

TEST_F(AudioLongSource, StreamsCompressedFiles) {
    m_source->load(m_mp3);  // 0.2 s of stereo MP3
    ASSERT_NE(nullptr, player());
    EXPECT_EQ(2, player()->channels());
    EXPECT_EQ(44100, player()->sampleRate());
    m_source->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return m_delegate.finished == 1; }));
}

TEST_F(AudioLongSource, MuteSilencesThePlayerWhateverTheVolume) {
    m_source->load(m_music);
    m_source->setMute(true);
    EXPECT_FLOAT_EQ(0.0f, player()->volume());
    m_source->setVolume(0.7f);
    EXPECT_FLOAT_EQ(0.0f, player()->volume());
    // The source remembers the volume asked for while its player is held at 0. That is how
    // unmuting can bring back 0.7, even on a player created while muted.
    EXPECT_FLOAT_EQ(0.7f, m_source->volume());
    m_source->setMute(false);
    EXPECT_FLOAT_EQ(0.7f, player()->volume());
    // A file loaded while muted stays silent too.
    m_source->setMute(true);
    m_source->load(m_short);
    EXPECT_FLOAT_EQ(0.0f, player()->volume());
    m_source->setMute(false);
    EXPECT_FLOAT_EQ(0.7f, player()->volume());
}

TEST_F(AudioLongSource, DisabledSourceIgnoresPlay) {
    m_source->load(m_music);
    m_source->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return player()->currentTime() > 0.1; }));
    m_source->setEnabled(false);
    // Disabling is a full halt, not a pause: playback ends, the paused flag stays clear and the
    // position returns to 0.
    EXPECT_FALSE(m_source->isPlaying());
    EXPECT_FALSE(m_source->paused());
    EXPECT_DOUBLE_EQ(0.0, player()->currentTime());
    m_source->play();
    EXPECT_FALSE(m_source->isPlaying());
    m_source->setEnabled(true);
    m_source->play();
    EXPECT_TRUE(m_source->isPlaying());
}

TEST_F(AudioLongSource, FilesThatCannotBeOpenedLeaveItSilent) {
    ASSERT_TRUE(audiotest::writeBytes(m_dir.file("junk.mp3"), std::string(3000, 'j')));
    ASSERT_TRUE(audiotest::writeBytes(m_dir.file("empty.wav"), ""));
    // Covers a missing file, bytes that are no sound, an empty file, a directory and an empty
    // path. One source takes them in turn, so a failed load must not spoil the next.
    for (const std::string& path :
         {m_dir.file("missing.mp3"), m_dir.file("junk.mp3"), m_dir.file("empty.wav"), m_dir.path(), std::string()}) {
        SCOPED_TRACE(path);
        m_source->load(path);
        // State 1 follows a failed load as well, so it does not prove that a file is open; a null
        // player is the sign of failure. The calls below must cope with that null.
        EXPECT_EQ(1, m_source->state());
        EXPECT_EQ(nullptr, player());
        m_source->play();
        m_source->setVolume(0.5f);
        m_source->setNumberOfLoops(-1);
        m_source->pause();
        m_source->rewind();
        EXPECT_FALSE(m_source->isPlaying());
    }
    EXPECT_EQ(0, m_delegate.changed);
    EXPECT_EQ(0, m_delegate.finished);
}

TEST_F(AudioLongSource, InterruptionPausesAndTheSourcePlaysOn) {
    m_source->load(m_music);
    m_source->play();
    ASSERT_TRUE(m_source->isPlaying());
    HostAudioSession::sharedSession()->beginInterruption();
    // Checked with no wait, so the session has to tell the source within the beginInterruption()
    // call itself.
    EXPECT_FALSE(m_source->isPlaying());
    HostAudioSession::sharedSession()->endInterruption();
    EXPECT_TRUE(m_source->isPlaying());  // not the background music: always restarts
    // A source that was not playing is left alone.
    m_source->stop();
    HostAudioSession::sharedSession()->beginInterruption();
    HostAudioSession::sharedSession()->endInterruption();
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(AudioLongSource, PlayerClampsWhatItIsGiven) {
    std::string error;
    // The test owns this player and deletes it below. Past this assertion only EXPECT checks
    // follow, so a failed one does not skip the delete.
    HostAudioPlayer* p = HostAudioPlayer::createWithContentsOfFile(m_music, &error);
    ASSERT_NE(nullptr, p) << error;
    p->setVolume(3.0f);
    EXPECT_FLOAT_EQ(1.0f, p->volume());
    p->setVolume(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, p->volume());
    p->setPan(-4.0f);
    EXPECT_FLOAT_EQ(-1.0f, p->pan());
    p->setPan(0.25f);
    EXPECT_FLOAT_EQ(0.25f, p->pan());
    // Positions are held between 0 and the duration: 50.0 becomes 1.0 for this 1 s file, and -2.0
    // becomes 0.
    p->setCurrentTime(50.0);
    EXPECT_DOUBLE_EQ(1.0, p->currentTime());
    p->setCurrentTime(-2.0);
    EXPECT_DOUBLE_EQ(0.0, p->currentTime());
    p->setCurrentTime(0.5);
    EXPECT_TRUE(p->play());
    EXPECT_GE(p->currentTime(), 0.49);
    delete p;
    EXPECT_EQ(nullptr, HostAudioPlayer::createWithContentsOfFile(m_dir.file("none.wav"), &error));
    EXPECT_FALSE(error.empty());
}
