// What a physics step costs with its nodes, against Box2D's own step: a
// plain program counted under callgrind by bench/bench_physics_step.py.
//
//   bench_physics_step --mode engine|box2d [--bodies 1000] [--settle 600] [--k 60] [--sleep]
//
// Both modes build the same stack of boxes in a room (the same defs, in the
// same order), step it --settle times to rest, then count --k steps with
// callgrind's instrumentation on: "box2d" a bare b2World::Step, "engine" a
// PhysicsWorld's fixed step (the nodes' moves taken to their bodies, the
// last places kept, the step, contacts handed on) and its frame's update
// (every node placed between the last two steps). Without --sleep the
// bodies may not sleep, so the solver works on the whole resting stack each
// step; with it, they fall asleep as a game's would. Prints the hash of the
// bodies after the last step: the two modes must give the same one.

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"
#include "extensions/physics/PhysicsBody.h"
#include "extensions/physics/PhysicsWorld.h"

using namespace wick;
using namespace wick::extension;

namespace {

const float kStep = 1.0f / 60.0f;
const float kScale = 16.0f;  // points a metre

struct Options {
    std::string mode = "engine";
    int bodies = 1000;
    int settle = 600;
    int k = 60;
    bool sleep = false;
};

// Where body i starts, in metres: rows of 20 boxes of 1 m in a 22 m room.
b2Vec2 place(int i) {
    return b2Vec2(1.5f + 1.0f * static_cast<float>(i % 20) + 0.02f * static_cast<float>(i / 20 % 2),
                  1.0f + 1.0f * static_cast<float>(i / 20));
}

unsigned long long hashOf(b2World& world) {
    // Bodies in the order made (Box2D lists the newest first).
    std::vector<b2Body*> bodies;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) {
            bodies.insert(bodies.begin(), b);
        }
    }
    unsigned long long h = 1469598103934665603ull;
    for (b2Body* b : bodies) {
        const float v[3] = {b->GetPosition().x, b->GetPosition().y, b->GetAngle()};
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, v, sizeof v);
        for (unsigned char byte : bytes) {
            h = (h ^ byte) * 1099511628211ull;
        }
    }
    return h;
}

void room(b2World& world) {
    b2BodyDef def;
    b2Body* ground = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(11.0f, 0.5f, b2Vec2(11.0f, 0.0f), 0.0f);
    ground->CreateFixture(&box, 0.0f);
    box.SetAsBox(0.5f, 40.0f, b2Vec2(0.5f, 40.0f), 0.0f);
    ground->CreateFixture(&box, 0.0f);
    box.SetAsBox(0.5f, 40.0f, b2Vec2(21.5f, 40.0f), 0.0f);
    ground->CreateFixture(&box, 0.0f);
}

int runBox2D(const Options& o) {
    b2World world(b2Vec2(0.0f, -10.0f));
    room(world);
    for (int i = 0; i < o.bodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = place(i);
        def.allowSleep = o.sleep;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.49f, 0.49f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.0f;
        fd.friction = 0.6f;
        body->CreateFixture(&fd);
    }
    for (int i = 0; i < o.settle; ++i) {
        world.Step(kStep, 8, 3);
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < o.k; ++i) {
        world.Step(kStep, 8, 3);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("box2d: %d bodies, %d counted steps, hash %016llx\n", o.bodies, o.k, hashOf(world));
    return 0;
}

int runEngine(const Options& o) {
    PhysicsWorld* world = PhysicsWorld::create(WKPoint(0.0f, -10.0f * kScale), kScale);
    world->retain();
    // The same room, as one static body of three boxes on a node.
    WKNode* groundNode = WKNode::create();
    world->addChild(groundNode);
    PhysicsBodyDef groundDef;
    groundDef.type = BodyType::Static;
    PhysicsBody* ground = PhysicsBody::create(groundNode, groundDef);
    ground->addShape(PhysicsShape::box(WKSize(22 * kScale, 1 * kScale), WKPoint(11 * kScale, 0)));
    ground->addShape(PhysicsShape::box(WKSize(1 * kScale, 80 * kScale), WKPoint(0.5f * kScale, 40 * kScale)));
    ground->addShape(PhysicsShape::box(WKSize(1 * kScale, 80 * kScale), WKPoint(21.5f * kScale, 40 * kScale)));
    for (int i = 0; i < o.bodies; ++i) {
        WKNode* node = WKNode::create();
        const b2Vec2 p = place(i);
        node->setPosition(WKPoint(p.x * kScale, p.y * kScale));
        world->addChild(node);
        PhysicsBodyDef def;
        def.allowSleep = o.sleep;
        PhysicsShape box = PhysicsShape::box(WKSize(0.98f * kScale, 0.98f * kScale));
        box.friction = 0.6f;
        PhysicsBody::create(node, def)->addShape(box);
    }
    // Nodes under a world outside a running scene: in a game the world runs.
    world->onEnter();
    WKPoolManager::sharedPoolManager()->pop();
    for (int i = 0; i < o.settle; ++i) {
        world->fixedUpdate(kStep);
        world->update(kStep);
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < o.k; ++i) {
        world->fixedUpdate(kStep);
        world->update(kStep);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("engine: %d bodies, %d counted steps, hash %016llx\n", o.bodies, o.k, hashOf(*world->getB2World()));
    world->onExit();
    world->release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--mode") {
            o.mode = v, ++i;
        } else if (a == "--bodies") {
            o.bodies = std::atoi(v), ++i;
        } else if (a == "--settle") {
            o.settle = std::atoi(v), ++i;
        } else if (a == "--k") {
            o.k = std::atoi(v), ++i;
        } else if (a == "--sleep") {
            o.sleep = true;
        } else {
            std::fprintf(stderr, "bench_physics_step: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    return o.mode == "box2d" ? runBox2D(o) : runEngine(o);
}
