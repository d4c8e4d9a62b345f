/*
 * Checks how a ramp value travels from an interpolator, through a property modifier, into a sound
 * source, the sound engine or a long audio source. A modifier holds a target and an interpolator:
 * modify(t) passes the interpolated value at t to the target's setter and, if asked to, stops the
 * target once t reaches 1. The first tests need no audio output, as they use plain numbers, a
 * modifier that records its calls and an integer object as target. The later ones drive real audio
 * objects and read gain, pan, pitch and play state back.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <vector>

#include "tests/audio/AudioTestSupport.h"
#include "audio/WAFloatInterpolator.h"
#include "audio/WALongAudioSource.h"
#include "audio/WALongAudioSourceFader.h"
#include "audio/WAPropertyModifier.h"
#include "audio/WASoundEngine.h"
#include "audio/WASoundEngineFader.h"
#include "audio/WASoundSource.h"
#include "audio/WASoundSourceFader.h"
#include "audio/WASoundSourcePanner.h"
#include "audio/WASoundSourcePitchBender.h"
#include "engine/base/WKInteger.h"
#include "tests/support/TempDir.h"

using namespace wick;

// SCurve matches 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625, and the falling ramp
// mirrors it as 0.84375. A rising Exponential matches 2^(10(t-1)) - 0.001, so t = 0.5 gives
// 0.03125 - 0.001 = 0.03025, while a falling one matches 2^(-10t) and gives 0.03125. Type 5 has no
// curve: it holds the start value until t reaches 1, then jumps to the end.
TEST(AudioInterpolator, RampShapes) {
    const struct {
        int type;
        float start, end, t, expected;
    } cases[] = {
        {kIT_Linear, 0, 1, 0.25f, 0.25f},
        {kIT_Linear, 0, 1, -0.5f, -0.5f},  // not clamped below 0
        {kIT_Linear, 0, 1, 1.7f, 1.0f},
        {kIT_Linear, 2, -2, 0.75f, -1.0f},
        {kIT_SCurve, 0, 1, 0.25f, 0.15625f},
        {kIT_SCurve, 0, 1, 0.5f, 0.5f},
        {kIT_SCurve, 1, 0, 0.25f, 0.84375f},
        {kIT_Exponential, 0, 1, 0.0f, 0.0f},
        {kIT_Exponential, 0, 1, 0.5f, 0.03025f},
        {kIT_Exponential, 0, 1, 1.0f, 1.0f},
        {kIT_Exponential, 1, 0, 0.5f, 0.03125f},
        {kIT_Exponential, 1, 0, 0.0f, 1.0f},
        {kIT_Exponential, 0.5f, 0.5f, 0.3f, 0.5f},  // flat counts as falling
        {5, 0, 1, 0.3f, 0.0f},
        {5, 0, 1, -1.0f, 0.0f},
        {5, 0, 1, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        WAFloatInterpolator i;
        i.init(c.type, c.start, c.end);
        EXPECT_NEAR(c.expected, i.interpolate(c.t), 1e-6)
            << "type " << c.type << " " << c.start << "->" << c.end << " at " << c.t;
    }
    // The rising formula alone stops at 0.999 of the way when t = 1, so the end value has to be
    // returned as it stands for this exact comparison to hold.
    WAFloatInterpolator exact;
    exact.init(kIT_Exponential, 0.1f, 0.7f);
    EXPECT_EQ(0.7f, exact.interpolate(1.0f));  // exactly the end, no rounding
}

namespace {

// A modifier that records what it is asked to do.
class RecordingModifier : public WAPropertyModifier {
public:
    void _setTargetProperty(float value) override { values.push_back(value); }
    void _stopTarget() override { ++stops; }
    std::vector<float> values;
    int stops = 0;
};

}  // namespace

// Retain counts show the ownership: new gives the target a count of 1 and init adds the modifier's
// own reference, which makes 2. The first run reaches t = 1 without a stop because the stop flag
// is off after init.
TEST(AudioPropertyModifier, ModifyFollowsTheRampAndStopsAtTheEnd) {
    WKInteger* target = new WKInteger(1);
    RecordingModifier* m = new RecordingModifier();
    m->init(target, kIT_Linear, 0.0f, 1.0f);
    EXPECT_EQ(2u, target->retainCount());
    EXPECT_FALSE(m->stopTargetWhenComplete());
    m->modify(0.5f);
    m->modify(1.0f);
    EXPECT_EQ((std::vector<float>{0.5f, 1.0f}), m->values);
    EXPECT_EQ(0, m->stops);

    // Both setters must reach the interpolator without another init. The ramp then runs from 0.1
    // to 0.2, so t = 0.5 gives 0.15.
    m->setEndValue(0.2f);
    EXPECT_FLOAT_EQ(0.2f, m->endValue());
    EXPECT_FLOAT_EQ(0.2f, m->interpolator()->end());
    m->setStartValue(0.1f);
    m->setStopTargetWhenComplete(true);
    m->values.clear();
    m->modify(0.5f);
    m->modify(1.0f);
    m->modify(3.0f);  // each call past the end sets and stops again
    EXPECT_NEAR(0.15f, m->values[0], 1e-6);
    EXPECT_FLOAT_EQ(0.2f, m->values[1]);
    EXPECT_FLOAT_EQ(0.2f, m->values[2]);
    EXPECT_EQ(2, m->stops);

    m->setInterpolationType(kIT_SCurve);
    EXPECT_EQ(kIT_SCurve, m->interpolationType());
    EXPECT_EQ(kIT_SCurve, m->interpolator()->interpolationType());

    // Re-initialising swaps the target and the ramp.
    WKInteger* other = new WKInteger(2);
    // The second init has to give back the reference on the old target, or its count would stay at
    // 2. It also clears the stop flag set above.
    m->init(other, kIT_Linear, 1.0f, 0.0f);
    EXPECT_EQ(1u, target->retainCount());
    EXPECT_FALSE(m->stopTargetWhenComplete());
    m->release();
    EXPECT_EQ(1u, other->retainCount());
    other->release();
    target->release();
}

// The base class accepts a WKObject of any kind but has no property to write, so modify has no
// effect and its getter answers 0.
TEST(AudioPropertyModifier, BaseAndMismatchedTargetsDoNothing) {
    WKInteger* target = new WKInteger(1);
    WAPropertyModifier base;
    base.init(target, kIT_Linear, 0.0f, 1.0f);
    base.modify(0.5f);
    EXPECT_FLOAT_EQ(0.0f, base._getTargetProperty());
    EXPECT_EQ(typeid(WKObject), base._allowableType());

    // The type check happens when the property is used, not in init. With an integer as target,
    // setting, stopping and reading must all fall through, even with the stop flag on.
    WASoundSourceFader fader;
    fader.init(target, kIT_Linear, 0.0f, 1.0f);  // accepted, but not its kind
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, fader._getTargetProperty());
    EXPECT_EQ(typeid(WASoundSource), fader._allowableType());
    EXPECT_EQ(typeid(WASoundSource), WASoundSourcePanner()._allowableType());
    EXPECT_EQ(typeid(WASoundSource), WASoundSourcePitchBender()._allowableType());
    EXPECT_EQ(typeid(WASoundEngine), WASoundEngineFader()._allowableType());
    EXPECT_EQ(typeid(WALongAudioSource), WALongAudioSourceFader()._allowableType());
    // Drops only the test's own reference; base and fader give theirs back when they leave scope
    // just after.
    target->release();
}

namespace {

// Provides an engine with sound 0 loaded and one source object bound to it. The sound lasts 3 s
// (66150 frames at 22050 Hz), so a source found silent in a test was stopped and did not simply
// run out.
class AudioModifierTargets : public ::testing::Test {
protected:
    void SetUp() override {
        m_engine = new WASoundEngine();
        m_engine->init();
        ASSERT_TRUE(m_engine->functioning());
        std::vector<int16_t> pcm(22050 * 3, 2000);
        ASSERT_TRUE(m_engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16,
                                                 static_cast<ALsizei>(pcm.size() * 2), 22050));
        m_source = m_engine->soundSourceForSound(0, 0);
        ASSERT_NE(nullptr, m_source);
        // The returned object is not owned by the caller, so the fixture takes a reference to keep
        // it beyond a pool drain.
        m_source->retain();
    }
    void TearDown() override {
        // The fixture's reference and the pool's both go before the engine does, so the source
        // object is given back while its engine still exists.
        WK_SAFE_RELEASE_NULL(m_source);
        audiotest::drainPool();
        WK_SAFE_RELEASE_NULL(m_engine);
    }
    WASoundEngine* m_engine = nullptr;
    WASoundSource* m_source = nullptr;
};

}  // namespace

// At t = 0.25 the three ramps give 1 - 0.25 = 0.75, -1 + 0.5 = -0.5 and 1 + 0.25 = 1.25. Each is
// read from the source and through the modifier's getter, which must agree.
TEST_F(AudioModifierTargets, SoundSourceProperties) {
    WASoundSourceFader fader;
    fader.init(m_source, kIT_Linear, 1.0f, 0.0f);
    WASoundSourcePanner panner;
    panner.init(m_source, kIT_Linear, -1.0f, 1.0f);
    WASoundSourcePitchBender bender;
    bender.init(m_source, kIT_Linear, 1.0f, 2.0f);
    fader.modify(0.25f);
    panner.modify(0.25f);
    bender.modify(0.25f);
    EXPECT_FLOAT_EQ(0.75f, m_source->gain());
    EXPECT_FLOAT_EQ(-0.5f, m_source->pan());
    EXPECT_FLOAT_EQ(1.25f, m_source->pitch());
    EXPECT_FLOAT_EQ(0.75f, fader._getTargetProperty());
    EXPECT_FLOAT_EQ(-0.5f, panner._getTargetProperty());
    EXPECT_FLOAT_EQ(1.25f, bender._getTargetProperty());

    ASSERT_TRUE(m_source->play());
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, m_source->gain());
    EXPECT_FALSE(m_source->isPlaying());
}

// For an engine the property is the master gain, and stopping the target silences a sound that was
// started with playSound.
TEST_F(AudioModifierTargets, EngineMasterGain) {
    ALuint playing = m_engine->playSound(0, 0, 1, 0, 1, false);
    WASoundEngineFader fader;
    fader.init(m_engine, kIT_SCurve, 1.0f, 0.0f);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_engine->masterGain());
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, m_engine->masterGain());
    ALint state = 0;
    alGetSourcei(playing, AL_SOURCE_STATE, &state);
    EXPECT_NE(AL_PLAYING, state);
}

// Stopping a long source means pausing it, so paused() is true afterwards. The volume must also
// arrive at the inner player: at t = 0.5 the falling exponential gives 2^-5 = 0.03125.
TEST(AudioModifierLongSource, FadingTheMusicOutPausesIt) {
    TempDir dir;
    ASSERT_TRUE(audiotest::writeWav16(dir.file("music.wav"), 1, 22050, 22050));
    WALongAudioSource* music = new WALongAudioSource();
    music->init();
    music->load(dir.file("music.wav"));
    music->play();
    ASSERT_TRUE(music->isPlaying());
    WALongAudioSourceFader* fader = new WALongAudioSourceFader();
    fader->init(music, kIT_Exponential, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.03125f, music->volume());
    EXPECT_FLOAT_EQ(0.03125f, music->audioSourcePlayer()->volume());
    EXPECT_TRUE(music->isPlaying());
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, music->volume());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->paused());
    fader->release();
    music->release();
}
