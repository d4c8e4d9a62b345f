/*
 * Runs a Box2D simulation in metres and radians behind an interface in points and clockwise
 * degrees. A fixed step first carries node moves into the bodies, notes each moving body's pose,
 * steps Box2D, destroys the bodies removed meanwhile and only then hands out the contacts gathered
 * by the listener. The frame update goes the other way and sets nodes between the noted pose and
 * the current one. Both directions rest on the last placed position and rotation kept in each
 * body: a node that differs from them was moved by the game. A Box2D body's user data names its
 * PhysicsBody, and a zero there marks one that has left, which callbacks and queries must skip.
 */
#include "extensions/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/render/WKDrawNode.h"
#include "extensions/physics/PhysicsBody.h"
#include "extensions/physics/PhysicsDebugDraw.h"
#include "extensions/physics/PhysicsUnits.h"

namespace wick {
namespace extension {

namespace {

// Gives null once removeBody has zeroed the user data, which can happen while the Box2D body still
// exists, so callers test the result before using it.
PhysicsBody* bodyOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

// Box2D's callbacks. Contacts are written down here and handed to the game
// after the step, when Box2D's world may be changed again.
class PhysicsWorld::Listener : public b2ContactListener, public b2DestructionListener {
public:
    explicit Listener(PhysicsWorld* world) : m_world(world) {}

    // One contact as noted during the step, with point and normal still in Box2D's terms;
    // deliverContacts turns the point into points. The two nodes are retained by record and
    // released by deliverContacts, or by the world's destructor if they were never delivered.
    struct Pending {
        PhysicsContact::Kind kind;
        WKNode* a;  // retained until delivered
        WKNode* b;
        b2Vec2 point;
        b2Vec2 normal;
        bool hasPoint;
    };

    void BeginContact(b2Contact* contact) override { record(contact, true); }
    void EndContact(b2Contact* contact) override {
        // Forgotten first: a contact may end because a body left.
        auto it = std::find(m_passing.begin(), m_passing.end(), contact);
        // The order of m_passing carries no meaning, so the last entry fills the gap. The entry
        // must go, because Box2D reuses contact memory and a later contact at the same address
        // would otherwise pass through a platform.
        if (it != m_passing.end()) {
            *it = m_passing.back();
            m_passing.pop_back();
        }
        record(contact, false);
    }

    // Box2D enables a contact again each time it updates it, so a refusal holds for one step and
    // is decided anew here in the next. The one-way rule comes first, and a pair it turns away
    // never reaches the game's filter.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        PhysicsBody* a = bodyOf(contact->GetFixtureA());
        PhysicsBody* b = bodyOf(contact->GetFixtureB());
        if (!a || !b) {
            return;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        if ((a->isOneWay() || b->isOneWay()) && !solidOneWay(contact, a, manifold.normal)) {
            contact->SetEnabled(false);
            return;
        }
        // The normal is a unit direction from a to b, so it is passed on without scaling to
        // points.
        if (m_world->m_preSolve) {
            const WKPoint normal(manifold.normal.x, manifold.normal.y);
            if (!m_world->m_preSolve(a, b, normal)) {
                contact->SetEnabled(false);
            }
        }
    }

    // Box2D calls this for joints it destroys along with one of their bodies, not for a joint
    // destroyed by its own call.
    void SayGoodbye(b2Joint* joint) override { m_world->jointGone(joint); }
    void SayGoodbye(b2Fixture*) override {}

    std::vector<Pending> pending;

private:
    // A body meets a one-way platform's top from above: solid. Met from
    // below or the side, it passes for as long as the two touch.
    bool solidOneWay(b2Contact* contact, PhysicsBody* a, const b2Vec2& normalAtoB) {
        // Once refused, a contact stays refused until EndContact forgets it. Without this memory a
        // body rising through the platform would turn solid halfway, as soon as the normal came to
        // point up.
        if (std::find(m_passing.begin(), m_passing.end(), contact) != m_passing.end()) {
            return false;
        }
        // When both bodies are one-way, a counts as the platform.
        const bool platformIsA = a->isOneWay();
        b2Body* platform = platformIsA ? contact->GetFixtureA()->GetBody() : contact->GetFixtureB()->GetBody();
        // The platform's own up direction, so a tilted platform is solid along its tilted top.
        const b2Vec2 up = platform->GetWorldVector(b2Vec2(0.0f, 1.0f));
        // The manifold's normal runs from A to B, so it is reversed when the platform is B.
        const b2Vec2 towardsOther = platformIsA ? normalAtoB : -normalAtoB;
        // Both vectors have length 1, so 0.5 is the cosine of 60 degrees: a normal further than
        // that from up passes. On a level platform a normal of (0.6, 0.8) gives 0.8 and is solid,
        // one of (1, 0) gives 0 and passes.
        if (b2Dot(towardsOther, up) < 0.5f) {
            m_passing.push_back(contact);
            return false;
        }
        return true;
    }

    // Runs inside the step or while a body is destroyed, so it only copies what delivery will
    // need; the contact itself may be gone by then.
    void record(b2Contact* contact, bool begin) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        PhysicsBody* a = bodyOf(fa);
        PhysicsBody* b = bodyOf(fb);
        // A body leaving the world says nothing more.
        if (!a || !b || !a->getNode() || !b->getNode()) {
            return;
        }
        Pending p{};
        p.a = a->getNode();
        p.b = b->getNode();
        if (fa->IsSensor() || fb->IsSensor()) {
            p.kind = begin ? PhysicsContact::Kind::SensorEnter : PhysicsContact::Kind::SensorLeave;
            // The sensor's node goes first. If both fixtures are sensors, Box2D's order stays.
            if (!fa->IsSensor()) {
                std::swap(p.a, p.b);
            }
        } else {
            p.kind = begin ? PhysicsContact::Kind::Begin : PhysicsContact::Kind::End;
            if (begin && contact->GetManifold()->pointCount > 0) {
                b2WorldManifold manifold;
                contact->GetWorldManifold(&manifold);
                p.point = manifold.points[0];
                p.normal = manifold.normal;
                p.hasPoint = true;
            }
        }
        // One retain for each event, so the node pointers hold even if an earlier handler removes
        // the nodes from the scene.
        p.a->retain();
        p.b->retain();
        pending.push_back(p);
    }

    PhysicsWorld* m_world;
    std::vector<b2Contact*> m_passing;
};

PhysicsWorld::PhysicsWorld() = default;

// Defined here, where Listener and b2World are complete types, as their unique_ptr members need.
// Game code may still hold joints, so their pointers are cleared before the world's own retain is
// given back.
PhysicsWorld::~PhysicsWorld() {
    // The bodies' components may outlive the world: they keep no pointer in.
    for (PhysicsBody* body : m_bodies) {
        body->m_body = nullptr;
        body->m_world = nullptr;
    }
    for (PhysicsJoint* joint : m_joints) {
        joint->m_joint = nullptr;
        joint->m_world = nullptr;
        joint->release();
    }
    m_joints.clear();
    if (m_listener) {
        for (auto& p : m_listener->pending) {
            p.a->release();
            p.b->release();
        }
    }
    if (m_world) {
        m_world->SetDestructionListener(nullptr);
        m_world->SetContactListener(nullptr);
    }
    // The listener is declared after the Box2D world and would be destroyed before it; the
    // explicit reset ends the Box2D world while the listener still exists.
    m_world.reset();
}

PhysicsWorld* PhysicsWorld::create(const WKPoint& gravity, float pointsPerMetre) {
    auto* world = new PhysicsWorld();
    if (world->initWorld(gravity, pointsPerMetre)) {
        world->autorelease();
        return world;
    }
    // Not yet in the autorelease pool, so a refused world is deleted directly.
    delete world;
    return nullptr;
}

// Values are checked before anything is built, since the scale divides every length from here on.
// With 32 points a metre, a gravity of (0, -320) becomes (0, -10) in Box2D.
bool PhysicsWorld::initWorld(const WKPoint& gravity, float pointsPerMetre) {
    if (!finite(gravity) || !std::isfinite(pointsPerMetre) || pointsPerMetre <= 0.0f) {
        WKLog("PhysicsWorld::create: refused: gravity (%g, %g) and %g points a metre must be finite, the scale above 0",
              static_cast<double>(gravity.x), static_cast<double>(gravity.y), static_cast<double>(pointsPerMetre));
        return false;
    }
    if (!WKNode::init()) {
        return false;
    }
    m_pointsPerMetre = pointsPerMetre;
    m_world = std::make_unique<b2World>(b2Vec2(gravity.x / pointsPerMetre, gravity.y / pointsPerMetre));
    m_listener = std::make_unique<Listener>(this);
    m_world->SetContactListener(m_listener.get());
    m_world->SetDestructionListener(m_listener.get());
    scheduleFixedUpdate();
    scheduleUpdate();
    return true;
}

void PhysicsWorld::setGravity(const WKPoint& gravity) {
    if (!finite(gravity)) {
        WKLog("PhysicsWorld::setGravity: refused: (%g, %g) is not finite", static_cast<double>(gravity.x),
              static_cast<double>(gravity.y));
        return;
    }
    m_world->SetGravity(b2Vec2(toMetres(gravity.x), toMetres(gravity.y)));
}

WKPoint PhysicsWorld::getGravity() const {
    const b2Vec2 g = m_world->GetGravity();
    return WKPoint(toPoints(g.x), toPoints(g.y));
}

void PhysicsWorld::setIterations(int velocityIterations, int positionIterations) {
    // Zero position passes are allowed, zero velocity passes are not. A refusal leaves both
    // earlier values in place.
    if (velocityIterations < 1 || positionIterations < 0) {
        WKLog("PhysicsWorld::setIterations: refused: %d velocity and %d position passes", velocityIterations,
              positionIterations);
        return;
    }
    m_velocityIterations = velocityIterations;
    m_positionIterations = positionIterations;
}

// True while Box2D is locked, when bodies can be neither created nor destroyed.
bool PhysicsWorld::isStepping() const { return m_world && m_world->IsLocked(); }

// The place in this list matters: hashBodies and the node queries follow it.
void PhysicsWorld::addBody(PhysicsBody* body) { m_bodies.push_back(body); }

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto it = std::find(m_bodies.begin(), m_bodies.end(), body);
    if (it != m_bodies.end()) {
        // Erased in place instead of swapped with the last, to keep the order of the remaining
        // bodies.
        m_bodies.erase(it);
    }
    b2Body* b = body->m_body;
    body->m_body = nullptr;
    body->m_world = nullptr;
    // A second call for the same body finds no Box2D body and ends here.
    if (!b) {
        return;
    }
    // Unnamed first, so that the contacts its end closes say nothing.
    b->GetUserData().pointer = 0;
    if (m_world->IsLocked()) {
        // Inside a step (a pre-solve filter): Box2D can neither let it go
        // nor disable it yet; it ends the step unnamed and goes after it.
        m_doomed.push_back(b);
    } else {
        // This also destroys the joints on the body, which come back through SayGoodbye to
        // jointGone.
        m_world->DestroyBody(b);
    }
}

// Finds the wrapper of a joint that Box2D is destroying, takes it off the list, clears its
// pointers so that isValid turns false, then drops the world's retain. The release comes last
// because it may delete the object.
void PhysicsWorld::jointGone(b2Joint* joint) {
    for (size_t i = 0; i < m_joints.size(); ++i) {
        if (m_joints[i]->m_joint == joint) {
            PhysicsJoint* gone = m_joints[i];
            m_joints.erase(m_joints.begin() + static_cast<long>(i));
            gone->m_joint = nullptr;
            gone->m_world = nullptr;
            gone->release();
            return;
        }
    }
}

// The order counts: node moves must reach the bodies before the previous pose is noted, or the
// next frames would slide the node from its old place. Contacts come last, when the world is
// unlocked and the step already counted.
void PhysicsWorld::fixedUpdate(float step) {
    syncFromNodes();
    for (PhysicsBody* body : m_bodies) {
        // A sleeping body whose node stands at its place moves no more.
        if (body->m_settled && !body->m_body->IsAwake()) {
            continue;
        }
        const b2Transform& t = body->m_body->GetTransform();
        body->m_previousX = t.p.x;
        body->m_previousY = t.p.y;
        body->m_previousAngle = body->m_body->GetAngle();
    }
    m_world->Step(step, m_velocityIterations, m_positionIterations);
    // Box2D is unlocked again here. These bodies were unnamed in removeBody, so the contacts they
    // close are not recorded.
    for (b2Body* b : m_doomed) {
        m_world->DestroyBody(b);
    }
    m_doomed.clear();
    ++m_steps;
    deliverContacts();
}

void PhysicsWorld::update(float /*delta*/) {
    // The alpha is the share of a fixed step that has passed since the last one: 0 shows the
    // previous pose, 1 the current one.
    placeNodes(WKDirector::sharedDirector()->getFixedStepAlpha());
    if (m_debugNode) {
        drawDebug();
    }
}

// A node moved or turned by the game since the world last placed it takes
// its body along: a teleport, the body's velocity kept.
void PhysicsWorld::syncFromNodes() {
    for (PhysicsBody* body : m_bodies) {
        syncBody(body);
    }
}

// Compares the node with what was last placed, in the parent's space, and does nothing further if
// they match. A NaN is unequal to everything, so it fails the match and reaches the finite check
// below.
void PhysicsWorld::syncBody(PhysicsBody* body) {
    WKNode* node = body->getNode();
    b2Body* b = body->m_body;
    const bool running = node->isRunning();
    // A body takes part only while its node is running. This stands before the early return, since
    // a node can start or stop running without having moved.
    if (running != b->IsEnabled()) {
        b->SetEnabled(running);
    }
    const WKPoint& position = node->getPosition();
    const float rotation = node->getRotation();
    if (position.x == body->m_placed.x && position.y == body->m_placed.y && rotation == body->m_placedRotation) {
        return;
    }
    const WKPoint here = toWorldSpace(node, position);
    if (!finite(here) || !std::isfinite(rotation)) {
        WKLog("PhysicsBody: refused to move the body of node %p to (%g, %g) turned %g: not finite",
              static_cast<void*>(node), static_cast<double>(here.x), static_cast<double>(here.y),
              static_cast<double>(rotation));
        // Putting the node back to the last placed values makes the next comparison match, so one
        // bad value is logged once and not at every step.
        node->setPosition(body->m_placed);
        node->setRotation(body->m_placedRotation);
        return;
    }
    // The sign turns clockwise into anticlockwise: a rotation of 90 degrees becomes about -1.571
    // radians.
    b->SetTransform(b2Vec2(toMetres(here.x), toMetres(here.y)), -rotation * kRadiansPerDegree);
    // SetTransform does not wake a body, and a sleeping one would stay hanging where it was put.
    b->SetAwake(true);
    body->m_placed = position;
    body->m_placedRotation = rotation;
    // Previous and current pose are made equal, so the node jumps to its new place and does not
    // glide there over the next frames.
    body->m_previousX = b->GetPosition().x;
    body->m_previousY = b->GetPosition().y;
    body->m_previousAngle = b->GetAngle();
}

WKPoint PhysicsWorld::toWorldSpace(WKNode* node, const WKPoint& position) {
    WKNode* parent = node->getParent();
    // A direct child of the world, or a node without a parent, needs no conversion. Returning the
    // position untouched also spares it the rounding of a trip through two transforms.
    if (parent == this || !parent) {
        return position;
    }
    return convertToNodeSpace(parent->convertToWorldSpace(position));
}

// The inverse of toWorldSpace: from the world node's space into that of the node's parent.
WKPoint PhysicsWorld::fromWorldSpace(WKNode* node, const WKPoint& position) {
    WKNode* parent = node->getParent();
    if (parent == this || !parent) {
        return position;
    }
    return parent->convertToNodeSpace(convertToWorldSpace(position));
}

// Blends each body's previous and current pose by alpha and writes it to the node. With a previous
// y of 1 metre, a current y of 1.2 and an alpha of 0.25, y is 1.05 metres, or 33.6 points at 32
// points a metre.
void PhysicsWorld::placeNodes(float alpha) {
    for (PhysicsBody* body : m_bodies) {
        b2Body* b = body->m_body;
        // The step does not move static bodies, so their nodes stay as the game set them.
        if (b->GetType() == b2_staticBody) {
            continue;
        }
        if (!b->IsAwake()) {
            // Asleep: the node goes to the body's place once and stays.
            if (body->m_settled) {
                continue;
            }
            // With both poses equal, the blend below gives the resting place whatever alpha is.
            body->m_previousX = b->GetPosition().x;
            body->m_previousY = b->GetPosition().y;
            body->m_previousAngle = b->GetAngle();
            body->m_settled = true;
        } else {
            body->m_settled = false;
        }
        const b2Vec2& p = b->GetPosition();
        const float angle = b->GetAngle();
        const float x = body->m_previousX + (p.x - body->m_previousX) * alpha;
        const float y = body->m_previousY + (p.y - body->m_previousY) * alpha;
        const float a = body->m_previousAngle + (angle - body->m_previousAngle) * alpha;
        WKPoint position(toPoints(x), toPoints(y));
        // Back from anticlockwise radians to clockwise degrees.
        const float rotation = -a * kDegreesPerRadian;
        WKNode* node = body->getNode();
        position = fromWorldSpace(node, position);
        if (position.x == body->m_placed.x && position.y == body->m_placed.y && rotation == body->m_placedRotation) {
            continue;
        }
        // Only when the game has not moved it itself since: its move wins.
        const WKPoint& now = node->getPosition();
        if (now.x != body->m_placed.x || now.y != body->m_placed.y || node->getRotation() != body->m_placedRotation) {
            // The placed values stay as they are, so the next syncFromNodes still sees the
            // difference and moves the body to the node.
            continue;
        }
        node->setPosition(position);
        node->setRotation(rotation);
        // Must hold exactly what the node was given, because the comparisons with it are exact; a
        // difference would look like a move by the game.
        body->m_placed = position;
        body->m_placedRotation = rotation;
    }
}

void PhysicsWorld::deliverContacts() {
    if (m_listener->pending.empty()) {
        return;
    }
    std::vector<Listener::Pending> events;
    // The list is emptied before any handler runs. A contact recorded while a handler changes the
    // world lands in the fresh list and waits for the next delivery, so the loop's own vector does
    // not change under it.
    events.swap(m_listener->pending);
    for (size_t i = 0; i < events.size(); ++i) {
        const Listener::Pending& p = events[i];
        // A handler may have removed either node's body since.
        PhysicsBody* a = PhysicsBody::of(p.a);
        PhysicsBody* b = PhysicsBody::of(p.b);
        // Without a listener the events are dropped, but the releases below still run.
        if (m_contactListener && a && b && a->m_body && b->m_body) {
            PhysicsContact contact;
            contact.kind = p.kind;
            contact.a = p.a;
            contact.b = p.b;
            contact.hasPoint = p.hasPoint;
            contact.point = WKPoint(toPoints(p.point.x), toPoints(p.point.y));
            // A direction has no unit, so only the point is scaled.
            contact.normal = WKPoint(p.normal.x, p.normal.y);
            m_contactListener(contact);
        }
    }
    // Released only after the last handler, so no node in the batch dies while a later event still
    // names it.
    for (auto& p : events) {
        p.a->release();
        p.b->release();
    }
}

// ---- queries ----------------------------------------------------------

namespace {

// Collects ray hits in one of two modes, steered by the value returned to Box2D: -1 ignores the
// fixture, 1 goes on with the full ray, a fraction cuts the ray there. The scale must be set
// before the cast, for the points of the hits.
struct RayCollector : b2RayCastCallback {
    bool all = false;
    std::vector<std::pair<b2Fixture*, PhysicsRayHit>> hits;
    float scale = 1.0f;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        PhysicsBody* body = bodyOf(fixture);
        if (fixture->IsSensor() || !body || !body->getNode()) {
            return -1.0f;  // not there: go on as if missed
        }
        PhysicsRayHit hit;
        hit.node = body->getNode();
        hit.point = WKPoint(point.x * scale, point.y * scale);
        hit.normal = WKPoint(normal.x, normal.y);
        hit.fraction = fraction;
        if (all) {
            hits.emplace_back(fixture, hit);
            return 1.0f;
        }
        // Box2D reports fixtures in no order of distance. As the ray is cut at each hit, a later
        // report is not farther: after a hit at 0.7, one at 0.3 replaces it.
        hits.clear();
        hits.emplace_back(fixture, hit);
        return fraction;  // only nearer hits from now on
    }
};

bool validRay(const WKPoint& from, const WKPoint& to, const char* call) {
    if (!finite(from) || !finite(to)) {
        WKLog("PhysicsWorld::%s: refused: a ray from or to a point not finite", call);
        return false;
    }
    // A ray of no length yields an empty result without a log line, unlike one that is not finite.
    return !(from.x == to.x && from.y == to.y);  // Box2D needs a length
}

}  // namespace

PhysicsRayHit PhysicsWorld::rayCast(const WKPoint& from, const WKPoint& to) {
    if (!validRay(from, to, "rayCast")) {
        return PhysicsRayHit();
    }
    RayCollector collector;
    collector.scale = m_pointsPerMetre;
    m_world->RayCast(&collector, b2Vec2(toMetres(from.x), toMetres(from.y)), b2Vec2(toMetres(to.x), toMetres(to.y)));
    // Holds at most one entry here, the nearest, because all was left false.
    return collector.hits.empty() ? PhysicsRayHit() : collector.hits.front().second;
}

std::vector<PhysicsRayHit> PhysicsWorld::rayCastAll(const WKPoint& from, const WKPoint& to) {
    std::vector<PhysicsRayHit> result;
    if (!validRay(from, to, "rayCastAll")) {
        return result;
    }
    RayCollector collector;
    collector.all = true;
    collector.scale = m_pointsPerMetre;
    m_world->RayCast(&collector, b2Vec2(toMetres(from.x), toMetres(from.y)), b2Vec2(toMetres(to.x), toMetres(to.y)));
    // Sorted here because Box2D's order follows its tree. Hits at the same fraction keep the order
    // of their reports. A body with several shapes on the ray appears once for each.
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const auto& l, const auto& r) { return l.second.fraction < r.second.fraction; });
    for (auto& hit : collector.hits) {
        result.push_back(hit.second);
    }
    return result;
}

namespace {

struct BoxCollector : b2QueryCallback {
    std::vector<b2Fixture*> fixtures;
    bool ReportFixture(b2Fixture* fixture) override {
        // A chain can be reported several times, once for each of its edges found; nodesInOrder
        // removes such repeats.
        fixtures.push_back(fixture);
        return true;
    }
};

// Each node once, in the order the world's bodies were made.
std::vector<WKNode*> nodesInOrder(const std::vector<PhysicsBody*>& order, std::vector<PhysicsBody*> found) {
    std::vector<WKNode*> nodes;
    for (PhysicsBody* body : order) {
        if (std::find(found.begin(), found.end(), body) != found.end()) {
            nodes.push_back(body->getNode());
        }
    }
    return nodes;
}

}  // namespace

std::vector<WKNode*> PhysicsWorld::queryPoint(const WKPoint& point) {
    if (!finite(point)) {
        WKLog("PhysicsWorld::queryPoint: refused: (%g, %g) is not finite", static_cast<double>(point.x),
              static_cast<double>(point.y));
        return {};
    }
    const b2Vec2 p(toMetres(point.x), toMetres(point.y));
    // A box of no size is enough to fetch the candidates, and TestPoint then decides by the real
    // shape. Chains and edges have no inside, so they never hold a point. Sensors do count here,
    // unlike for rays.
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    BoxCollector collector;
    m_world->QueryAABB(&collector, box);
    std::vector<PhysicsBody*> found;
    for (b2Fixture* fixture : collector.fixtures) {
        PhysicsBody* body = bodyOf(fixture);
        if (body && fixture->TestPoint(p)) {
            found.push_back(body);
        }
    }
    return nodesInOrder(m_bodies, std::move(found));
}

std::vector<WKNode*> PhysicsWorld::queryRect(const WKRect& rect) {
    if (!finite(rect.origin) || !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height) ||
        rect.size.width < 0.0f || rect.size.height < 0.0f) {
        WKLog("PhysicsWorld::queryRect: refused: a rectangle not finite or of a negative size");
        return {};
    }
    const float x0 = toMetres(rect.origin.x), y0 = toMetres(rect.origin.y);
    const float x1 = toMetres(rect.origin.x + rect.size.width), y1 = toMetres(rect.origin.y + rect.size.height);
    b2AABB box;
    box.lowerBound.Set(x0, y0);
    box.upperBound.Set(x1, y1);
    BoxCollector collector;
    m_world->QueryAABB(&collector, box);
    // The tree answers with fattened bounds: each shape is tested exactly.
    b2PolygonShape area;
    // A rectangle of no width or height would make a degenerate polygon, so each half size is at
    // least 0.0001 metres. At 32 points a metre, 64 by 0 points gives half sizes of 1 and 0.0001.
    const float hx = std::max((x1 - x0) * 0.5f, 1e-4f), hy = std::max((y1 - y0) * 0.5f, 1e-4f);
    area.SetAsBox(hx, hy, b2Vec2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f), 0.0f);
    // The area's corners are already in the world's metres, so it needs no transform of its own.
    b2Transform identity;
    identity.SetIdentity();
    std::vector<PhysicsBody*> found;
    for (b2Fixture* fixture : collector.fixtures) {
        PhysicsBody* body = bodyOf(fixture);
        if (!body) {
            continue;
        }
        const b2Shape* shape = fixture->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(&area, 0, shape, child, identity, fixture->GetBody()->GetTransform())) {
                found.push_back(body);
                // One overlapping child is enough for the body to count.
                break;
            }
        }
    }
    return nodesInOrder(m_bodies, std::move(found));
}

// Mixes in position and angle byte by byte, so body order matters and so does the smallest
// difference in bits: 0 and -0 hash differently. Velocities are not included, so worlds that
// differ only in these hash alike. The multiplication wraps around, as unsigned arithmetic does.
unsigned long long PhysicsWorld::hashBodies() const {
    unsigned long long h = 1469598103934665603ull;
    for (const PhysicsBody* body : m_bodies) {
        const b2Vec2& p = body->m_body->GetPosition();
        const float v[3] = {p.x, p.y, body->m_body->GetAngle()};
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, v, sizeof v);
        for (unsigned char byte : bytes) {
            h = (h ^ byte) * 1099511628211ull;
        }
    }
    return h;
}

// ---- debug view -------------------------------------------------------

void PhysicsWorld::setDebugDraw(bool on) {
    // Asking for the state it already has changes nothing, so there is never a second debug node.
    if (on == (m_debugNode != nullptr)) {
        return;
    }
    if (on) {
        m_debugNode = WKDrawNode::create();
        // The very high z keeps the drawing above the world's other children. The child list is
        // what holds the node, so the pointer is cleared as soon as it is removed.
        addChildWithZ(m_debugNode, 1 << 30);
        drawDebug();
    } else {
        removeChild(m_debugNode);
        m_debugNode = nullptr;
    }
}

// Clears and redraws everything from Box2D's current poses, not the blended ones, so outlines can
// run ahead of moving nodes by up to a step.
void PhysicsWorld::drawDebug() {
    m_debugNode->clear();
    PhysicsDebugDraw draw(m_debugNode, m_pointsPerMetre);
    m_world->SetDebugDraw(&draw);
    m_world->DebugDraw();
    // The drawer is a local object, so Box2D must let go of it before this method returns.
    m_world->SetDebugDraw(nullptr);
    for (b2Contact* c = m_world->GetContactList(); c; c = c->GetNext()) {
        // Skips pairs whose bounds are near without a touch, and contacts that PreSolve disabled,
        // so a body passing through a one-way platform shows no contact points.
        if (!c->IsTouching() || !c->IsEnabled()) {
            continue;
        }
        b2WorldManifold manifold;
        c->GetWorldManifold(&manifold);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) {
            draw.DrawPoint(manifold.points[i], 4.0f, b2Color(1.0f, 0.2f, 0.2f));
        }
    }
}

}  // namespace extension
}  // namespace wick
