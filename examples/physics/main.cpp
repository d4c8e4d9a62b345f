// physics: bodies on the engine's nodes through the physics extension. A
// room of 480 x 320 points at 16 points a metre holds a pile of 200 boxes
// and circles falling in, a bridge of planks on revolute joints, a one-way
// platform a ball is thrown up through, a crate a finger (or the mouse)
// drags, and a sensor counting the bodies that enter it. D (or --debug)
// turns the debug view on and off: shapes, joints, contacts and centres
// in one draw node.
//
//   physics --headless --fps 30 --frames 301 --screenshot rest.png
//   physics --headless --fps 144 --frames 1441 --drag --debug
//
// After step 600 it prints the hash of every body's position and angle and
// the sensor's count, the same at any --fps; at the end, how many bodies
// rest in view, and with --debug the draw calls of a frame without and
// with the debug view.

#include <cstdio>
#include <string>

#include "engine/base/WKDrawCounter.h"
#include "engine/platform/linux/wick_linux.h"
#include "extensions/physics/PhysicsBody.h"
#include "extensions/physics/PhysicsWorld.h"

using namespace wick;
using namespace wick::extension;

namespace {

const WKSize kDesign(480, 320);
const float kPointsPerMetre = 16.0f;
const int kPile = 200;
const long long kReportStep = 600;

bool s_drag = false;
bool s_debug = false;

// Reads the engine's count of draw calls where it is drawn: one first
// and one last in the playground give the draws of all between.
class DrawCount : public WKNode {
public:
    WK_CREATE_FUNC(DrawCount);
    void draw() override { draws = g_uNumberOfDraws; }
    unsigned int draws = 0;
};

// A node showing its body's shape, drawn around the node's origin.
WKDrawNode* shapeNode(const PhysicsShape& shape, const wkColor4F& colour) {
    WKDrawNode* node = WKDrawNode::create();
    if (shape.kind == PhysicsShape::Kind::Circle) {
        node->drawCircle(WKPoint(), shape.radius, colour, 0.0f, colour);
        node->drawSegment(WKPoint(), WKPoint(shape.radius, 0), 1.0f, wkColor4F{0.1f, 0.1f, 0.2f, 1.0f});
    } else {
        const float w = shape.size.width / 2, h = shape.size.height / 2;
        node->drawRect(WKPoint(-w, -h), WKPoint(w, h), colour, 0.0f, colour);
    }
    return node;
}

class Playground : public WKLayer {
public:
    WK_CREATE_FUNC(Playground);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        m_before = DrawCount::create();
        addChildWithZ(m_before, -(1 << 30));
        addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));
        world = PhysicsWorld::create(WKPoint(0, -160), kPointsPerMetre);  // 10 m/s^2
        if (!world) {
            return false;
        }
        addChild(world);
        world->setContactListener([this](const PhysicsContact& c) {
            if (c.kind == PhysicsContact::Kind::SensorEnter && c.a == m_sensor) {
                ++entered;
            }
        });
        buildRoom();
        buildPile();
        buildBridge();
        buildPlatform();
        m_counter = DrawCount::create();
        addChildWithZ(m_counter, 1 << 30);
        setKeyboardEnabled(true);
        setTouchEnabled(true);
        setTouchMode(kWKTouchesOneByOne);
        scheduleFixedUpdateWithPriority(1);  // after the world's step
        scheduleUpdate();
        if (s_debug) {
            world->setDebugDraw(true);
        }
        return true;
    }

    // The finger: the body under it is pulled along by a mouse joint.
    bool touchBegan(WKTouch* touch, WKEvent*) override { return press(world->convertToNodeSpace(touch->getLocation())); }
    void touchMoved(WKTouch* touch, WKEvent*) override { move(world->convertToNodeSpace(touch->getLocation())); }
    void touchEnded(WKTouch*, WKEvent*) override { letGo(); }
    void touchCancelled(WKTouch*, WKEvent*) override { letGo(); }

    void keyPressed(WKKeyCode code) override {
        if (code == kWKKeyD) {
            world->setDebugDraw(!world->isDebugDraw());
        }
    }

    void fixedUpdate(float) override {
        const long long step = world->getStepCount();
        if (s_drag) {
            // A scripted finger on the world's steps, the same at any rate:
            // it takes the crate at step 30 and lays it on the platform.
            if (step == 30) {
                press(PhysicsBody::of(m_crate)->getPosition());  // the body's, not the drawn place
            } else if (step > 30 && step <= 150) {
                const float t = static_cast<float>(step - 30) / 120.0f;
                move(WKPoint(420.0f + (400.0f - 420.0f) * t, 24.0f + (200.0f - 24.0f) * t));
            } else if (step == 151) {
                letGo();
            }
        }
        if (step == 200) {
            // The ball thrown up through the one-way platform from below.
            PhysicsBody::of(m_ball)->setVelocity(WKPoint(0, 230));
        }
        if (step == kReportStep) {
            std::printf("physics: step %lld: hash %016llx, sensor entered %d, awake %d, crate at (%.1f, %.1f), "
                        "ball at (%.1f, %.1f)\n",
                        step, world->hashBodies(), entered, awake(),
                        static_cast<double>(PhysicsBody::of(m_crate)->getPosition().x),
                        static_cast<double>(PhysicsBody::of(m_crate)->getPosition().y),
                        static_cast<double>(PhysicsBody::of(m_ball)->getPosition().x),
                        static_cast<double>(PhysicsBody::of(m_ball)->getPosition().y));
            std::fflush(stdout);
        }
    }

    void update(float) override {
        ++m_frames;
        if (s_debug) {
            // Frame 2n: draws with the view read; then off, then on again.
            if (m_frames == 20) {
                m_withDebug = m_counter->draws - m_before->draws;
                world->setDebugDraw(false);
            } else if (m_frames == 22) {
                m_withoutDebug = m_counter->draws - m_before->draws;
                world->setDebugDraw(true);
            }
        }
    }

    int awake() const {
        int n = 0;
        for (WKNode* node : m_pile) {
            n += PhysicsBody::of(node)->isAwake() ? 1 : 0;
        }
        return n;
    }

    // The pile's bodies whose nodes stand inside the room, below its top.
    int inView() const {
        int n = 0;
        for (WKNode* node : m_pile) {
            const WKPoint p = node->getPosition();
            n += p.x > 8 && p.x < 472 && p.y > 8 && p.y < kDesign.height ? 1 : 0;
        }
        return n;
    }

    void report() const {
        std::printf("physics: %d of %d bodies at rest in view (%d awake)\n", inView(), kPile, awake());
        if (s_debug) {
            std::printf("physics: debug view: %u draws a frame without it, %u with it\n", m_withoutDebug, m_withDebug);
        }
    }

    PhysicsWorld* world = nullptr;
    int entered = 0;

private:
    WKNode* add(const WKPoint& at, const PhysicsShape& shape, BodyType type, const wkColor4F& colour) {
        WKNode* node = shapeNode(shape, colour);
        node->setPosition(at);
        world->addChild(node);
        PhysicsBodyDef def;
        def.type = type;
        PhysicsBody* body = PhysicsBody::create(node, def);
        if (body) {
            body->addShape(shape);
        }
        return node;
    }

    void buildRoom() {
        const wkColor4F grey{0.5f, 0.5f, 0.55f, 1.0f};
        m_floor = add(WKPoint(240, 4), PhysicsShape::box(WKSize(480, 8)), BodyType::Static, grey);
        add(WKPoint(4, 200), PhysicsShape::box(WKSize(8, 400)), BodyType::Static, grey);
        add(WKPoint(476, 200), PhysicsShape::box(WKSize(8, 400)), BodyType::Static, grey);
        // The pile's bay, closed on its right by a low wall.
        add(WKPoint(304, 80), PhysicsShape::box(WKSize(8, 160)), BodyType::Static, grey);
        // The sensor: the bay's lowest 40 points, counting what enters.
        PhysicsShape zone = PhysicsShape::box(WKSize(292, 40));
        zone.sensor = true;
        m_sensor = WKNode::create();
        m_sensor->setPosition(WKPoint(154, 28));
        world->addChild(m_sensor);
        PhysicsBodyDef def;
        def.type = BodyType::Static;
        PhysicsBody::create(m_sensor, def)->addShape(zone);
    }

    void buildPile() {
        for (int i = 0; i < kPile; ++i) {
            const float x = 20.0f + 14.0f * static_cast<float>(i % 20);
            const float y = 120.0f + 16.0f * static_cast<float>(i / 20);
            const bool round = i % 3 == 0;
            PhysicsShape shape = round ? PhysicsShape::circle(5.5f) : PhysicsShape::box(WKSize(11, 11));
            shape.friction = 0.6f;
            const wkColor4F colour = round ? wkColor4F{0.2f, 0.8f, 0.9f, 1.0f} : wkColor4F{1.0f, 0.55f, 0.1f, 1.0f};
            WKNode* node = add(WKPoint(x + (i / 20 % 2 ? 4.0f : 0.0f), y), shape, BodyType::Dynamic, colour);
            node->setRotation(static_cast<float>((i * 17) % 40));
            m_pile.push_back(node);
        }
    }

    void buildBridge() {
        const wkColor4F wood{0.6f, 0.4f, 0.2f, 1.0f};
        const wkColor4F grey{0.5f, 0.5f, 0.55f, 1.0f};
        WKNode* left = add(WKPoint(316, 240), PhysicsShape::box(WKSize(8, 8)), BodyType::Static, grey);
        WKNode* right = add(WKPoint(468, 240), PhysicsShape::box(WKSize(8, 8)), BodyType::Static, grey);
        WKNode* previous = left;
        WKPoint anchor(4, 0);  // in the previous node's space
        for (int i = 0; i < 8; ++i) {
            WKNode* plank = add(WKPoint(329.0f + 18.0f * static_cast<float>(i), 240), PhysicsShape::box(WKSize(18, 4)),
                                BodyType::Dynamic, wood);
            PhysicsJointDef jd;
            jd.type = JointType::Revolute;
            jd.a = PhysicsBody::of(previous);
            jd.b = PhysicsBody::of(plank);
            jd.anchorA = anchor;
            world->createJoint(jd);
            previous = plank;
            anchor = WKPoint(9, 0);
        }
        PhysicsJointDef last;
        last.type = JointType::Revolute;
        last.a = PhysicsBody::of(previous);
        last.b = PhysicsBody::of(right);
        last.anchorA = anchor;
        world->createJoint(last);
    }

    void buildPlatform() {
        WKNode* platform = add(WKPoint(400, 120), PhysicsShape::box(WKSize(100, 6)), BodyType::Static,
                               wkColor4F{0.3f, 0.9f, 0.3f, 1.0f});
        PhysicsBody::of(platform)->setOneWay(true);
        m_ball = add(WKPoint(444, 14), PhysicsShape::circle(6), BodyType::Dynamic, wkColor4F{1.0f, 1.0f, 1.0f, 1.0f});
        m_crate = add(WKPoint(420, 16), PhysicsShape::box(WKSize(16, 16)), BodyType::Dynamic,
                      wkColor4F{0.9f, 0.2f, 0.6f, 1.0f});
    }

    bool press(const WKPoint& at) {
        for (WKNode* node : world->queryPoint(at)) {
            PhysicsBody* body = PhysicsBody::of(node);
            if (body->getType() == BodyType::Dynamic) {
                PhysicsJointDef jd;
                jd.type = JointType::Mouse;
                jd.a = PhysicsBody::of(m_floor);
                jd.b = body;
                jd.target = at;
                jd.maxForce = 1000.0f * body->getMass() * kPointsPerMetre;
                m_finger = world->createJoint(jd);
                if (m_finger) {
                    m_finger->retain();
                }
                return m_finger != nullptr;
            }
        }
        return false;
    }

    void move(const WKPoint& to) {
        if (m_finger) {
            m_finger->setTarget(to);
        }
    }

    void letGo() {
        if (m_finger) {
            world->destroyJoint(m_finger);
            m_finger->release();
            m_finger = nullptr;
        }
    }

    std::vector<WKNode*> m_pile;
    WKNode* m_floor = nullptr;
    WKNode* m_sensor = nullptr;
    WKNode* m_ball = nullptr;
    WKNode* m_crate = nullptr;
    PhysicsJoint* m_finger = nullptr;
    DrawCount* m_before = nullptr;
    DrawCount* m_counter = nullptr;
    int m_frames = 0;
    unsigned int m_withDebug = 0;
    unsigned int m_withoutDebug = 0;
};

class PhysicsApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(kDesign.width, kDesign.height, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);
        playground = Playground::create();
        if (!playground) {
            return false;
        }
        playground->retain();
        WKScene* scene = WKScene::create();
        scene->addChild(playground);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    Playground* playground = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("physics");
    launcher.options().title = "Physics";
    launcher.options().width = 960;
    launcher.options().height = 640;
    launcher.addOption("--drag", nullptr, "drag the crate onto the platform by a scripted finger",
                       [](const char*) { s_drag = true; return true; });
    launcher.addOption("--debug", nullptr, "start with the debug view on (D turns it on and off)",
                       [](const char*) { s_debug = true; return true; });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    PhysicsApp app;
    const int status = launcher.run(app);
    if (app.playground) {
        app.playground->report();
        app.playground->release();
    }
    return status;
}
