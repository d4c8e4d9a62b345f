#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/WKDrawNode.h"
#include "tests/extensions/physics/PhysicsTestEnv.h"
#include "tests/support/GLCallCounter.h"

using namespace wick;
using namespace wick::extension;

namespace {

// Takes the world's hash right after its step number `at` (scheduled after
// the world, so it sees that step's result).
class HashProbe : public WKNode {
public:
    static HashProbe* create(PhysicsWorld* world, long long at) {
        auto* probe = new HashProbe();
        probe->init();
        probe->m_world = world;
        probe->m_at = at;
        probe->scheduleFixedUpdateWithPriority(1);
        probe->autorelease();
        return probe;
    }
    void fixedUpdate(float) override {
        if (m_world->getStepCount() == m_at) {
            hash = m_world->hashBodies();
        }
    }
    unsigned long long hash = 0;

private:
    PhysicsWorld* m_world = nullptr;
    long long m_at = 0;
};

}  // namespace

class PhysicsWorldTest : public PhysicsTestEnv {
protected:
    // A small pile of boxes and circles, tilted, falling onto the floor.
    void pile() {
        for (int i = 0; i < 24; ++i) {
            const WKPoint at(100.0f + 20.0f * static_cast<float>(i % 8), 60.0f + 24.0f * static_cast<float>(i / 8));
            WKNode* node = addBody(at, i % 3 ? PhysicsShape::box(WKSize(16, 16)) : PhysicsShape::circle(8));
            node->setRotation(static_cast<float>(i * 7));
        }
    }
};

// The world steps on the director's fixed steps: after the same number of
// steps, its bodies are the same to the bit whatever the frame rate.
TEST_F(PhysicsWorldTest, SameWorldAtAnyFrameRate) {
    pile();
    auto* probe = HashProbe::create(world, 150);
    scene->addChild(probe);
    stepTo(150, 60);
    const unsigned long long at60 = probe->hash;
    ASSERT_NE(at60, 0u);
    for (double fps : {30.0, 144.0, 240.0}) {
        TearDown();
        SetUp();
        pile();
        probe = HashProbe::create(world, 150);
        scene->addChild(probe);
        const double start = clock.now();
        stepTo(150, fps);
        EXPECT_EQ(probe->hash, at60) << "at " << fps << " fps";
        // 150 steps of 1/60 s: two and a half seconds of the clock, within a frame.
        EXPECT_NEAR(clock.now() - start, 2.5, 1.0 / fps + 1.0 / 60 + 1e-9) << "at " << fps << " fps";
    }
}

// Between steps the node stands where the alpha puts it: at 120 frames a
// second a body moving one point a step moves half a point a frame.
TEST_F(PhysicsWorldTest, NodesFollowBetweenStepsByTheAlpha) {
    world->setGravity(WKPoint(0, 0));
    WKNode* node = addBody(WKPoint(100, 300), PhysicsShape::circle(8));
    PhysicsBody::of(node)->setVelocity(WKPoint(60, 0));
    stepTo(3, 120);
    float last = node->getPositionX();
    for (int i = 0; i < 8; ++i) {
        frame(1.0 / 120);
        EXPECT_NEAR(node->getPositionX() - last, 0.5f, 1e-3f) << "frame " << i;
        last = node->getPositionX();
    }
    EXPECT_FLOAT_EQ(node->getPositionY(), 300.0f);
}

TEST_F(PhysicsWorldTest, TurnsNodesClockwiseAsTheBodyTurns) {
    world->setGravity(WKPoint(0, 0));
    WKNode* node = addBody(WKPoint(100, 300), PhysicsShape::box(WKSize(20, 10)));
    PhysicsBody::of(node)->setAngularVelocity(90);  // clockwise, a node's way
    stepTo(60);
    frame();
    EXPECT_NEAR(PhysicsBody::of(node)->getAngle(), 90.0f + 1.5f, 2.0f);
    EXPECT_NEAR(node->getRotation(), PhysicsBody::of(node)->getAngle(), 1.6f);
}

// Setting the node's position moves its body there (a teleport).
TEST_F(PhysicsWorldTest, MovingTheNodeTeleportsItsBody) {
    world->setGravity(WKPoint(0, 0));
    WKNode* node = addBody(WKPoint(100, 300), PhysicsShape::circle(8));
    PhysicsBody* body = PhysicsBody::of(node);
    body->setVelocity(WKPoint(30, 0));
    stepTo(10);
    node->setPosition(WKPoint(400, 200));
    node->setRotation(45);
    frame();
    frame();
    EXPECT_NEAR(body->getPosition().x, 400.0f + 0.5f * 2, 1.01f);
    EXPECT_NEAR(body->getPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(body->getAngle(), 45.0f, 1e-3f);
    EXPECT_NEAR(body->getVelocity().x, 30.0f, 1e-3f);  // kept
    EXPECT_NEAR(node->getPositionX(), body->getPosition().x, 0.6f);
}

TEST_F(PhysicsWorldTest, PausedWithItsNodeAndOutOfTheScene) {
    WKNode* node = addBody(WKPoint(100, 300), PhysicsShape::circle(8));
    stepTo(5);
    world->pauseSchedulerAndActions();
    const long long steps = world->getStepCount();
    const float y = node->getPositionY();
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_EQ(world->getStepCount(), steps);
    EXPECT_EQ(node->getPositionY(), y);
    world->resumeSchedulerAndActions();
    frame();
    frame();
    EXPECT_GT(world->getStepCount(), steps);

    world->retain();
    world->removeFromParentWithCleanup(false);
    const long long outside = world->getStepCount();
    frame();
    frame();
    EXPECT_EQ(world->getStepCount(), outside);
    world->release();
}

// A node taken out of the scene and kept: its body rests out of the world
// (no fall, no touch) until the node is back.
TEST_F(PhysicsWorldTest, ABodyWaitsWhileItsNodeIsOutOfTheScene) {
    WKNode* node = addBody(WKPoint(100, 300), PhysicsShape::circle(8));
    WKNode* ball = addBody(WKPoint(100, 200), PhysicsShape::circle(8));
    node->retain();
    node->removeFromParentWithCleanup(false);
    stepTo(90);
    EXPECT_EQ(PhysicsBody::of(node)->getPosition().y, 300.0f);
    EXPECT_TRUE(world->queryPoint(WKPoint(100, 300)).empty());
    EXPECT_LT(ball->getPositionY(), 30.0f);
    world->addChild(node);
    node->release();
    stepTo(world->getStepCount() + 10);
    EXPECT_LT(PhysicsBody::of(node)->getPosition().y, 300.0f);
}

// Two worlds in one scene, each on its own gravity.
TEST_F(PhysicsWorldTest, SeveralWorldsStepApart) {
    PhysicsWorld* up = PhysicsWorld::create(WKPoint(0, 320), 32.0f);
    scene->addChild(up);
    WKNode* falling = addBody(WKPoint(100, 300), PhysicsShape::circle(8));
    WKNode* rising = WKNode::create();
    rising->setPosition(WKPoint(100, 300));
    up->addChild(rising);
    ASSERT_NE(PhysicsBody::create(rising), nullptr);
    EXPECT_EQ(PhysicsBody::of(rising)->getWorld(), up);
    PhysicsBody::of(rising)->addShape(PhysicsShape::circle(8));
    // The scene's world is owed the steps of the frame its scene entered in;
    // from the next frame on the two step together.
    frame();
    const long long worldBefore = world->getStepCount(), upBefore = up->getStepCount();
    stepTo(20);
    frame();
    EXPECT_LT(falling->getPositionY(), 290.0f);
    EXPECT_GT(rising->getPositionY(), 310.0f);
    EXPECT_EQ(up->getStepCount() - upBefore, world->getStepCount() - worldBefore);
    EXPECT_GT(up->getStepCount() - upBefore, 15);
}

// The body goes with its node; the world's end leaves nodes safe.
TEST_F(PhysicsWorldTest, BodyAndNodeEndTogether) {
    WKNode* node = addBody(WKPoint(100, 300), PhysicsShape::circle(8));
    WKNode* other = addBody(WKPoint(140, 300), PhysicsShape::circle(8));
    PhysicsJointDef jd;
    jd.type = JointType::Distance;
    jd.a = PhysicsBody::of(node);
    jd.b = PhysicsBody::of(other);
    PhysicsJoint* joint = world->createJoint(jd);
    ASSERT_NE(joint, nullptr);
    joint->retain();
    EXPECT_EQ(world->getB2World()->GetBodyCount(), 3);
    node->removeFromParent();
    frame();
    EXPECT_EQ(world->getB2World()->GetBodyCount(), 2);
    EXPECT_EQ(world->getBodyCount(), 2);
    EXPECT_FALSE(joint->isValid());
    joint->setMotorSpeed(3);  // nothing to do, nothing done
    joint->release();

    // A node kept past its world keeps a body without Box2D behind it.
    other->retain();
    PhysicsBody* body = PhysicsBody::of(other);
    scene->removeChild(world);
    frame();
    EXPECT_EQ(PhysicsBody::of(other), body);
    EXPECT_EQ(body->getB2Body(), nullptr);
    body->applyImpulse(WKPoint(1, 1));
    EXPECT_EQ(body->getPosition().x, 0.0f);
    other->release();
    world = nullptr;
}

// Contacts reach the listener after the step, with both nodes, the point
// and the normal; a handler may remove a node, and that node's later
// events of the step are dropped.
TEST_F(PhysicsWorldTest, ContactsAreDeliveredAfterTheStep) {
    WKNode* box = addBody(WKPoint(100, 40), PhysicsShape::box(WKSize(16, 16)));
    std::vector<PhysicsContact> seen;
    bool steppingInside = false;
    world->setContactListener([&](const PhysicsContact& c) {
        steppingInside = steppingInside || world->isStepping();
        seen.push_back(c);
    });
    stepTo(60);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(steppingInside);
    const PhysicsContact& begin = seen.front();
    EXPECT_EQ(begin.kind, PhysicsContact::Kind::Begin);
    ASSERT_TRUE(begin.hasPoint);
    const bool floorFirst = begin.a == floor;
    EXPECT_EQ(floorFirst ? begin.b : begin.a, box);
    EXPECT_NEAR(begin.point.y, 16.0f, 1.0f);
    EXPECT_NEAR(begin.point.x, 100.0f, 8.5f);
    EXPECT_NEAR(begin.normal.y, floorFirst ? 1.0f : -1.0f, 1e-3f);  // from a towards b

    // Removing both nodes of a contact from the handler.
    WKNode* left = addBody(WKPoint(300, 40), PhysicsShape::circle(8));
    WKNode* right = addBody(WKPoint(316, 40), PhysicsShape::circle(8));
    int delivered = 0;
    world->setContactListener([&](const PhysicsContact& c) {
        ++delivered;
        if (c.a == left || c.b == left || c.a == right || c.b == right) {
            left->removeFromParent();
            right->removeFromParent();
        }
    });
    stepTo(world->getStepCount() + 60);
    EXPECT_GE(delivered, 1);
    EXPECT_EQ(PhysicsBody::of(left), nullptr);
    EXPECT_EQ(world->getBodyCount(), 2);
}

TEST_F(PhysicsWorldTest, SensorsCountWhatEntersAndLeaves) {
    // Boxes into a round sensor: Box2D names the box first in such a pair.
    for (int i = 0; i < 3; ++i) {
        addBody(WKPoint(80.0f + 20.0f * static_cast<float>(i), 200), PhysicsShape::box(WKSize(10, 10)));
    }
    addBody(WKPoint(500, 200), PhysicsShape::box(WKSize(10, 10)));  // falls beside it
    PhysicsShape zone = PhysicsShape::circle(40);
    zone.sensor = true;
    WKNode* sensor = addBody(WKPoint(100, 100), zone, BodyType::Static);
    int entered = 0, left = 0;
    world->setContactListener([&](const PhysicsContact& c) {
        if (c.kind == PhysicsContact::Kind::SensorEnter && c.a == sensor) {
            ++entered;
        } else if (c.kind == PhysicsContact::Kind::SensorLeave && c.a == sensor) {
            ++left;
        }
        EXPECT_FALSE(c.kind == PhysicsContact::Kind::Begin && (c.a == sensor || c.b == sensor)) << "it collided";
    });
    stepTo(120);
    EXPECT_EQ(entered, 3);
    EXPECT_EQ(left, 3);
}

// A pre-solve filter that removes a node runs inside the step: the body
// leaves right after it, and nothing dangles.
TEST_F(PhysicsWorldTest, RemovingANodeInsideThePreSolveFilter) {
    WKNode* box = addBody(WKPoint(100, 40), PhysicsShape::box(WKSize(16, 16)));
    // Some steps after the touch began (its event delivered, so nothing
    // else holds the node), the node goes inside the step.
    int calls = 0;
    world->setPreSolveFilter([&](PhysicsBody* a, PhysicsBody* b, const WKPoint&) {
        if (++calls == 5 && (a->getNode() == box || b->getNode() == box)) {
            EXPECT_TRUE(world->isStepping());
            box->removeFromParent();
        }
        return true;
    });
    int events = 0;
    world->setContactListener([&](const PhysicsContact&) { ++events; });
    stepTo(60);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(world->getB2World()->GetBodyCount(), 1);
    EXPECT_EQ(events, 1);  // its begin, recorded before the filter ran
}

// A one-way platform: a body thrown up from below passes through and lands
// on its top.
TEST_F(PhysicsWorldTest, OneWayPlatformLetsBodiesUpAndHoldsThem) {
    WKNode* platform = addBody(WKPoint(200, 150), PhysicsShape::box(WKSize(120, 8)), BodyType::Static);
    PhysicsBody::of(platform)->setOneWay(true);
    WKNode* ball = addBody(WKPoint(200, 60), PhysicsShape::circle(8));
    PhysicsBody::of(ball)->setVelocity(WKPoint(0, 420));
    stepTo(180);
    frame();
    EXPECT_NEAR(ball->getPositionY(), 154.0f + 8.0f, 1.0f);

    PhysicsBody::of(platform)->setOneWay(false);
    WKNode* blocked = addBody(WKPoint(230, 60), PhysicsShape::circle(8));
    PhysicsBody::of(blocked)->setVelocity(WKPoint(0, 420));
    stepTo(world->getStepCount() + 180);
    frame();
    EXPECT_LT(blocked->getPositionY(), 146.0f);
}

TEST_F(PhysicsWorldTest, RaysAndQueriesAnswerWithNodes) {
    WKNode* near = addBody(WKPoint(200, 100), PhysicsShape::box(WKSize(20, 20)), BodyType::Static);
    WKNode* far = addBody(WKPoint(300, 100), PhysicsShape::circle(10), BodyType::Static);
    PhysicsShape zone = PhysicsShape::circle(10);
    zone.sensor = true;
    addBody(WKPoint(150, 100), zone, BodyType::Static);
    frame();
    PhysicsRayHit hit = world->rayCast(WKPoint(100, 100), WKPoint(400, 100));
    EXPECT_EQ(hit.node, near);
    EXPECT_NEAR(hit.point.x, 190.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    std::vector<PhysicsRayHit> all = world->rayCastAll(WKPoint(400, 100), WKPoint(100, 100));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].node, far);
    EXPECT_EQ(all[1].node, near);
    EXPECT_EQ(world->rayCast(WKPoint(100, 300), WKPoint(400, 300)).node, nullptr);

    std::vector<WKNode*> at = world->queryPoint(WKPoint(305, 104));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], far);
    EXPECT_TRUE(world->queryPoint(WKPoint(311, 109)).empty());  // in its box, not in the circle
    std::vector<WKNode*> in = world->queryRect(WKRect(195, 95, 100, 10));
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0], near);
    EXPECT_EQ(in[1], far);
    EXPECT_EQ(world->queryRect(WKRect(0, 0, 640, 12)).size(), 1u);  // the floor alone
    EXPECT_TRUE(world->queryRect(WKRect(308, 108, 10, 10)).empty());  // the circle's bounds, not the circle
}

TEST_F(PhysicsWorldTest, JointsHoldTheirBodies) {
    world->setGravity(WKPoint(0, -320));
    WKNode* hub = addBody(WKPoint(200, 300), PhysicsShape::circle(4), BodyType::Static);
    // Revolute with a limit: the arm swings down and stops at -30 degrees
    // anticlockwise of where it started (30 clockwise is its upper limit).
    WKNode* arm = addBody(WKPoint(240, 300), PhysicsShape::box(WKSize(80, 8)));
    PhysicsJointDef revolute;
    revolute.type = JointType::Revolute;
    revolute.a = PhysicsBody::of(hub);
    revolute.b = PhysicsBody::of(arm);
    revolute.anchorA = WKPoint(0, 0);
    revolute.enableLimit = true;
    revolute.lower = -10;
    revolute.upper = 30;
    PhysicsJoint* hinge = world->createJoint(revolute);
    ASSERT_NE(hinge, nullptr);
    // Distance: a ball hangs 60 points under another fixed point.
    WKNode* anchor = addBody(WKPoint(400, 300), PhysicsShape::circle(4), BodyType::Static);
    WKNode* ball = addBody(WKPoint(440, 300), PhysicsShape::circle(6));
    PhysicsJointDef rope;
    rope.type = JointType::Distance;
    rope.a = PhysicsBody::of(anchor);
    rope.b = PhysicsBody::of(ball);
    ASSERT_NE(world->createJoint(rope), nullptr);
    // Prismatic along x: gravity cannot move it; its motor can.
    WKNode* slider = addBody(WKPoint(100, 250), PhysicsShape::box(WKSize(10, 10)));
    PhysicsJointDef rail;
    rail.type = JointType::Prismatic;
    rail.a = PhysicsBody::of(hub);
    rail.b = PhysicsBody::of(slider);
    rail.anchorA = WKPoint(0, 0);
    rail.axis = WKPoint(1, 0);
    rail.enableMotor = true;
    rail.motorSpeed = 30;
    rail.maxMotorForce = 1e6f;
    ASSERT_NE(world->createJoint(rail), nullptr);
    // Weld: held out sideways, stiff.
    WKNode* welded = addBody(WKPoint(200, 200), PhysicsShape::box(WKSize(10, 10)));
    PhysicsJointDef weld;
    weld.type = JointType::Weld;
    weld.a = PhysicsBody::of(floor);
    weld.b = PhysicsBody::of(welded);
    weld.anchorA = WKPoint(0, 0);
    ASSERT_NE(world->createJoint(weld), nullptr);
    // Wheel on a spring, its motor turning it.
    WKNode* wheel = addBody(WKPoint(500, 200), PhysicsShape::circle(10));
    PhysicsJointDef axle;
    axle.type = JointType::Wheel;
    axle.a = PhysicsBody::of(anchor);
    axle.b = PhysicsBody::of(wheel);
    axle.anchorA = WKPoint(100, -100);  // the wheel's centre, in the anchor's space
    axle.axis = WKPoint(0, 1);
    axle.frequency = 4;
    axle.enableMotor = true;
    axle.motorSpeed = 180;
    axle.maxMotorTorque = 1e6f;
    ASSERT_NE(world->createJoint(axle), nullptr);
    stepTo(120);
    frame();
    EXPECT_NEAR(hinge->getAngle(), 30.0f, 1.0f);
    const WKPoint d = ball->getPosition() - anchor->getPosition();
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 40.0f, 0.5f);
    EXPECT_NEAR(slider->getPositionY(), 250.0f, 0.1f);
    EXPECT_NEAR(slider->getPositionX(), 100.0f + 30.0f * 2.0f, 1.0f);
    EXPECT_NEAR(welded->getPositionY(), 200.0f, 1.0f);
    EXPECT_NEAR(PhysicsBody::of(wheel)->getAngularVelocity(), 180.0f, 1.0f);
    EXPECT_NEAR(wheel->getPositionX(), 500.0f, 0.1f);
}

// A mouse joint drags a body to a touch.
TEST_F(PhysicsWorldTest, MouseJointDragsABody) {
    WKNode* box = addBody(WKPoint(100, 24), PhysicsShape::box(WKSize(16, 16)));
    PhysicsJointDef drag;
    drag.type = JointType::Mouse;
    drag.a = PhysicsBody::of(floor);
    drag.b = PhysicsBody::of(box);
    drag.target = WKPoint(100, 24);
    PhysicsJoint* joint = world->createJoint(drag);
    ASSERT_NE(joint, nullptr);
    joint->setTarget(WKPoint(300, 200));
    stepTo(180);
    frame();
    EXPECT_NEAR(box->getPositionX(), 300.0f, 4.0f);
    EXPECT_NEAR(box->getPositionY(), 200.0f, 4.0f);
    joint->retain();  // kept past its end
    world->destroyJoint(joint);
    EXPECT_FALSE(joint->isValid());
    joint->release();
}

// Shapes, joints, contacts and centres in one draw node: one draw call more
// than without it, and none after it is turned off.
TEST_F(PhysicsWorldTest, DebugViewDrawsInOneCall) {
    for (int i = 0; i < 20; ++i) {
        addBody(WKPoint(50.0f + 25.0f * static_cast<float>(i), 30.0f),
                i % 2 ? PhysicsShape::circle(8) : PhysicsShape::box(WKSize(16, 16)));
    }
    stepTo(30);
    frame();
    wktest::GLCallCounter calls;
    frame();
    const int without = calls.countPrefix("glDraw");
    world->setDebugDraw(true);
    ASSERT_NE(world->getDebugNode(), nullptr);
    frame();
    calls.reset();
    frame();
    EXPECT_EQ(calls.countPrefix("glDraw"), without + 1);
    // 21 bodies' outlines and centres, contact points: many shapes, one buffer.
    EXPECT_GT(world->getDebugNode()->getVertexCount(), 21u * 12u);
    world->setDebugDraw(false);
    EXPECT_EQ(world->getDebugNode(), nullptr);
    calls.reset();
    frame();
    EXPECT_EQ(calls.countPrefix("glDraw"), without);
}
