#include <gtest/gtest.h>

#include "engine/nodes/WKScene.h"
#include "extensions/physics/PhysicsBody.h"
#include "extensions/physics/PhysicsWorld.h"
#include "tests/support/DirectorTestEnv.h"

// The physics block of docs/core-calls.md, compiled and run as written. The
// lines between "README: physics" and "README: end" must be the page's
// block word for word (the wick_docs_core_calls test compares them).

using namespace wick;
using namespace wick::extension;

class PhysicsDocTest : public DirectorTestEnv {};

TEST_F(PhysicsDocTest, TheBlockRuns) {
    WKScene* scene = WKScene::create();
    director->runWithScene(scene);
    // README: physics
    PhysicsWorld* world = PhysicsWorld::create(WKPoint(0, -320), 32.0f);  // gravity in points/s^2; 32 points a metre
    scene->addChild(world);                                  // steps on the director's fixed steps

    WKNode* ground = WKNode::create();
    ground->setPosition(WKPoint(160, 8));
    world->addChild(ground);
    PhysicsBodyDef fixed;
    fixed.type = BodyType::Static;
    PhysicsBody::create(ground, fixed)->addShape(PhysicsShape::box(WKSize(320, 16)));

    WKNode* crate = WKNode::create();                        // a sprite, say
    crate->setPosition(WKPoint(160, 200));
    world->addChild(crate);                                  // under the world first, then its body
    PhysicsBody* body = PhysicsBody::create(crate);          // dynamic; null (logged) under no world
    PhysicsShape box = PhysicsShape::box(WKSize(24, 24));
    box.friction = 0.6f;
    body->addShape(box);                                     // false (logged) for a bad size or polygon
    body->applyImpulse(WKPoint(body->getMass() * 60, 0));    // 60 points/s to the right

    int landed = 0;
    world->setContactListener([&](const PhysicsContact& c) {  // after the step: may remove nodes
        if (c.kind == PhysicsContact::Kind::Begin && (c.a == crate || c.b == crate)) {
            ++landed;
        }
    });
    world->setDebugDraw(true);                               // shapes, joints, contacts: one draw
    // README: end
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(crate->getPositionY(), 28.0f, 0.5f);         // resting on the ground
    EXPECT_GT(crate->getPositionX(), 200.0f);                // slid right before friction stopped it
    EXPECT_NE(world->getDebugNode(), nullptr);
}
