// Particle simulation on the manual step, quads, GL drawing and batches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/nodes/WKNode.h"
#include "engine/particles/WKParticleBatch.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"

using namespace wick;

namespace {

// The engine's draw of a random value, replayed.
float replayRandom() {
    // rand is scaled by 1/2^31 to 0..1 and then stretched to -1..1, so a rand of 1073741824 gives
    // 2 * 0.5 - 1 = 0. The arithmetic is done in float in this exact form because the replayed
    // values are compared with the engine's own.
    return 2.0f * (static_cast<float>(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

// Pi / 180, used to turn the expected angle and angular speed into radians.
const float kDegToRad = 0.0174532925f;

}  // namespace

// Fixture for particle tests on top of the sprite GL fixture. Tests build systems through make()
// or still(), drive them by calling update() by hand, and then read particles, quads or pixels.
class ParticleSystemTest : public SpriteGLTest {
protected:
    // The nodes are cleaned up before the base TearDown, so cleanup still runs while the base
    // fixture is in place. The list is then emptied, because it holds plain pointers that must not
    // be used after the test.
    void TearDown() override {
        for (WKNode* node : m_nodes) {
            node->cleanup();
        }
        m_nodes.clear();
        SpriteGLTest::TearDown();
    }

    // An autoreleased system that lives until the test ends.
    WKParticleSystemQuad* make(unsigned int total) {
        // The new object starts with one reference, which autorelease hands to the pool. A test
        // may therefore drop the system from a parent or a batch and still use the pointer.
        WKParticleSystemQuad* s = new WKParticleSystemQuad();
        EXPECT_TRUE(s->initWithTotalParticles(total));
        s->autorelease();
        m_nodes.push_back(s);
        return s;
    }

    // A steady emitter: no variance, no motion, particles at the node.
    WKParticleSystemQuad* still(unsigned int total, float life) {
        // A rate of 1000 means a period of 0.001 s, so a step of 0.01 s has time for about ten
        // particles and fills a small system in its first update. Larger totals need a longer step
        // or a higher rate. No texture is set here, so a test that draws has to set one.
        WKParticleSystemQuad* s = make(total);
        s->setLife(life);
        s->setDuration(kWKParticleDurationInfinity);
        s->setEmissionRate(1000.0f);
        s->setStartColor(wkColor4F{1, 1, 1, 1});
        s->setEndColor(wkColor4F{1, 1, 1, 1});
        s->setStartSize(8);
        s->setEndSize(kWKParticleStartSizeEqualToEndSize);
        return s;
    }

    // Sixteen opaque white pixels, so a drawn particle shows its own colour unchanged. BlendRules
    // also relies on this PNG being loaded with premultiplied alpha.
    WKTexture2D* whiteTexture() {
        return pngTexture("white.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
    }

    // Borrowed pointers: pushing a node here takes no reference, it just enters the node for
    // cleanup in TearDown.
    std::vector<WKNode*> m_nodes;
};

// ---- emission, duration, reset, removal ---------------------------------

TEST_F(ParticleSystemTest, FirstParticleWaitsForTheCounterToPassThePeriod) {
    WKParticleSystemQuad* s = make(100);
    s->setLife(10);
    s->setDuration(-1);
    s->setEmissionRate(10);
    // A rate of 10 gives a period of 0.1 s. The counter reads 0.05, then 0.10, which equals the
    // period but does not pass it, then 0.15, which releases the first particle.
    const unsigned int expected[] = {0, 0, 1};
    for (unsigned int count : expected) {
        s->update(0.05f);
        EXPECT_EQ(s->getParticleCount(), count);
    }
}

TEST_F(ParticleSystemTest, DurationStopsTheFrameAfterItIsPassed) {
    WKParticleSystemQuad* s = make(100);
    s->setLife(10);
    s->setEmissionRate(10);
    s->setDuration(1);
    // Steps of 0.25 are exact in binary, so four of them add up to exactly 1.0. Elapsed time then
    // equals the duration without passing it, and the system is still active.
    for (int frame = 0; frame < 4; ++frame) {
        s->update(0.25f);
    }
    EXPECT_TRUE(s->isActive());
    EXPECT_FLOAT_EQ(s->getElapsed(), 1.0f);
    const unsigned int before = s->getParticleCount();
    // Emission runs before the duration check, so this step adds particles first and stops the
    // system afterwards.
    s->update(0.25f);
    EXPECT_GT(s->getParticleCount(), before);  // the fifth frame still emits
    EXPECT_FALSE(s->isActive());
    // Elapsed would be 1.25 here, but stopping sets it back to the duration and clears the
    // emission counter.
    EXPECT_FLOAT_EQ(s->getElapsed(), 1.0f);
    EXPECT_FLOAT_EQ(s->getEmitCounter(), 0.0f);
    const unsigned int last = s->getParticleCount();
    s->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), last);

    WKParticleSystemQuad* forever = make(5);
    forever->setLife(0.1f);
    forever->setEmissionRate(100);
    forever->setDuration(kWKParticleDurationInfinity);
    // 400 steps of 0.25 s are 100 s of running time, with particles of 0.1 s life turning over
    // throughout, and the infinite duration must not run out.
    for (int frame = 0; frame < 400; ++frame) {
        forever->update(0.25f);
    }
    EXPECT_TRUE(forever->isActive());
}

TEST_F(ParticleSystemTest, FullSystemDoesNotSaveUpEmissionTime) {
    WKParticleSystemQuad* s = make(3);
    s->setLife(1);
    s->setDuration(-1);
    s->setEmissionRate(10);
    // Three periods of 0.1 s fit in 0.35 s, which fills all three slots and leaves about 0.05 on
    // the counter. The new particles age in the same update, so they have 0.65 s left.
    s->update(0.35f);
    EXPECT_EQ(s->getParticleCount(), 3u);
    const float counter = s->getEmitCounter();
    // The system is full during both steps, so the counter must not move. Had it gathered these
    // 0.6 s, the freed slots would all be refilled at once.
    s->update(0.3f);
    s->update(0.3f);
    EXPECT_FLOAT_EQ(s->getEmitCounter(), counter);
    // The particles are down to 0.05 s of life. Emission comes before ageing and still finds the
    // system full, so this step ends with no particles and adds no time to the counter.
    s->update(0.1f);  // all three die
    EXPECT_EQ(s->getParticleCount(), 0u);
    // The counter goes from 0.05 to 0.15, which passes the period of 0.1 once.
    s->update(0.1f);  // one particle, not a burst
    EXPECT_EQ(s->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, ResetRetiresLiveParticlesAtTheNextUpdate) {
    WKParticleSystemQuad* s = make(10);
    s->setLife(5);
    s->setDuration(-1);
    s->setEmissionRate(10);
    s->update(0.55f);
    ASSERT_EQ(s->getParticleCount(), 5u);
    // Reset restarts the clock and ends the life of the particles, but the count stays at 5 until
    // an update walks over them.
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    EXPECT_FLOAT_EQ(s->getElapsed(), 0.0f);
    EXPECT_EQ(s->getParticleCount(), 5u);
    // A step of zero length is enough to retire them, since they have no life left. It adds
    // nothing to the counter, so nothing is emitted either.
    s->update(0.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    s->update(0.1f);  // the counter held its 0.05: emission resumes
    EXPECT_EQ(s->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, StoppedSystemDrainsItsParticles) {
    WKParticleSystemQuad* s = make(10);
    s->setLife(1);
    s->setDuration(3);
    s->setEmissionRate(10);
    s->update(0.55f);
    // Stopping moves elapsed to the full duration of 3 s and clears the counter. The live
    // particles are left to age out in later updates.
    s->stopSystem();
    EXPECT_FLOAT_EQ(s->getElapsed(), 3.0f);
    EXPECT_FLOAT_EQ(s->getEmitCounter(), 0.0f);
    s->update(0.3f);  // the first five have 0.15 s left; nothing new
    EXPECT_EQ(s->getParticleCount(), 5u);
    s->update(0.3f);
    EXPECT_EQ(s->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheSystemOutWhenTheLastParticleDies) {
    WKNode* parent = WKNode::create();
    m_nodes.push_back(parent);
    WKParticleSystemQuad* s = make(5);
    s->setLife(1);
    s->setAutoRemoveOnFinish(true);
    // Particles are added by hand, so the test does not depend on emission timing. Each has 1 s of
    // life: 0.4 s is left after the first step of 0.6, and the second step ends both.
    s->addParticle();
    s->addParticle();
    parent->addChild(s);
    s->update(0.6f);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    s->update(0.6f);
    // Removed while still active: the emitter just had nothing to emit.
    EXPECT_TRUE(s->isActive());
    // The update that loses the last particle also takes the system out of its parent. The pointer
    // stays usable because the reference given to the pool in make() is still held.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(s->getParent(), nullptr);

    // Without a parent it only stops updating.
    WKParticleSystemQuad* orphan = make(5);
    orphan->setLife(1);
    orphan->setAutoRemoveOnFinish(true);
    orphan->addParticle();
    // One step longer than the whole life reaches the finish branch with no parent to be removed
    // from, which must not crash.
    orphan->update(2.0f);
    EXPECT_EQ(orphan->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, InvisibleSystemEmitsButDoesNotAge) {
    WKParticleSystemQuad* s = make(10);
    s->setLife(1);
    s->setDuration(-1);
    s->setEmissionRate(10);
    s->setVisible(false);
    // Emission runs as usual, giving five particles in 0.55 s, but the pass that ages particles
    // and writes quads is skipped. The particle index therefore stays 0 and each life stays at the
    // full 1 s.
    s->update(0.55f);
    EXPECT_EQ(s->getParticleCount(), 5u);
    EXPECT_EQ(s->getParticleIndex(), 0u);
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(s->getParticles()[i].timeToLive, 1.0f);
    }
    s->setVisible(true);
    // This step also emits new particles, and the index must reach them as well as the first five.
    // Particle 0 loses just these 0.25 s, so the hidden time has cost it nothing.
    s->update(0.25f);
    EXPECT_EQ(s->getParticleIndex(), s->getParticleCount());
    EXPECT_FLOAT_EQ(s->getParticles()[0].timeToLive, 0.75f);
}

// ---- motion and interpolation -------------------------------------------

TEST_F(ParticleSystemTest, SeededParticleTakesItsValuesInTheDrawOrder) {
    // The three cases cover the branches that change which random values are drawn: an end size of
    // its own, an end size equal to the start size, and the radius mode. The second case also
    // takes rotation from the direction of travel.
    struct Case {
        WKParticleEmitterMode mode;
        float endSize;
        bool rotationIsDir;
    } cases[] = {
        {kWKParticleModeGravity, 6, false},
        {kWKParticleModeGravity, kWKParticleStartSizeEqualToEndSize, true},
        {kWKParticleModeRadius, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        WKParticleSystemQuad* s = make(4);
        s->setEmitterMode(c.mode);
        s->setLife(2);
        s->setLifeVar(0.5f);
        s->setSourcePosition(WKPoint(3, 4));
        s->setPosVar(WKPoint(10, 20));
        s->setStartColor(wkColor4F{0.5f, 0.5f, 0.9f, 0.5f});
        s->setStartColorVar(wkColor4F{0.2f, 0.4f, 0.3f, 0.1f});
        s->setEndColor(wkColor4F{0.1f, 0.2f, 0.3f, 0.4f});
        s->setEndColorVar(wkColor4F{0.05f, 0.05f, 0.05f, 0.05f});
        s->setStartSize(20);
        s->setStartSizeVar(5);
        s->setEndSize(c.endSize);
        s->setEndSizeVar(3);
        s->setStartSpin(10);
        s->setStartSpinVar(4);
        s->setEndSpin(100);
        s->setEndSpinVar(8);
        s->setAngle(45);
        s->setAngleVar(30);
        s->setSpeed(80);
        s->setSpeedVar(10);
        s->setRadialAccel(5);
        s->setRadialAccelVar(2);
        s->setTangentialAccel(7);
        s->setTangentialAccelVar(3);
        s->setRotationIsDir(c.rotationIsDir);
        s->setStartRadius(60);
        s->setStartRadiusVar(9);
        s->setEndRadius(15);
        s->setEndRadiusVar(4);
        s->setRotatePerSecond(90);
        s->setRotatePerSecondVar(20);

        // The same seed is set before the engine's draw and again before the replay, so both read
        // one rand sequence. Nothing else may call rand between a seed and its draws.
        std::srand(1234);
        ASSERT_TRUE(s->addParticle());
        const wkParticle& p = s->getParticles()[0];

        std::srand(1234);
        // Each draw has a statement of its own, because the order of these lines is the order the
        // engine must draw in. Moving, adding or dropping one shifts every value after it.
        const float ttl = 2 + 0.5f * replayRandom();
        const float x = 3 + 10 * replayRandom();
        const float y = 4 + 20 * replayRandom();
        // Colours are clamped after the variance is added. Blue can reach 0.9 + 0.3 = 1.2 and must
        // be stored as 1, and the per-second change further down is worked out from the clamped
        // values.
        const float sr = wkClampf(0.5f + 0.2f * replayRandom(), 0, 1);
        const float sg = wkClampf(0.5f + 0.4f * replayRandom(), 0, 1);
        const float sb = wkClampf(0.9f + 0.3f * replayRandom(), 0, 1);
        const float sa = wkClampf(0.5f + 0.1f * replayRandom(), 0, 1);
        const float er = wkClampf(0.1f + 0.05f * replayRandom(), 0, 1);
        const float eg = wkClampf(0.2f + 0.05f * replayRandom(), 0, 1);
        const float eb = wkClampf(0.3f + 0.05f * replayRandom(), 0, 1);
        const float ea = wkClampf(0.4f + 0.05f * replayRandom(), 0, 1);
        const float startSize = 20 + 5 * replayRandom();
        // With -1 the end size copies the start size and takes no random value. A draw here would
        // push spin, angle and all later values one place along.
        const float endSize = c.endSize == -1 ? startSize : 6 + 3 * replayRandom();
        const float startSpin = 10 + 4 * replayRandom();
        const float endSpin = 100 + 8 * replayRandom();
        const float a = (45 + 30 * replayRandom()) * kDegToRad;

        EXPECT_FLOAT_EQ(p.timeToLive, ttl);
        EXPECT_FLOAT_EQ(p.pos.x, x);
        EXPECT_FLOAT_EQ(p.pos.y, y);
        EXPECT_FLOAT_EQ(p.color.r, sr);
        EXPECT_FLOAT_EQ(p.color.g, sg);
        EXPECT_FLOAT_EQ(p.color.b, sb);
        EXPECT_FLOAT_EQ(p.color.a, sa);
        // Changes are stored per second, as end minus start divided by this particle's own life,
        // which already includes its variance.
        EXPECT_FLOAT_EQ(p.deltaColor.r, (er - sr) / ttl);
        EXPECT_FLOAT_EQ(p.deltaColor.g, (eg - sg) / ttl);
        EXPECT_FLOAT_EQ(p.deltaColor.b, (eb - sb) / ttl);
        EXPECT_FLOAT_EQ(p.deltaColor.a, (ea - sa) / ttl);
        EXPECT_FLOAT_EQ(p.size, startSize);
        EXPECT_FLOAT_EQ(p.deltaSize, (endSize - startSize) / ttl);
        EXPECT_FLOAT_EQ(p.deltaRotation, (endSpin - startSpin) / ttl);

        if (c.mode == kWKParticleModeGravity) {
            // From here the draws depend on the mode. Gravity mode takes speed, radial and
            // tangential acceleration in that order, and the angle drawn earlier becomes the
            // direction vector.
            const float speed = 80 + 10 * replayRandom();
            const float radial = 5 + 2 * replayRandom();
            const float tangential = 7 + 3 * replayRandom();
            EXPECT_FLOAT_EQ(p.dir.x, cosf(a) * speed);
            EXPECT_FLOAT_EQ(p.dir.y, sinf(a) * speed);
            EXPECT_FLOAT_EQ(p.radialAccel, radial);
            EXPECT_FLOAT_EQ(p.tangentialAccel, tangential);
            // The factor turns radians into degrees and flips the sign, as node rotation runs
            // clockwise: a direction of 45 degrees gives a rotation of -45. The start spin is
            // still drawn in this case, though its value is replaced.
            const float rotation = c.rotationIsDir ? atan2f(p.dir.y, p.dir.x) * -57.29578f : startSpin;
            EXPECT_FLOAT_EQ(p.rotation, rotation);
        } else {
            // Radius mode draws start radius, end radius and degrees per second instead. The angle
            // is kept as radians and the turning speed is converted to radians too.
            const float radius = 60 + 9 * replayRandom();
            const float endRadius = 15 + 4 * replayRandom();
            const float degrees = 90 + 20 * replayRandom();
            EXPECT_FLOAT_EQ(p.radius, radius);
            EXPECT_FLOAT_EQ(p.deltaRadius, (endRadius - radius) / ttl);
            EXPECT_FLOAT_EQ(p.angle, a);
            EXPECT_FLOAT_EQ(p.angularSpeed, degrees * kDegToRad);
            EXPECT_FLOAT_EQ(p.rotation, startSpin);
        }
    }
}

TEST_F(ParticleSystemTest, GravityModeAcceleratesAndMoves) {
    WKParticleSystemQuad* s = still(1, 10);
    s->setPositionType(kWKPositionTypeGrouped);
    s->setSpeed(100);
    s->setGravity(WKPoint(0, -10));
    // Emitted and stepped in the first update, then nine more.
    WKPoint dir(100, 0), pos(0, 0);
    // The expected path changes the velocity first and then moves with the new velocity, as the
    // engine does. After ten steps x is 100 * 0.01 * 10 = 10, and y is -0.001 * (1 + 2 + ... + 10)
    // = -0.055.
    for (int step = 0; step < 10; ++step) {
        s->update(0.01f);
        dir = dir + WKPoint(0, -10) * 0.01f;
        pos = pos + dir * 0.01f;
    }
    const wkParticle& p = s->getParticles()[0];
    EXPECT_NEAR(p.pos.x, pos.x, 1e-4);
    EXPECT_NEAR(p.pos.y, pos.y, 1e-4);
    EXPECT_NEAR(p.pos.x, 10.0f, 1e-3);
    EXPECT_LT(p.pos.y, 0.0f);

    // Radial pushes along the position, tangential turns a quarter from it.
    WKParticleSystemQuad* r = still(1, 10);
    r->setPositionType(kWKPositionTypeGrouped);
    // The accelerations take their direction from the particle's position, so it has to start away
    // from the origin to have one.
    r->setSourcePosition(WKPoint(10, 0));
    r->setRadialAccel(5);
    r->setTangentialAccel(3);
    // At (10, 0) radial points along +x and tangential along +y. In 0.1 s they add 5 * 0.1 = 0.5
    // and 3 * 0.1 = 0.3 to the velocity, and the move with that velocity adds 0.05 and 0.03 to the
    // position.
    r->update(0.1f);
    EXPECT_NEAR(r->getParticles()[0].dir.x, 0.5f, 1e-6);
    EXPECT_NEAR(r->getParticles()[0].dir.y, 0.3f, 1e-6);
    EXPECT_NEAR(r->getParticles()[0].pos.x, 10.05f, 1e-5);
    EXPECT_NEAR(r->getParticles()[0].pos.y, 0.03f, 1e-6);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesWhileTheRadiusChanges) {
    for (float endRadius : {10.0f, kWKParticleStartRadiusEqualToEndRadius}) {
        SCOPED_TRACE(endRadius);
        WKParticleSystemQuad* s = still(1, 2);
        s->setPositionType(kWKPositionTypeGrouped);
        s->setEmitterMode(kWKParticleModeRadius);
        s->setStartRadius(50);
        s->setEndRadius(endRadius);
        s->setRotatePerSecond(90);
        // One second is half the life and a quarter turn. With an end radius of 10 the radius
        // changes by (10 - 50) / 2 = -20 per second and comes to 30; with the equal marker, -1, it
        // stays 50.
        s->update(1.0f);
        const wkParticle& p = s->getParticles()[0];
        const float radius = endRadius == -1 ? 50.0f : 30.0f;
        EXPECT_NEAR(p.radius, radius, 1e-4);
        EXPECT_NEAR(p.angle, 1.5707963f, 1e-6);
        // The position is minus cosine and minus sine of the angle times the radius, so a quarter
        // turn puts the particle straight below the centre.
        EXPECT_NEAR(p.pos.x, 0.0f, 1e-4);
        EXPECT_NEAR(p.pos.y, -radius, 1e-4);
    }
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinChangeOverLife) {
    WKParticleSystemQuad* s = still(1, 2);
    s->setPositionType(kWKPositionTypeGrouped);
    s->setStartColor(wkColor4F{1, 0, 0, 1});
    s->setEndColor(wkColor4F{0, 0, 1, 0});
    s->setStartSize(10);
    s->setEndSize(30);
    s->setEndSpin(90);
    // Two steps of 0.5 s are half of the 2 s life, so each value lies midway: size 10 to 30 gives
    // 20, spin 0 to 90 gives 45.
    s->update(0.5f);
    s->update(0.5f);
    const wkParticle& p = s->getParticles()[0];
    EXPECT_NEAR(p.color.r, 0.5f, 1e-6);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-6);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-6);
    EXPECT_NEAR(p.size, 20.0f, 1e-5);
    EXPECT_NEAR(p.rotation, 45.0f, 1e-5);

    // Its quad: half-way colour, a 20-point square turned 45 degrees clockwise.
    const wkV3F_C4B_T2F_Quad& q = s->getQuads()[0];
    // 0.5 * 255 is 127.5, and the conversion to a byte cuts the fraction off.
    EXPECT_EQ(q.tl.colors.r, 127);
    EXPECT_EQ(q.tl.colors.g, 0);
    EXPECT_EQ(q.tl.colors.b, 127);
    EXPECT_EQ(q.br.colors.a, 127);
    // The corner of a square with half side 10 is 10 * sqrt(2) = 14.142 from the centre. A
    // clockwise turn of 45 degrees brings the top left corner straight above the centre and the
    // bottom right one straight below.
    EXPECT_NEAR(q.tl.vertices.x, 0.0f, 1e-4);
    EXPECT_NEAR(q.tl.vertices.y, 14.142136f, 1e-4);
    EXPECT_NEAR(q.br.vertices.x, 0.0f, 1e-4);
    EXPECT_NEAR(q.br.vertices.y, -14.142136f, 1e-4);

    // End size -1 keeps the size; 0 shrinks toward nothing, never below.
    for (float endSize : {-1.0f, 0.0f}) {
        WKParticleSystemQuad* t = still(1, 2);
        t->setStartSize(10);
        t->setEndSize(endSize);
        t->update(1.5f);
        // Shrinking from 10 to 0 in 2 s is -5 per second, so 1.5 s leaves 10 - 7.5 = 2.5.
        EXPECT_FLOAT_EQ(t->getParticles()[0].size, endSize == -1 ? 10.0f : 2.5f);
    }
}

TEST_F(ParticleSystemTest, DrawnPositionFollowsThePositionType) {
    struct Case {
        WKParticlePositionType type;
        float dx, dy;  // shift of the drawn position after the moves
    } cases[] = {
        {kWKPositionTypeFree, -10, -5},
        {kWKPositionTypeRelative, 0, -5},
        {kWKPositionTypeGrouped, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        WKNode* parent = WKNode::create();
        m_nodes.push_back(parent);
        WKParticleSystemQuad* s = still(1, 10);
        s->setPositionType(c.type);
        parent->addChild(s);
        s->update(0.01f);
        // The size does not change, so the shift of one corner equals the shift of the whole quad.
        const float x0 = s->getQuads()[0].bl.vertices.x, y0 = s->getQuads()[0].bl.vertices.y;
        parent->setPosition(WKPoint(10, 0));
        s->setPosition(WKPoint(0, 5));
        // Writes the quads again for the new node positions without ageing or moving the
        // particles, so any shift comes from the two moves alone.
        s->updateWithNoTime();
        EXPECT_NEAR(s->getQuads()[0].bl.vertices.x - x0, c.dx, 1e-4);
        EXPECT_NEAR(s->getQuads()[0].bl.vertices.y - y0, c.dy, 1e-4);
    }
}

TEST_F(ParticleSystemTest, TransformChangesRaiseTheFlagUntilTheNextUpdate) {
    WKParticleSystemQuad* s = make(1);
    void (*changes[])(WKParticleSystem*) = {
        [](WKParticleSystem* p) { p->setScale(2); },
        [](WKParticleSystem* p) { p->setScaleX(2); },
        [](WKParticleSystem* p) { p->setScaleY(2); },
        [](WKParticleSystem* p) { p->setRotation(30); },
    };
    for (auto change : changes) {
        // From the second round on, this also shows that the update at the end of the round before
        // has cleared the flag.
        EXPECT_FALSE(s->isTransformSystemDirty());
        change(s);
        EXPECT_TRUE(s->isTransformSystemDirty());
        s->update(0);
    }
}

// ---- quads and texture coordinates ----------------------------------------

TEST_F(ParticleSystemTest, QuadCornersAndColourBytes) {
    WKParticleSystemQuad* s = make(1);
    wkParticle p = {};
    p.size = 10;
    p.color = wkColor4F{1, 0.5f, 0, 0.5f};
    // Called directly with a particle that is not in the system. The index of a fresh system is 0
    // and does not move, so this call and the later one both write quad 0, which q refers to.
    s->updateQuadWithParticle(&p, WKPoint(100, 50));
    const wkV3F_C4B_T2F_Quad& q = s->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 95);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.br.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.br.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 55);
    EXPECT_FLOAT_EQ(q.tl.vertices.x, 95);
    EXPECT_FLOAT_EQ(q.tl.vertices.y, 55);
    EXPECT_EQ(q.tr.colors.r, 255);
    // 0.5 * 255 = 127.5 is cut to 127. Without opacity modifying RGB the colour is stored as it
    // is, whatever the alpha.
    EXPECT_EQ(q.tr.colors.g, 127);
    EXPECT_EQ(q.tr.colors.b, 0);
    EXPECT_EQ(q.tr.colors.a, 127);

    p.rotation = 90;
    // Now RGB is multiplied by alpha before it becomes bytes: red is 1 * 0.5 * 255, cut to 127,
    // and green 0.5 * 0.5 * 255 = 63.75, cut to 63. Alpha itself is unchanged.
    s->setOpacityModifyRGB(true);
    s->updateQuadWithParticle(&p, WKPoint(100, 50));
    // A clockwise quarter turn carries the top left corner to where the top right one was, and the
    // bottom left corner to the old top left.
    EXPECT_NEAR(q.tl.vertices.x, 105, 1e-4);
    EXPECT_NEAR(q.tl.vertices.y, 55, 1e-4);
    EXPECT_NEAR(q.bl.vertices.x, 95, 1e-4);
    EXPECT_NEAR(q.bl.vertices.y, 55, 1e-4);
    EXPECT_EQ(q.bl.colors.r, 127);
    EXPECT_EQ(q.bl.colors.g, 63);
    EXPECT_EQ(q.bl.colors.b, 0);
    EXPECT_EQ(q.bl.colors.a, 127);
}

TEST_F(ParticleSystemTest, IndicesAndBuffersFollowTheQuadPattern) {
    WKParticleSystemQuad* s = make(3);
    // Each quad i is two triangles over its four vertices: 4i, 4i+1, 4i+2 and then 4i+3, 4i+2,
    // 4i+1.
    const unsigned short expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        EXPECT_EQ(s->getIndices()[i], expected[i]);
    }
    EXPECT_NE(s->getVAOName(), 0u);
    EXPECT_NE(s->getVertexBufferName(), 0u);
    EXPECT_NE(s->getIndexBufferName(), 0u);
    GLint size = 0;
    // The size query reads whichever buffer is bound, so the system's own must be bound first.
    // Binding goes through the state cache both times to keep the cache in step with GL.
    wick::wkGLBindArrayBuffer(s->getVertexBufferName());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    wick::wkGLBindArrayBuffer(0);
    // A quad is four vertices of 24 bytes: 12 for the position, 4 for the colour and 8 for the
    // texture coordinates. The buffer has room for all three quads before any particle lives.
    EXPECT_EQ(size, 3 * 96);
}

TEST_F(ParticleSystemTest, TextureCoordinatesFromTheWholeTextureOrARectangle) {
    WKTexture2D* texture = pngTexture("grid.png", 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu));
    ASSERT_NE(texture, nullptr);
    WKParticleSystemQuad* s = make(3);
    s->setTexture(texture);
    // Coordinates are written for all the quads when the texture is set, not when a particle
    // appears, so quads without a live particle have them too. V runs downward, with 0 at the top
    // corners.
    for (unsigned int i = 0; i < 3; ++i) {
        const wkV3F_C4B_T2F_Quad& q = s->getQuads()[i];
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0);
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
        EXPECT_FLOAT_EQ(q.br.texCoords.u, 1);
        EXPECT_FLOAT_EQ(q.br.texCoords.v, 1);
    }
    // Same texture again: only the coordinates change, not the blend state.
    EXPECT_TRUE(s->isOpacityModifyRGB());
    // Setting the premultiplied texture turned the flag on. Turning it off by hand shows whether
    // the next call works out the blend state again.
    s->setOpacityModifyRGB(false);
    s->setTextureWithRect(texture, WKRect(16, 16, 32, 32));
    EXPECT_FALSE(s->isOpacityModifyRGB());
    const wkV3F_C4B_T2F_Quad& q = s->getQuads()[2];
    // The rectangle is divided by the texture size: 16 / 64 = 0.25 at the near edges and (16 + 32)
    // / 64 = 0.75 at the far ones.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.75f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.75f);

    // A null texture only drops the texture.
    s->setTexture(nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    // The coordinates keep the last rectangle after the texture is gone.
    EXPECT_FLOAT_EQ(s->getQuads()[0].br.texCoords.u, 0.75f);
}

TEST_F(ParticleSystemTest, BlendRules) {
    WKTexture2D* premultiplied = whiteTexture();
    WKTexture2D* straight = new WKTexture2D();
    const unsigned char pixels[16] = {255, 255, 255, 255};
    // A texture made from raw bytes is not marked as premultiplied, unlike one loaded from a PNG.
    // The mark is what counts here, not the pixels.
    ASSERT_TRUE(straight->initWithData(pixels, kWKTexture2DPixelFormat_RGBA8888, 2, 2, WKSize(2, 2)));
    straight->autorelease();
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());

    struct Case {
        WKTexture2D* texture;
        bool additive;
        uint32_t src, dst;
    } cases[] = {
        {nullptr, true, 770, 1},        {nullptr, false, 1, 771},    {straight, true, 770, 1},
        {straight, false, 770, 771},    {premultiplied, true, 770, 1}, {premultiplied, false, 1, 771},
    };
    for (const Case& c : cases) {
        WKParticleSystemQuad* s = make(1);
        s->setTexture(c.texture);
        s->setBlendAdditive(c.additive);
        EXPECT_EQ(s->getBlendFunc().src, c.src);
        EXPECT_EQ(s->getBlendFunc().dst, c.dst);
        EXPECT_EQ(s->isBlendAdditive(), c.additive);
    }

    // Setting (1, 771) with a straight texture turns it to straight alpha;
    // other functions stay as given.
    WKParticleSystemQuad* s = make(1);
    s->setTexture(straight);
    s->setBlendFunc(wkBlendFunc{1, 1});
    EXPECT_EQ(s->getBlendFunc().dst, 1u);
    s->setBlendFunc(wkBlendFunc{1, 771});
    EXPECT_EQ(s->getBlendFunc().src, 770u);
}

TEST_F(ParticleSystemTest, GrowingReallocatesAndKeepsTextureCoordinates) {
    WKTexture2D* texture = pngTexture("grid.png", 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu));
    WKParticleSystemQuad* s = still(2, 10);
    s->setTextureWithRect(texture, WKRect(16, 16, 32, 32));
    s->update(0.1f);
    ASSERT_EQ(s->getParticleCount(), 2u);

    // Growing past the allocation replaces the particle, quad and index storage, so a quad
    // reference taken before this call must not be used after it. The system is also reset but
    // stays active.
    s->setTotalParticles(50);
    EXPECT_EQ(s->getTotalParticles(), 50u);
    EXPECT_EQ(s->getAllocatedParticles(), 50u);
    EXPECT_TRUE(s->isActive());
    EXPECT_FLOAT_EQ(s->getQuads()[49].tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(s->getQuads()[49].br.texCoords.v, 0.75f);
    // Index 299 is the last one of quad 49, and the pattern ends each quad with 4i+1, here 197.
    EXPECT_EQ(s->getIndices()[49 * 6 + 5], 49 * 4 + 1);
    // The two reset particles retire in the first update, the room they
    // leave fills in the second.
    s->update(0.1f);
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 50u);
    EXPECT_EQ(s->getParticleIndex(), 50u);

    // Lowered: no reallocation, and the live particles past the new total
    // neither overflow nor let more in.
    s->setTotalParticles(10);
    EXPECT_EQ(s->getAllocatedParticles(), 50u);
    EXPECT_FALSE(s->addParticle());
    // Lowering the total resets the system as well, so all 50 particles retire in this step.
    // Emission ran first and found 50 held against a total of 10, so nothing came in.
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 10u);
    // Raised again within the allocation: quads exist for all of them.
    s->setTotalParticles(40);
    s->update(0.1f);
    // The second update fills the slots freed by particles that retired in the first, since
    // emission comes before ageing.
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 40u);
    EXPECT_EQ(s->getParticleIndex(), 40u);

    // Too many to allocate: nothing changes.
    s->setTotalParticles(WKParticleSystem::kMaxTotalParticles + 1);
    EXPECT_EQ(s->getTotalParticles(), 40u);
    EXPECT_EQ(s->getAllocatedParticles(), 50u);
}

// ---- drawing ---------------------------------------------------------------

TEST_F(ParticleSystemTest, DrawsEveryLiveParticleInOneCall) {
    WKTexture2D* texture = whiteTexture();
    WKParticleSystemQuad* s = still(3, 10);
    s->setTexture(texture);
    s->setStartColor(wkColor4F{1, 0, 0, 1});
    s->setEndColor(wkColor4F{1, 0, 0, 1});
    // Spreads the particles up to 60 points around (128, 128). With a half size of 4 they stay
    // within 64..192, which is why the pixels at 3 and 250 must remain clear.
    s->setPosVar(WKPoint(60, 60));
    s->setPosition(WKPoint(128, 128));
    // A fixed seed keeps the random positions the same from run to run.
    std::srand(99);
    s->update(0.05f);
    ASSERT_EQ(s->getParticleIndex(), 3u);

    const unsigned int draws = g_uNumberOfDraws;
    s->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    for (unsigned int i = 0; i < 3; ++i) {
        const WKPoint& pos = s->getParticles()[i].pos;
        // The system has not moved since it emitted, so a particle's place on screen is its own
        // position plus the system's.
        const int x = static_cast<int>(std::lround(128 + pos.x)), y = static_cast<int>(std::lround(128 + pos.y));
        EXPECT_EQ(texturetest::hex(pixel(x, y)), texturetest::hex(0xFF0000FFu)) << "particle " << i;
    }
    EXPECT_EQ(texturetest::hex(pixel(3, 3)), texturetest::hex(kClear));
    EXPECT_EQ(texturetest::hex(pixel(250, 250)), texturetest::hex(kClear));

    // Invisible: still emitting, but no quads written and nothing drawn.
    clear();
    s->setVisible(false);
    s->update(0.05f);
    EXPECT_EQ(s->getParticleIndex(), 0u);
    s->draw();
    // Particle 0 has not moved while the system was hidden, so this is where it would show if
    // draw() let it through.
    const WKPoint& pos = s->getParticles()[0].pos;
    EXPECT_EQ(texturetest::hex(pixel(static_cast<int>(128 + pos.x), static_cast<int>(128 + pos.y))),
              texturetest::hex(kClear));

    // No texture: the simulation runs, nothing is drawn.
    WKParticleSystemQuad* bare = still(3, 10);
    bare->update(0.05f);
    EXPECT_EQ(bare->getParticleIndex(), 3u);
    const unsigned int before = g_uNumberOfDraws;
    bare->draw();
    EXPECT_EQ(g_uNumberOfDraws, before);
}

TEST_F(ParticleSystemTest, ASystemAskedFor20000ParticlesShowsEveryParticleItHolds) {
    const unsigned int kAsked = 20000;
    const int kColumns = 160;
    // Rounded up so that a last, partly filled row would still be read. Here 20000 / 160 is
    // exactly 125.
    const int kRows = static_cast<int>((kAsked + kColumns - 1) / kColumns);
    LogCapture log;
    WKParticleSystemQuad* s = still(kAsked, 100);
    s->setTexture(whiteTexture());
    s->setPositionType(kWKPositionTypeGrouped);
    s->setStartSize(1);
    // At this rate 0.1 s holds a million periods, enough to fill the system in one update. The
    // rate of 1000 from still() would give about a hundred particles.
    s->setEmissionRate(1e7f);
    s->update(0.1f);
    const unsigned int held = s->getParticleCount();
    // Every particle on a pixel of its own, row by row from the bottom left.
    for (unsigned int i = 0; i < held; ++i) {
        // The half puts a one-point particle on a pixel centre so that it covers just that pixel.
        // Particle 161 goes to (1.5, 1.5), column 1 of row 1.
        s->getParticles()[i].pos = WKPoint(static_cast<float>(i % kColumns) + 0.5f, static_cast<float>(i / kColumns) + 0.5f);
    }
    // Writes the quads from the positions set by hand; a step with time in it would age the
    // particles.
    s->updateWithNoTime();
    ASSERT_EQ(s->getParticleIndex(), held);
    s->visit();

    const std::vector<uint32_t> frame = wktest::readPixels(host, 0, 0, kColumns, kRows);
    unsigned int shown = 0;
    unsigned int firstMissing = kAsked;
    // The frame has the same row length as the layout, so frame[i] is the pixel of particle i. The
    // loop goes on past the held count, so a pixel lit without a particle makes shown differ from
    // held.
    for (unsigned int i = 0; i < kAsked; ++i) {
        if (frame[i] == 0xFFFFFFFFu) {
            ++shown;
        } else if (firstMissing == kAsked && i < held) {
            firstMissing = i;
        }
    }
    EXPECT_EQ(firstMissing, kAsked) << "the first particle held but not drawn";
    EXPECT_EQ(shown, held);
    // Indices are 16 bits wide and reach 65536 vertices; at four to a quad that is 16384 quads.
    // The total is cut to this instead of the init failing.
    EXPECT_EQ(held, 16384u);
    EXPECT_EQ(s->getTotalParticles(), 16384u);
    EXPECT_EQ(s->getAllocatedParticles(), 16384u);
    EXPECT_EQ(log.count("asks for 20000 particles"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ParticleSystemTest, GrownSystemStillDraws) {
    WKParticleSystemQuad* s = still(1, 10);
    s->setTexture(whiteTexture());
    s->setPositionType(kWKPositionTypeGrouped);
    // Grown before anything is emitted, so there is nothing to retire and one update fills all 20.
    // They lie on the same spot, and the draw has to use the storage made by the growth.
    s->setTotalParticles(20);
    s->setPosVar(WKPoint(0, 0));
    s->setPosition(WKPoint(40, 40));
    s->update(0.1f);
    ASSERT_EQ(s->getParticleIndex(), 20u);
    s->visit();
    EXPECT_EQ(texturetest::hex(pixel(40, 40)), texturetest::hex(0xFFFFFFFFu));
}

// ---- batch -----------------------------------------------------------------

TEST_F(ParticleSystemTest, BatchDrawsSeveralSystemsInOneCall) {
    WKTexture2D* texture = whiteTexture();
    // Room for two quads is less than the five added below, so the atlas has to grow while systems
    // join.
    WKParticleBatch* batch = WKParticleBatch::createWithTexture(texture, 2);
    ASSERT_NE(batch, nullptr);
    m_nodes.push_back(batch);

    WKParticleSystemQuad* a = still(3, 10);
    a->setTexture(texture);
    a->setStartColor(wkColor4F{1, 0, 0, 1});
    a->setEndColor(wkColor4F{1, 0, 0, 1});
    a->setPositionType(kWKPositionTypeGrouped);
    a->setPosition(WKPoint(60, 60));
    // This life outlasts one step of 0.1 s but not two, so the system is drawn once and is empty
    // after its second update.
    WKParticleSystemQuad* b = still(2, 0.15f);
    b->setTexture(texture);
    b->setStartColor(wkColor4F{0, 1, 0, 1});
    b->setEndColor(wkColor4F{0, 1, 0, 1});
    b->setPositionType(kWKPositionTypeGrouped);
    b->setPosition(WKPoint(190, 190));

    batch->addChild(a);
    batch->addChild(b);
    EXPECT_EQ(a->getBatchNode(), batch);
    // Each system owns a run of quads as long as its total: A has 0 to 2, B has 3 and 4.
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    EXPECT_EQ(b->getAtlasIndex(), 3u);
    EXPECT_EQ(batch->getUsedQuads(), 5u);
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 5u);
    // Their own quads and GL objects are gone while batched.
    EXPECT_EQ(a->getQuads(), nullptr);
    EXPECT_EQ(a->getVAOName(), 0u);
    EXPECT_EQ(b->getVertexBufferName(), 0u);
    // Quad 4 is B's last. Its coordinates must be in the atlas on joining, since B no longer has
    // quads of its own.
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[4].br.texCoords.u, 1.0f);

    // Another texture is refused.
    WKParticleSystemQuad* other = still(1, 1);
    other->setTexture(pngTexture("red.png", 2, 2, std::vector<uint32_t>(4, 0xFF0000FFu)));
    batch->addChild(other);
    EXPECT_EQ(other->getParent(), nullptr);

    // While batched, update writes into the system's run in the atlas; the drawing is left to one
    // call by the batch.
    a->update(0.1f);
    b->update(0.1f);
    const unsigned int draws = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(texturetest::hex(pixel(60, 60)), texturetest::hex(0xFF0000FFu));
    EXPECT_EQ(texturetest::hex(pixel(190, 190)), texturetest::hex(0x00FF00FFu));

    // B's particles die: their quads are cleared to cover nothing.
    b->setEmissionRate(0);
    b->update(0.1f);
    EXPECT_EQ(b->getParticleCount(), 0u);
    // The batch draws B's whole run whether its particles live or not, so an old quad left there
    // would still show on screen.
    for (unsigned int i = 3; i < 5; ++i) {
        const wkV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[i];
        EXPECT_EQ(q.tl.vertices.x, 0.0f);
        EXPECT_EQ(q.br.vertices.y, 0.0f);
    }
    clear();
    batch->visit();
    EXPECT_EQ(texturetest::hex(pixel(190, 190)), texturetest::hex(kClear));
    EXPECT_EQ(texturetest::hex(pixel(60, 60)), texturetest::hex(0xFF0000FFu));

    // Leaving the batch: B moves up to A's place, A draws itself again.
    batch->removeChild(a);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(batch->getUsedQuads(), 2u);
    EXPECT_NE(a->getVAOName(), 0u);
    // A's new quads have to be written by an update before it can draw itself.
    a->update(0.1f);
    clear();
    a->visit();
    EXPECT_EQ(texturetest::hex(pixel(60, 60)), texturetest::hex(0xFF0000FFu));
}

TEST_F(ParticleSystemTest, ABatchHoldsNoMoreQuadsThanOneDrawShows) {
    WKTexture2D* texture = whiteTexture();
    WKParticleBatch* batch = WKParticleBatch::createWithTexture(texture);
    ASSERT_NE(batch, nullptr);
    m_nodes.push_back(batch);
    // 10000 + 10000 would pass the limit of 16384, while 10000 + 6384 meets it exactly. A refused
    // system must not use up any room, or the third would not fit.
    WKParticleSystemQuad* systems[3] = {still(10000, 10), still(10000, 10), still(6384, 10)};
    for (WKParticleSystemQuad* s : systems) {
        s->setTexture(texture);
    }
    // Capturing starts after the systems are made, so it covers the adding alone.
    LogCapture log;
    for (WKParticleSystemQuad* s : systems) {
        batch->addChild(s);
    }
    // The second would take the batch past one draw; the third fills it.
    EXPECT_EQ(systems[0]->getBatchNode(), batch);
    EXPECT_EQ(systems[1]->getParent(), nullptr);
    EXPECT_EQ(systems[2]->getBatchNode(), batch);
    EXPECT_EQ(systems[2]->getAtlasIndex(), 10000u);
    EXPECT_EQ(batch->getUsedQuads(), 16384u);
    // Growth of the atlas has to respect the limit too, not just the sum of the runs.
    EXPECT_LE(batch->getTextureAtlas()->getCapacity(), 16384u);
    EXPECT_EQ(log.count("no room for 10000 more particles"), 1u);
}

TEST_F(ParticleSystemTest, ABatchCapacityPastOneDrawIsCutWithOneLine) {
    LogCapture log;
    WKParticleBatch* batch = WKParticleBatch::createWithTexture(whiteTexture(), 4194304);
    // Too large a capacity is lowered, not refused, so the caller still gets a usable batch.
    ASSERT_NE(batch, nullptr);
    m_nodes.push_back(batch);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 16384u);
    EXPECT_EQ(log.countExactly("WKParticleBatch: a capacity of 4194304 quads is cut to 16384, what one draw shows"),
              1);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ParticleSystemTest, SystemOutlivingItsBatchDrawsItselfAgain) {
    WKTexture2D* texture = whiteTexture();
    WKParticleSystemQuad* s = still(2, 10);
    s->setTexture(texture);
    s->setPositionType(kWKPositionTypeGrouped);
    s->setPosition(WKPoint(100, 100));
    {
        // This batch is neither autoreleased nor listed in m_nodes. The test holds its one
        // reference, so the release below destroys it while the system lives on.
        WKParticleBatch* batch = new WKParticleBatch();
        ASSERT_TRUE(batch->initWithTexture(texture, 8));
        batch->addChild(s);
        EXPECT_EQ(s->getBatchNode(), batch);
        // A system in a batch cannot grow past its run.
        s->setTotalParticles(100);
        EXPECT_EQ(s->getTotalParticles(), 2u);
        batch->release();
    }
    // The batch has to clear the system's pointers to it as it goes, or the next update would
    // write into a freed atlas.
    EXPECT_EQ(s->getBatchNode(), nullptr);
    EXPECT_EQ(s->getParent(), nullptr);
    // The system is back on its own quads and buffers: the update fills them and the visit draws
    // from them.
    s->update(0.1f);
    s->visit();
    EXPECT_EQ(texturetest::hex(pixel(100, 100)), texturetest::hex(0xFFFFFFFFu));
}
