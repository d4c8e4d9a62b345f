#pragma once

#include <box2d/box2d.h>

#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "extensions/physics/PhysicsBody.h"
#include "extensions/physics/PhysicsWorld.h"
#include "tests/support/DirectorTestEnv.h"

// A running scene holding one world (gravity straight down, 32 points a
// metre) with a static floor whose top is at y 16, from x 0 to 640.
class PhysicsTestEnv : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        scene = wick::WKScene::create();
        world = wick::extension::PhysicsWorld::create(wick::WKPoint(0, -320), 32.0f);
        ASSERT_NE(world, nullptr);
        scene->addChild(world);
        floor = addBody(wick::WKPoint(320, 8), wick::extension::PhysicsShape::box(wick::WKSize(640, 16)),
                        wick::extension::BodyType::Static);
        director->runWithScene(scene);
        frame();  // the scene enters
    }

    // A node at the point with a body of one shape, under the world.
    wick::WKNode* addBody(const wick::WKPoint& at, const wick::extension::PhysicsShape& shape,
                          wick::extension::BodyType type = wick::extension::BodyType::Dynamic,
                          wick::WKNode* parent = nullptr) {
        wick::WKNode* node = wick::WKNode::create();
        node->setPosition(at);
        (parent ? parent : world)->addChild(node);
        wick::extension::PhysicsBodyDef def;
        def.type = type;
        wick::extension::PhysicsBody* body = wick::extension::PhysicsBody::create(node, def);
        EXPECT_NE(body, nullptr);
        if (body) {
            EXPECT_TRUE(body->addShape(shape));
        }
        return node;
    }

    // Frames at the rate until the world has taken the steps.
    void stepTo(long long steps, double fps = 60) {
        for (int guard = 0; world->getStepCount() < steps && guard < 100000; ++guard) {
            frame(1.0 / fps);
        }
    }

    wick::WKScene* scene = nullptr;
    wick::extension::PhysicsWorld* world = nullptr;
    wick::WKNode* floor = nullptr;
};
