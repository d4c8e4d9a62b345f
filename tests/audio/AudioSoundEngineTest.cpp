/*
 * Exercises the sound engine against a real OpenAL context, checking what it reports as well as
 * the state of the OpenAL sources themselves. Sample data goes into numbered buffer records; a
 * play picks a source from a group, attaches the record's buffer and returns the source name or
 * one of two failure results. Callers may instead hold a source object, which keeps its source out
 * of the rotation until the last reference goes. Since the pool holds a reference too, tests drain
 * it before they expect a source back. The remaining tests cover muting, disabling, interruption
 * groups, a missing context and a missing device.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "tests/audio/AudioTestSupport.h"
#include "audio/WAAudioInterruptTargetGroup.h"
#include "audio/WASoundEngine.h"
#include "audio/WASoundSource.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKString.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"

using namespace wick;
using audiotest::listenerGain;
using audiotest::sourceFloat;
using audiotest::sourceInt;

namespace {

// Asks OpenAL directly, not the engine. Paused, stopped and initial sources all count as not
// playing.
bool isPlaying(ALuint source) {
    return sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING;
}

// A fresh engine on OpenAL's null output for each test, with two sounds:
// id 0 lasts 5 s (it outlives any test), id 1 lasts 20 ms.
class AudioSoundEngine : public ::testing::Test {
protected:
    void SetUp() override {
        m_engine = new WASoundEngine();
        m_engine->init();
        ASSERT_TRUE(m_engine->functioning());
        ASSERT_TRUE(loadMono16(kLong, 22050 * 5));
        ASSERT_TRUE(loadMono16(kShort, 441));
    }
    // Source objects still held by the pool must go first, while the engine they belong to exists.
    void TearDown() override {
        audiotest::drainPool();
        WK_SAFE_RELEASE_NULL(m_engine);
    }

    // Loads a constant signal of 2 bytes per frame into whatever engine m_engine points to at the
    // time, which matters where a test replaces it. The sound lasts frames / rate seconds, so 441
    // frames at 22050 Hz make 20 ms.
    bool loadMono16(int soundId, int frames, int rate = 22050) {
        std::vector<int16_t> pcm(static_cast<size_t>(frames), 3000);
        return m_engine->loadBufferFromData(soundId, pcm.data(), AL_FORMAT_MONO16,
                                            static_cast<ALsizei>(pcm.size() * 2), rate);
    }
    ALuint play(int soundId, int group = 0) { return m_engine->playSound(soundId, group, 1.0f, 0.0f, 1.0f, false); }

    static constexpr int kLong = 0;
    static constexpr int kShort = 1;
    WASoundEngine* m_engine = nullptr;
};

}  // namespace

TEST_F(AudioSoundEngine, StartsWithOneGroupOfAllSources) {
    EXPECT_EQ(32, m_engine->sourceTotal());
    EXPECT_EQ(1u, m_engine->sourceGroupTotal());
    EXPECT_EQ(64, m_engine->bufferTotal);
    EXPECT_TRUE(m_engine->getGainWorks());
    EXPECT_FLOAT_EQ(1.0f, m_engine->masterGain());
    EXPECT_EQ(m_engine->openALContext(), alcGetCurrentContext());
    // A set drops duplicates, so a size of 32 proves that no source name appears at two indexes.
    std::set<ALuint> names;
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(alIsSource(m_engine->sourceIdAtIndex(i)));
        names.insert(m_engine->sourceIdAtIndex(i));
    }
    EXPECT_EQ(32u, names.size());
}

TEST_F(AudioSoundEngine, BufferTableGrowsInStepsOfSixteen) {
    const struct {
        std::vector<int> ids;  // loaded in order into a fresh engine
        int total;
    } cases[] = {{{64}, 80}, {{64, 80}, 96}, {{96}, 112}, {{100}, 112}, {{63}, 64}};
    // The table starts at 64 records and grows to the next multiple of 16 above the id: 64 gives
    // 80, while 96 and 100 both give 112. Id 63 still fits and leaves it at 64.
    for (const auto& c : cases) {
        WK_SAFE_RELEASE_NULL(m_engine);
        m_engine = new WASoundEngine();
        m_engine->init();
        for (int id : c.ids) {
            ASSERT_TRUE(loadMono16(id, 100));
            EXPECT_TRUE(m_engine->validateBufferId(id));
        }
        EXPECT_EQ(c.total, m_engine->bufferTotal);
        // New records start empty, with a buffer of their own.
        EXPECT_EQ(0, m_engine->bufferState(c.total - 2));
        EXPECT_TRUE(alIsBuffer(m_engine->bufferName(c.total - 2)));
    }
    // Ids that no table can hold are refused without touching it.
    int before = m_engine->bufferTotal;
    EXPECT_FALSE(loadMono16(-1, 100));
    EXPECT_FALSE(loadMono16(1 << 30, 100));
    EXPECT_EQ(before, m_engine->bufferTotal);
}

// Duration is bytes / (channels * bytes per sample * rate). For 16-bit stereo that is 176400 / (2
// * 2 * 44100) = 1 s; 22050 bytes at 22050 Hz last 1 s as 8-bit mono but 0.5 s as 8-bit stereo.
TEST_F(AudioSoundEngine, DurationsSizesAndRates) {
    std::vector<uint8_t> data(176400, 128);
    ASSERT_TRUE(m_engine->loadBufferFromData(5, data.data(), AL_FORMAT_STEREO16, 176400, 44100));
    ASSERT_TRUE(m_engine->loadBufferFromData(6, data.data(), AL_FORMAT_MONO8, 22050, 22050));
    ASSERT_TRUE(m_engine->loadBufferFromData(7, data.data(), AL_FORMAT_STEREO8, 22050, 22050));
    EXPECT_FLOAT_EQ(1.0f, m_engine->bufferDurationInSeconds(5));
    EXPECT_FLOAT_EQ(1.0f, m_engine->bufferDurationInSeconds(6));
    EXPECT_FLOAT_EQ(0.5f, m_engine->bufferDurationInSeconds(7));
    EXPECT_EQ(176400, m_engine->bufferSizeInBytes(5));
    EXPECT_EQ(44100, m_engine->bufferFrequencyInHertz(5));
    // Ids outside the table and the empty record 8 inside it give the same answer, -1, for all
    // three queries.
    for (int invalid : {-1, 8, 64, 1000}) {  // 8: empty record
        EXPECT_FLOAT_EQ(-1.0f, m_engine->bufferDurationInSeconds(invalid)) << invalid;
        EXPECT_EQ(-1, m_engine->bufferSizeInBytes(invalid)) << invalid;
        EXPECT_EQ(-1, m_engine->bufferFrequencyInHertz(invalid)) << invalid;
    }
    // No data marks the record failed; a bad format is an OpenAL error.
    EXPECT_FALSE(m_engine->loadBufferFromData(9, nullptr, AL_FORMAT_MONO16, 100, 22050));
    // bufferState is 0 for an empty record, 1 for a loaded one and 2 for a failed load.
    EXPECT_EQ(2, m_engine->bufferState(9));
    EXPECT_FALSE(m_engine->loadBufferFromData(10, data.data(), 0x1234, 100, 22050));
    EXPECT_EQ(2, m_engine->bufferState(10));
    EXPECT_NE(AL_NO_ERROR, m_engine->lastErrorCode());
    // A failed record is refilled through the unload path.
    EXPECT_TRUE(m_engine->loadBufferFromData(9, data.data(), AL_FORMAT_MONO16, 100, 22050));
    EXPECT_EQ(1, m_engine->bufferState(9));
}

TEST_F(AudioSoundEngine, PlayReachesTheOpenALSource) {
    // The arguments after sound and group are pitch, pan, gain and looping, each given an unusual
    // value so that a swapped or dropped one shows up.
    ALuint source = m_engine->playSound(kLong, 0, 1.5f, -0.5f, 0.3f, true);
    ASSERT_NE(kWAPlayRefused, source);
    ASSERT_NE(kWANoFreeSource, source);
    EXPECT_TRUE(alIsSource(source));
    EXPECT_TRUE(isPlaying(source));
    EXPECT_FLOAT_EQ(1.5f, sourceFloat(source, AL_PITCH));
    EXPECT_FLOAT_EQ(0.3f, sourceFloat(source, AL_GAIN));
    EXPECT_EQ(AL_TRUE, sourceInt(source, AL_LOOPING));
    EXPECT_EQ(static_cast<ALint>(m_engine->bufferName(kLong)), sourceInt(source, AL_BUFFER));
    // Pan is carried by the x coordinate of the source position. The array starts at 9 so that the
    // zeros expected for y and z must come from OpenAL.
    ALfloat position[3] = {9, 9, 9};
    alGetSourcefv(source, AL_POSITION, position);
    EXPECT_FLOAT_EQ(-0.5f, position[0]);
    EXPECT_FLOAT_EQ(0.0f, position[1]);
    EXPECT_FLOAT_EQ(0.0f, position[2]);

    m_engine->pauseSound(source);
    EXPECT_EQ(AL_PAUSED, sourceInt(source, AL_SOURCE_STATE));
    m_engine->resumeSound(source);
    EXPECT_TRUE(isPlaying(source));
    m_engine->stopSound(source);
    EXPECT_EQ(AL_STOPPED, sourceInt(source, AL_SOURCE_STATE));
    // Resuming acts only on a paused source.
    m_engine->resumeSound(source);
    EXPECT_EQ(AL_STOPPED, sourceInt(source, AL_SOURCE_STATE));
    // The failure results and vanished names are harmless.
    m_engine->stopSound(kWAPlayRefused);
    m_engine->pauseSound(kWANoFreeSource);
    m_engine->resumeSound(0);
    EXPECT_EQ(AL_NO_ERROR, alGetError());
}

// Two failure results are told apart: refused means that the sound or the engine cannot play, no
// free source means that the group had nothing to offer. A group index outside the table counts as
// the second.
TEST_F(AudioSoundEngine, RefusedAndSourcelessPlays) {
    EXPECT_EQ(kWAPlayRefused, play(5));      // empty record
    EXPECT_EQ(kWAPlayRefused, play(64));     // outside the table
    EXPECT_EQ(kWAPlayRefused, play(-3));
    EXPECT_EQ(kWANoFreeSource, play(kLong, 1));  // no such group
    EXPECT_EQ(kWANoFreeSource, play(kLong, -1));
    m_engine->setEnabled(false);
    EXPECT_EQ(kWAPlayRefused, play(kLong));
    m_engine->setEnabled(true);
    EXPECT_NE(kWAPlayRefused, play(kLong));
}

// Picks go round the 32 sources in index order, so the 33rd play (i = 32, 32 % 32 = 0) lands on
// source 0 again and cuts its sound. The 5 s sound keeps the other 31 busy throughout.
TEST_F(AudioSoundEngine, PlaysCycleThroughTheSourcesAndCutTheOldest) {
    std::vector<ALuint> names;
    for (int i = 0; i < 33; ++i) {
        names.push_back(play(kLong));
        ASSERT_EQ(m_engine->sourceIdAtIndex(i % 32), names.back()) << i;
    }
    EXPECT_EQ(names[0], names[32]);
    // The 33rd play restarted the first source; all the others still play.
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(isPlaying(names[i])) << i;
    }
    m_engine->stopAllSounds();
    for (int i = 0; i < 32; ++i) {
        EXPECT_FALSE(isPlaying(names[i])) << i;
    }
}

TEST_F(AudioSoundEngine, NonInterruptibleGroupWaitsForAFreeSource) {
    // Group 0 gets sources 0 to 3 and group 1 gets 4 to 31. Three long sounds and a short one fill
    // group 0, so the next play there fails instead of cutting one off.
    const int sizes[] = {4, 28};
    m_engine->defineSourceGroups(sizes, 2);
    m_engine->setSourceGroupNonInterruptible(0, true);
    std::vector<ALuint> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back(play(kLong));
    }
    ALuint shortOne = play(kShort);
    EXPECT_EQ(m_engine->sourceIdAtIndex(3), shortOne);
    EXPECT_EQ(kWANoFreeSource, play(kLong));
    // Group 1 is ordinary and starts at source 4.
    EXPECT_EQ(m_engine->sourceIdAtIndex(4), play(kLong, 1));
    // Once the 20 ms sound has run out, its source is the only idle one in the group and must be
    // the next pick. With it taken again, the group is full once more.
    ASSERT_TRUE(audiotest::waitFor([&] { return !isPlaying(shortOne); }));
    EXPECT_EQ(shortOne, play(kLong));
    EXPECT_EQ(kWANoFreeSource, play(kLong));
    for (ALuint name : names) {
        EXPECT_TRUE(isPlaying(name));
    }
}

// A live source object reserves its source. The 70 plays go round the other 31 sources more than
// twice (2 * 31 = 62), so a pick that ignored the reservation would hit the held one.
TEST_F(AudioSoundEngine, HeldSourcesAreNeverPicked) {
    WASoundSource* held = m_engine->soundSourceForSound(kLong, 0);
    ASSERT_NE(nullptr, held);
    held->retain();
    ALuint heldName = held->sourceId();
    EXPECT_EQ(m_engine->sourceIdAtIndex(0), heldName);
    EXPECT_TRUE(held->play());
    for (int i = 0; i < 70; ++i) {
        ASSERT_NE(heldName, play(kLong)) << i;
    }
    EXPECT_TRUE(held->isPlaying());  // never cut off
    // Both references have to go, the pool's here and the test's below, before the source returns
    // to the rotation. The next 32 plays cover a full round, so it must turn up wherever the
    // rotation stands.
    audiotest::drainPool();
    held->release();
    std::set<ALuint> names;
    for (int i = 0; i < 32; ++i) {
        names.insert(play(kLong));
    }
    EXPECT_TRUE(names.count(heldName));
}

// With every source held by an object, neither a new object nor a plain play can get one, even
// though nothing is sounding.
TEST_F(AudioSoundEngine, RunningOutOfSources) {
    WKArray* holder = new WKArray(32);
    for (int i = 0; i < 32; ++i) {
        WASoundSource* s = m_engine->soundSourceForSound(kShort, 0);
        ASSERT_NE(nullptr, s) << i;
        holder->addObject(s);
    }
    EXPECT_EQ(nullptr, m_engine->soundSourceForSound(kShort, 0));
    EXPECT_EQ(kWANoFreeSource, play(kLong));
    // The array drops its reference and the drain drops the pool's, which frees source 7 alone.
    // The next play therefore has just one candidate.
    holder->removeObjectAtIndex(7);
    audiotest::drainPool();
    EXPECT_EQ(m_engine->sourceIdAtIndex(7), play(kLong));
    holder->release();
    // A source whose buffer cannot be attached is given back at once.
    EXPECT_EQ(nullptr, m_engine->soundSourceForSound(500, 0));
    audiotest::drainPool();
    EXPECT_NE(kWANoFreeSource, play(kLong));
}

TEST_F(AudioSoundEngine, ClosingAGroupStopsItAndRefusesItsPlays) {
    const int sizes[] = {8, 24};
    m_engine->defineSourceGroups(sizes, 2);
    ALuint inGroup1 = play(kLong, 1);
    EXPECT_EQ(m_engine->sourceIdAtIndex(8), inGroup1);
    ALuint inGroup0 = play(kLong, 0);
    // The flag acts as a closed flag: true stops the group's sounds and refuses new plays, and
    // false lets plays in again. The getter reports it the same way, so true here means closed.
    // Group 0 must stay untouched.
    m_engine->setSourceGroupEnabled(1, true);
    EXPECT_TRUE(m_engine->sourceGroupEnabled(1));
    EXPECT_FALSE(isPlaying(inGroup1));
    EXPECT_TRUE(isPlaying(inGroup0));
    EXPECT_EQ(kWAPlayRefused, play(kLong, 1));
    EXPECT_NE(kWAPlayRefused, play(kLong, 0));
    m_engine->setSourceGroupEnabled(1, false);
    EXPECT_NE(kWAPlayRefused, play(kLong, 1));
    // Groups outside the table are ignored.
    m_engine->setSourceGroupEnabled(5, true);
    m_engine->setSourceGroupNonInterruptible(-1, true);
    // Reading a group outside the table gives false, though true was passed for it above.
    EXPECT_FALSE(m_engine->sourceGroupEnabled(5));
}

// An entry that is not a number still takes up a group index, with no sources. The list 8, text,
// 24 therefore makes three groups: group 1 is empty and group 2 starts at source 8.
TEST_F(AudioSoundEngine, DefiningGroupsFromAList) {
    WKArray* list = new WKArray(3);
    list->addObject(WKInteger::create(8));
    list->addObject(WKString::create("not a number"));
    list->addObject(WKInteger::create(24));
    m_engine->defineSourceGroups(list);
    list->release();
    ASSERT_EQ(3u, m_engine->sourceGroupTotal());
    EXPECT_EQ(m_engine->sourceIdAtIndex(0), play(kLong, 0));
    EXPECT_EQ(kWANoFreeSource, play(kLong, 1));
    EXPECT_EQ(m_engine->sourceIdAtIndex(8), play(kLong, 2));
    // Sizes past the sources are cut; negative ones count as none.
    const int tooMany[] = {30, -5, 30};
    // Group 0 takes sources 0 to 29, -5 counts as 0, and only 2 of the 30 wanted by group 2 are
    // left. Its ten plays must go back and forth between sources 30 and 31.
    m_engine->defineSourceGroups(tooMany, 3);
    EXPECT_EQ(kWANoFreeSource, play(kLong, 1));
    std::set<ALuint> group2;
    for (int i = 0; i < 10; ++i) {
        group2.insert(play(kLong, 2));
    }
    EXPECT_EQ((std::set<ALuint>{m_engine->sourceIdAtIndex(30), m_engine->sourceIdAtIndex(31)}), group2);
    // Redefining stops every sound.
    ALuint playing = play(kLong, 0);
    const int one[] = {32};
    m_engine->defineSourceGroups(one, 1);
    EXPECT_FALSE(isPlaying(playing));
}

// Muting sends 0 to the OpenAL listener but keeps the wanted gain aside. A gain set while muted
// (0.6) is only stored, and reaches the listener when the mute ends.
TEST_F(AudioSoundEngine, MasterGainAndMute) {
    m_engine->setMasterGain(0.4f);
    EXPECT_FLOAT_EQ(0.4f, listenerGain());
    m_engine->setMute(true);
    EXPECT_FLOAT_EQ(0.0f, listenerGain());
    EXPECT_FLOAT_EQ(0.4f, m_engine->masterGain());
    m_engine->setMasterGain(0.6f);
    EXPECT_FLOAT_EQ(0.0f, listenerGain());
    m_engine->setMute(true);  // no change: nothing happens
    m_engine->setMute(false);
    EXPECT_FLOAT_EQ(0.6f, listenerGain());
    EXPECT_FLOAT_EQ(0.6f, m_engine->masterGain());
}

// Disabling also stops the sounds that already play, not just later ones. Once the engine is
// enabled again, new plays are accepted.
TEST_F(AudioSoundEngine, DisablingStopsEverything) {
    ALuint a = play(kLong);
    ALuint b = play(kLong);
    m_engine->setEnabled(false);
    EXPECT_FALSE(isPlaying(a));
    EXPECT_FALSE(isPlaying(b));
    EXPECT_EQ(kWAPlayRefused, play(kLong));
    m_engine->setEnabled(true);
    EXPECT_TRUE(isPlaying(play(kLong)));
}

// OpenAL rejects new data for a buffer that is still attached to a source. The engine therefore
// has to stop the sources that use it and detach them, which shows as AL_BUFFER 0, before it loads
// or unloads.
TEST_F(AudioSoundEngine, ReloadingOrUnloadingStopsTheSourcesOfThatBuffer) {
    ALuint a = play(kLong);
    ALuint other = play(kShort);
    ASSERT_TRUE(isPlaying(a));
    ASSERT_TRUE(loadMono16(kLong, 22050));
    EXPECT_FALSE(isPlaying(a));
    EXPECT_EQ(0, sourceInt(a, AL_BUFFER));
    EXPECT_TRUE(m_engine->validateBufferId(kLong));
    // One second instead of the former five proves that the new data took the old one's place.
    EXPECT_FLOAT_EQ(1.0f, m_engine->bufferDurationInSeconds(kLong));

    ALuint b = play(kLong);
    EXPECT_TRUE(m_engine->unloadBuffer(kLong));
    EXPECT_FALSE(isPlaying(b));
    EXPECT_EQ(0, m_engine->bufferState(kLong));
    EXPECT_EQ(kWAPlayRefused, play(kLong));
    EXPECT_FALSE(m_engine->unloadBuffer(-1));
    EXPECT_FALSE(m_engine->unloadBuffer(64));
    (void)other;
}

TEST_F(AudioSoundEngine, HeldSourceControls) {
    // Not retained here: the pool's reference keeps the object alive until TearDown drains it.
    WASoundSource* s = m_engine->soundSourceForSound(kLong, 0);
    ASSERT_NE(nullptr, s);
    ALuint name = s->sourceId();
    EXPECT_FLOAT_EQ(1.0f, s->pitch());
    EXPECT_FLOAT_EQ(0.0f, s->pan());
    EXPECT_FLOAT_EQ(1.0f, s->gain());
    EXPECT_FALSE(s->looping());
    EXPECT_EQ(kLong, s->soundId());
    EXPECT_FLOAT_EQ(5.0f, s->durationInSeconds());

    s->setPitch(0.5f);
    s->setPan(0.75f);
    s->setLooping(true);
    EXPECT_FLOAT_EQ(0.5f, sourceFloat(name, AL_PITCH));
    EXPECT_FLOAT_EQ(0.75f, s->pan());
    EXPECT_TRUE(s->looping());

    // As with the master gain, the wanted gain survives a mute. OpenAL sees 0 while gain() already
    // reports 0.8, which is applied on unmuting.
    s->setGain(0.5f);
    s->setMute(true);
    EXPECT_FLOAT_EQ(0.0f, sourceFloat(name, AL_GAIN));
    s->setGain(0.8f);
    EXPECT_FLOAT_EQ(0.0f, sourceFloat(name, AL_GAIN));
    EXPECT_FLOAT_EQ(0.8f, s->gain());
    s->setMute(false);
    EXPECT_FLOAT_EQ(0.8f, sourceFloat(name, AL_GAIN));

    EXPECT_TRUE(s->play());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->pause());
    EXPECT_EQ(AL_PAUSED, sourceInt(name, AL_SOURCE_STATE));
    // Rewinding leaves the source in the initial state, unlike stop, and a later play starts from
    // the beginning.
    EXPECT_TRUE(s->rewind());
    EXPECT_EQ(AL_INITIAL, sourceInt(name, AL_SOURCE_STATE));
    EXPECT_TRUE(s->play());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->play());
    s->setEnabled(true);
    EXPECT_TRUE(s->play());
    EXPECT_TRUE(s->stop());

    // OpenAL takes a new buffer only on an initial or stopped source, which the stop above has
    // brought about. An id that fails leaves the current one in place, so soundId still answers
    // kShort.
    EXPECT_TRUE(s->setSoundId(kShort));
    EXPECT_EQ(static_cast<ALint>(m_engine->bufferName(kShort)), sourceInt(name, AL_BUFFER));
    EXPECT_FALSE(s->setSoundId(64));   // outside the table
    EXPECT_FALSE(s->setSoundId(-1));
    EXPECT_EQ(kShort, s->soundId());
}

// The three gains differ so that unmuting must restore each target's own value, not one shared by
// the group. An object that cannot be a target is dropped, which leaves the count at 2.
TEST_F(AudioSoundEngine, InterruptTargetGroupSwitchesEveryTarget) {
    WASoundSource* a = m_engine->soundSourceForSound(kLong, 0);
    WASoundSource* b = m_engine->soundSourceForSound(kLong, 0);
    WASoundSource* c = m_engine->soundSourceForSound(kLong, 0);
    ASSERT_TRUE(a && b && c);
    a->setGain(0.5f);
    b->setGain(0.25f);
    c->setGain(0.75f);
    WAAudioInterruptTargetGroup* group = new WAAudioInterruptTargetGroup();
    group->init();
    group->addAudioInterruptTarget(a);
    group->addAudioInterruptTarget(b);
    group->addAudioInterruptTarget(WKInteger::create(3));  // not a target
    EXPECT_EQ(2u, group->targetCount());
    group->setMute(true);
    EXPECT_TRUE(a->mute() && b->mute());
    EXPECT_FLOAT_EQ(0.0f, sourceFloat(a->sourceId(), AL_GAIN));
    // A target that joins late takes over the group's current state, so c is muted on being added.
    group->addAudioInterruptTarget(c);
    EXPECT_TRUE(c->mute());
    EXPECT_FLOAT_EQ(0.0f, sourceFloat(c->sourceId(), AL_GAIN));
    group->setMute(false);
    EXPECT_FLOAT_EQ(0.5f, sourceFloat(a->sourceId(), AL_GAIN));
    EXPECT_FLOAT_EQ(0.25f, sourceFloat(b->sourceId(), AL_GAIN));
    EXPECT_FLOAT_EQ(0.75f, sourceFloat(c->sourceId(), AL_GAIN));

    EXPECT_TRUE(c->play());
    group->setEnabled(false);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FALSE(c->enabled());
    // Once removed, c no longer follows the group: it keeps the disabled state it had when it
    // left, while a is enabled again.
    group->removeAudioInterruptTarget(c);
    group->setEnabled(true);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(a->enabled());
    group->release();
}

// With no current context a play fails with the no-free-source result and posts one notification
// that carries no object. Making the engine's context current again is enough to recover.
TEST_F(AudioSoundEngine, PlayWithoutAContextAnnouncesIt) {
    int announced = 0;
    HostNotificationCenter::defaultCenter()->addObserver(
        this, kWAN_BadAlContext, [&](const std::string&, void* object) {
            EXPECT_EQ(nullptr, object);
            ++announced;
        });
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(kWANoFreeSource, play(kLong));
    EXPECT_EQ(1, announced);
    alcMakeContextCurrent(m_engine->openALContext());
    EXPECT_TRUE(isPlaying(play(kLong)));
    EXPECT_EQ(1, announced);
    // The observer captures the local counter by reference, so it must be removed before the test
    // returns or a later notification would write to a dead variable.
    HostNotificationCenter::defaultCenter()->removeObserver(this);
}

// After the drain the test holds the last reference, so the object outlives the engine. Its
// engine() must then read null, and the calls that need an engine must fail instead of following a
// stale pointer.
TEST_F(AudioSoundEngine, HeldSourceOutlivingItsEngineFailsHarmlessly) {
    WASoundSource* s = m_engine->soundSourceForSound(kLong, 0);
    ASSERT_NE(nullptr, s);
    s->retain();
    audiotest::drainPool();
    WK_SAFE_RELEASE_NULL(m_engine);
    EXPECT_EQ(nullptr, s->engine());
    EXPECT_FALSE(s->setSoundId(0));
    EXPECT_FLOAT_EQ(-1.0f, s->durationInSeconds());
    s->setGain(0.5f);
    EXPECT_FALSE(s->play());
    s->release();
}

// A second engine makes its own context current; destroying either one
// tears down its own context, never the other's.
TEST_F(AudioSoundEngine, EachEngineDestroysItsOwnContext) {
    ALCcontext* first = m_engine->openALContext();
    WASoundEngine* second = new WASoundEngine();
    second->init();
    ASSERT_TRUE(second->functioning());
    EXPECT_EQ(second->openALContext(), alcGetCurrentContext());
    // Making the first context current again sets up the risky case: the second engine is
    // destroyed while a context that is not its own is current, and must leave that one in place.
    alcMakeContextCurrent(first);
    second->release();
    EXPECT_EQ(first, alcGetCurrentContext());
    EXPECT_TRUE(isPlaying(play(kLong)));
}

// Without an audio device the engine still builds, refuses every play and
// fails every load, and its stop, pause and resume do nothing.
TEST(AudioSoundEngineWithoutDevice, NotFunctioning) {
    // The threadsafe style runs the test binary afresh for the child process, so OpenAL starts
    // there under the driver setting made below and not in a state left by earlier tests. The
    // setting also stays out of the parent process. The child folds its checks into the exit code,
    // with 0 for success.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            WASoundEngine* engine = new WASoundEngine();
            engine->init();
            std::vector<int16_t> pcm(100, 0);
            bool ok = !engine->functioning() && engine->sourceTotal() == 0 &&
                      !engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, 200, 22050) &&
                      !engine->validateBufferId(0) && engine->playSound(0, 0, 1, 0, 1, false) == kWAPlayRefused &&
                      engine->soundSourceForSound(0, 0) == nullptr && !engine->loadBuffer(0, "/nowhere.wav");
            engine->stopSound(1);
            engine->pauseSound(1);
            engine->resumeSound(1);
            engine->stopAllSounds();
            engine->setEnabled(false);
            engine->release();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
