/*
 * Feeds unusable sizes, points, vectors, joints and world settings to the physics calls and checks
 * that they are refused instead of reaching the simulation. The first test walks a table whose
 * rows pair a fragment of the expected log text with a closure that makes one bad call, then steps
 * the world to see that the body they share is still sound. The second corrupts a node's position
 * instead, and relies on the next frames to put it back from the body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/extensions/physics/PhysicsTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::extension;

namespace {

// Comparisons such as x <= 0 are false for NaN, so a plain range check lets it through; only a
// test for finiteness stops it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

class PhysicsBadInputTest : public PhysicsTestEnv {
protected:
    // The body is dynamic by addBody's default type, and at y 200 it starts well clear of the
    // floor's top at y 16.
    PhysicsBody* dynamicBody() {
        WKNode* node = addBody(WKPoint(200, 200), PhysicsShape::circle(8));
        return PhysicsBody::of(node);
    }
};

// Each bad value is refused with one log line naming the call, and the
// world steps on unharmed.
TEST_F(PhysicsBadInputTest, EachBadValueIsNamedOnce) {
    PhysicsBody* body = dynamicBody();
    // A second valid body, so that in the NaN anchor case the anchor is the only thing wrong with
    // the joint.
    PhysicsBody* other = PhysicsBody::of(addBody(WKPoint(240, 200), PhysicsShape::circle(8)));
    const std::vector<WKPoint> line = {WKPoint(0, 0), WKPoint(10, 10), WKPoint(20, 20), WKPoint(30, 30)};
    std::vector<WKPoint> nine;
    for (int i = 0; i < 9; ++i) {
        // 0.69813 radians is about 40 degrees, a ninth of a turn, so the points form a regular
        // convex nine-sided polygon and only their number can be the reason for refusal.
        const float a = static_cast<float>(i) * 0.69813f;
        nine.emplace_back(20.0f * std::cos(a), 20.0f * std::sin(a));
    }
    struct Case {
        const char* what;
        const char* line;
        // True when the call was refused. Calls without a result to test, such as setVelocity,
        // just return true, so for them the log counts are the whole check.
        std::function<bool()> refused;
    };
    // The closures hold the locals by reference and run only in the loop below, where a LogCapture
    // is already listening.
    const Case cases[] = {
        {"zero box", "addShape: refused: a box's size",
         [&] { return !body->addShape(PhysicsShape::box(WKSize(0, 10))); }},
        {"negative box", "addShape: refused: a box's size",
         [&] { return !body->addShape(PhysicsShape::box(WKSize(10, -4))); }},
        {"NaN box", "addShape: refused: a box's size",
         [&] { return !body->addShape(PhysicsShape::box(WKSize(kNaN, 4))); }},
        {"zero circle", "addShape: refused: a circle's radius",
         [&] { return !body->addShape(PhysicsShape::circle(0)); }},
        {"infinite circle", "addShape: refused: a circle's radius",
         [&] { return !body->addShape(PhysicsShape::circle(kInf)); }},
        {"nine points", "more than 8 points", [&] { return !body->addShape(PhysicsShape::polygon(nine)); }},
        {"collinear", "its points on one line", [&] { return !body->addShape(PhysicsShape::polygon(line)); }},
        {"two points", "too few points",
         [&] { return !body->addShape(PhysicsShape::polygon({WKPoint(0, 0), WKPoint(1, 0)})); }},
        {"repeated point", "two points at one place",
         [&] {
             return !body->addShape(PhysicsShape::polygon({WKPoint(0, 0), WKPoint(0, 0), WKPoint(10, 0), WKPoint(0, 10)}));
         }},
        {"NaN chain", "a point not finite",
         [&] { return !body->addShape(PhysicsShape::chain({WKPoint(0, 0), WKPoint(kNaN, 1)})); }},
        {"one-point edge", "two points at one place",
         [&] { return !body->addShape(PhysicsShape::edge(WKPoint(5, 5), WKPoint(5, 5))); }},
        {"negative density", "a density, friction or restitution",
         [&] {
             PhysicsShape s = PhysicsShape::circle(4);
             s.density = -1;
             return !body->addShape(s);
         }},
        {"NaN velocity", "setVelocity: refused", [&] { body->setVelocity(WKPoint(kNaN, 0)); return true; }},
        {"infinite force", "applyForce: refused", [&] { body->applyForce(WKPoint(0, kInf)); return true; }},
        {"NaN impulse", "applyImpulseAt: refused",
         [&] { body->applyImpulseAt(WKPoint(1, 1), WKPoint(kNaN, 0)); return true; }},
        {"NaN torque", "applyTorque: refused", [&] { body->applyTorque(kNaN); return true; }},
        {"joint with itself", "createJoint: refused: a joint of a body with itself",
         [&] {
             PhysicsJointDef d;
             d.a = d.b = body;
             return world->createJoint(d) == nullptr;
         }},
        {"joint NaN anchor", "createJoint: refused: an anchor",
         [&] {
             PhysicsJointDef d;
             d.a = body;
             d.b = other;
             d.anchorA = WKPoint(kNaN, 0);
             return world->createJoint(d) == nullptr;
         }},
        {"joint without a body", "createJoint: refused: both bodies",
         [&] {
             PhysicsJointDef d;
             d.a = body;
             return world->createJoint(d) == nullptr;
         }},
        {"no world", "is under no PhysicsWorld",
         [&] { return PhysicsBody::create(WKNode::create()) == nullptr; }},
        {"NaN position", "PhysicsBody::create: refused: node",
         [&] {
             // The node goes under the world before its body is asked for, so the refusal is about
             // the position and not about a missing world.
             WKNode* node = WKNode::create();
             node->setPosition(WKPoint(kNaN, 3));
             world->addChild(node);
             return PhysicsBody::create(node) == nullptr;
         }},
        {"second body", "has a body already", [&] { return PhysicsBody::create(body->getNode()) == nullptr; }},
        {"NaN gravity", "PhysicsWorld::create: refused",
         [&] { return PhysicsWorld::create(WKPoint(kNaN, 0), 32) == nullptr; }},
        {"zero scale", "PhysicsWorld::create: refused",
         [&] { return PhysicsWorld::create(WKPoint(0, 0), 0) == nullptr; }},
        {"NaN ray", "rayCast: refused",
         [&] { return world->rayCast(WKPoint(kNaN, 0), WKPoint(1, 1)).node == nullptr; }},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts its counts at zero, so lines from an earlier case
        // can't be counted here.
        LogCapture log;
        EXPECT_TRUE(c.refused()) << c.what;
        EXPECT_EQ(log.count(c.line), 1u) << c.what;
        // With the count above, this shows that the expected line is the only one logged.
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    // Box2D keeps fixtures in a linked list, so a null next after the head means no refused shape
    // was attached.
    EXPECT_EQ(body->getB2Body()->GetFixtureList()->GetNext(), nullptr);  // only its circle
    stepTo(30);
    EXPECT_TRUE(std::isfinite(body->getPosition().y));
}

// A node moved to a place that is no place: the body stays, the node is
// put back, one line says so.
TEST_F(PhysicsBadInputTest, ANodeMovedToNaNIsPutBack) {
    PhysicsBody* body = dynamicBody();
    stepTo(2);
    frame();
    const WKPoint before = body->getNode()->getPosition();
    LogCapture log;
    body->getNode()->setPosition(WKPoint(kNaN, kNaN));
    // Two frames, so that a refusal repeated on every frame would raise the count past one.
    frame();
    frame();
    EXPECT_EQ(log.count("refused to move the body"), 1u);
    EXPECT_TRUE(std::isfinite(body->getNode()->getPositionX()));
    // Only x is compared with its old value, because gravity keeps changing y while the body
    // falls.
    EXPECT_NEAR(body->getNode()->getPositionX(), before.x, 1e-3f);
}
