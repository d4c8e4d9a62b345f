/*
 * Builds a Box2D body for a node and translates between the two worlds: points to metres, and
 * degrees clockwise to radians counter-clockwise. create() checks everything first, then makes the
 * b2Body, registers the component with its world, hangs it on the node and notes it in a table
 * that of() reads. Shapes come as plain PhysicsShape values, which addShape() checks and turns
 * into fixtures. leave() takes the component out of the table and the world again. The getters and
 * setters test m_body first, so they stay callable when there is no body behind them.
 */
#include "extensions/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <cmath>
#include <unordered_map>

#include "engine/base/WKLog.h"
#include "engine/nodes/WKNode.h"
#include "extensions/physics/PhysicsUnits.h"
#include "extensions/physics/PhysicsWorld.h"

namespace wick {
namespace extension {

const char* const PhysicsBody::kName = "PhysicsBody";

namespace {

// Each node's body while it has one (the main thread's alone, as nodes are).
std::unordered_map<const WKNode*, PhysicsBody*>& bodies() {
    // Made on the first call, so it does not depend on the order in which statics are built. The
    // keys hold no reference to their nodes: an entry has to be erased by leave() before its
    // node's address can be used again.
    static std::unordered_map<const WKNode*, PhysicsBody*> table;
    return table;
}

}  // namespace

// The factories store what they are given without checks; addShape() does the checking. The angle
// is in degrees clockwise and the size is the full width and height, both in the node's terms.
PhysicsShape PhysicsShape::box(const WKSize& size, const WKPoint& offset, float angle) {
    PhysicsShape s;
    s.kind = Kind::Box;
    s.size = size;
    s.offset = offset;
    s.angle = angle;
    return s;
}

PhysicsShape PhysicsShape::circle(float radius, const WKPoint& offset) {
    PhysicsShape s;
    s.kind = Kind::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
}

// The order of the points is free, since Box2D builds the convex hull itself; a dent in the
// outline is therefore filled in.
PhysicsShape PhysicsShape::polygon(std::vector<WKPoint> points) {
    PhysicsShape s;
    s.kind = Kind::Polygon;
    s.points = std::move(points);
    return s;
}

// A loop needs no repeated first point at its end: Box2D joins the last point to the first.
PhysicsShape PhysicsShape::chain(std::vector<WKPoint> points, bool loop) {
    PhysicsShape s;
    s.kind = loop ? Kind::Loop : Kind::Chain;
    s.points = std::move(points);
    return s;
}

// The two ends go into points so that an edge passes through the same conversion and checks as the
// chains.
PhysicsShape PhysicsShape::edge(const WKPoint& from, const WKPoint& to) {
    PhysicsShape s;
    s.kind = Kind::Edge;
    s.points = {from, to};
    return s;
}

namespace {

// Box2D asserts on such values in a body definition, so they are caught before it sees them. A
// negative gravity scale passes, a negative damping does not.
bool finiteDef(const PhysicsBodyDef& def) {
    return finite(def.velocity) && std::isfinite(def.angularVelocity) && std::isfinite(def.gravityScale) &&
           std::isfinite(def.linearDamping) && std::isfinite(def.angularDamping) && def.linearDamping >= 0.0f &&
           def.angularDamping >= 0.0f;
}

// Dynamic leaves the switch for the final return, so the function returns a value on every path.
b2BodyType b2Type(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Box2D welds points closer than this; two such points make no edge.
constexpr float kWeld = 0.5f * b2_linearSlop;

// Why the points cannot make the shape, or NULL when they can.
const char* badPoints(const std::vector<b2Vec2>& points, PhysicsShape::Kind kind) {
    // The points are already in metres here, the unit of kWeld. An open chain and an edge need 2
    // points, a polygon and a loop 3.
    const bool polygon = kind == PhysicsShape::Kind::Polygon;
    const size_t least = kind == PhysicsShape::Kind::Loop || polygon ? 3 : 2;
    if (points.size() < least) {
        return "too few points";
    }
    if (polygon && points.size() > b2_maxPolygonVertices) {
        return "more than 8 points";
    }
    if (kind == PhysicsShape::Kind::Edge && points.size() != 2) {
        return "an edge of other than 2 points";
    }
    // With three points a polygon compares 0-1, 0-2 and 1-2, a chain only 0-1 and 1-2, since a
    // chain may come back to a place it has passed. For a chain's last point the inner loop starts
    // at the end and does not run. A partner that is not finite fails the distance test and is
    // caught on its own turn.
    for (size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            return "a point not finite";
        }
        // Polygons: no two points at one place; chains: no two neighbours.
        for (size_t j = polygon ? i + 1 : (i + 1 < points.size() ? i + 1 : points.size()); j < points.size();
             j = polygon ? j + 1 : points.size()) {
            // Squares are compared to spare the root. With Box2D's usual slop of 0.005 m the limit
            // is 0.0025 m, a quarter of a point at 100 points per metre.
            if (b2DistanceSquared(points[i], points[j]) < kWeld * kWeld) {
                return "two points at one place";
            }
        }
    }
    if (polygon) {
        // The hull needs area: some point off the line of the first two.
        const b2Vec2 d = points[1] - points[0];
        // Holds twice the area of the largest triangle on the first two points. Divided by the
        // length of d it is the distance of the farthest point from their line: (0,0), (2,0),
        // (1,1) give 2, and 2 / 2 = 1 m. That length is not zero, because the loop above has
        // refused points that coincide.
        float area = 0.0f;
        for (size_t i = 2; i < points.size(); ++i) {
            area = std::max(area, std::fabs(b2Cross(d, points[i] - points[0])));
        }
        if (area <= b2_epsilon * 4.0f || area / d.Length() < kWeld) {
            return "its points on one line";
        }
    }
    return nullptr;
}

}  // namespace

// Every refusal comes before the first change, so a NULL result leaves the node and the world as
// they were. The caller gets a borrowed pointer.
PhysicsBody* PhysicsBody::create(WKNode* node, const PhysicsBodyDef& def, PhysicsWorld* world) {
    if (!node) {
        WKLog("PhysicsBody::create: refused: no node");
        return nullptr;
    }
    // Runs only when no world was given. It starts at the parent and stops at the first world
    // found, so the nearest one wins.
    for (WKNode* up = node->getParent(); !world && up; up = up->getParent()) {
        world = dynamic_cast<PhysicsWorld*>(up);
    }
    if (!world) {
        WKLog("PhysicsBody::create: refused: node %p is under no PhysicsWorld and none was given",
              static_cast<void*>(node));
        return nullptr;
    }
    // The table has room for one body per node; a second would replace the entry of the first.
    if (of(node)) {
        WKLog("PhysicsBody::create: refused: node %p has a body already", static_cast<void*>(node));
        return nullptr;
    }
    // Box2D locks its world during a step and cannot create bodies then.
    if (world->isStepping()) {
        WKLog("PhysicsBody::create: refused: the world is inside its step (a pre-solve filter)");
        return nullptr;
    }
    // The position is taken to the world node's space, but the rotation is the node's own: a
    // turned container between the two would not be counted.
    const WKPoint at = world->toWorldSpace(node, node->getPosition());
    const float rotation = node->getRotation();
    if (!finite(at) || !std::isfinite(rotation) || !finiteDef(def)) {
        WKLog("PhysicsBody::create: refused: node %p at (%g, %g) turned %g, or a velocity, gravity scale or damping "
              "not finite (or a negative damping)",
              static_cast<void*>(node), static_cast<double>(at.x), static_cast<double>(at.y),
              static_cast<double>(rotation));
        return nullptr;
    }
    b2BodyDef bd;
    bd.type = b2Type(def.type);
    bd.position.Set(world->toMetres(at.x), world->toMetres(at.y));
    // The sign turns clockwise into counter-clockwise: a node turned 90 degrees gives about -1.571
    // radians. The spin below follows the same rule.
    bd.angle = -rotation * kRadiansPerDegree;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.allowSleep = def.allowSleep;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.linearVelocity.Set(world->toMetres(def.velocity.x), world->toMetres(def.velocity.y));
    bd.angularVelocity = -def.angularVelocity * kRadiansPerDegree;

    auto* body = new PhysicsBody();
    body->init();
    body->setName(kName);
    body->m_world = world;
    body->m_body = world->getB2World()->CreateBody(&bd);
    // Lets code that is handed only the b2Body get back to this component.
    body->m_body->GetUserData().pointer = reinterpret_cast<uintptr_t>(body);
    // The node's own coordinates, not the converted ones in at: they are kept to compare with the
    // node later, so that its starting place does not count as a move by the game.
    body->m_placed = node->getPosition();
    body->m_placedRotation = rotation;
    // Before the first step both ends of the interpolation are the same place; left at zero, the
    // node could be drawn on its way from the origin.
    body->m_previousX = bd.position.x;
    body->m_previousY = bd.position.y;
    body->m_previousAngle = bd.angle;
    world->addBody(body);
    node->addComponent(body);
    bodies()[node] = body;
    body->release();  // the node holds it
    return body;
}

// A NULL node is simply not found, as create() never stores one.
PhysicsBody* PhysicsBody::of(WKNode* node) {
    auto it = bodies().find(node);
    return it == bodies().end() ? nullptr : it->second;
}

PhysicsBody::~PhysicsBody() { leave(); }

void PhysicsBody::onExit() {
    leave();
    WKComponent::onExit();
}

// Reached from onExit() and again from the destructor, so it must bear being run twice. It needs
// m_pOwner to find the table entry.
void PhysicsBody::leave() {
    if (m_pOwner) {
        auto it = bodies().find(m_pOwner);
        // The node may have been given another body since; only an entry that is still this one
        // may be erased.
        if (it != bodies().end() && it->second == this) {
            bodies().erase(it);
        }
    }
    if (m_world) {
        m_world->removeBody(this);
    }
}

// Gathers the first reason against the shape in why and attaches nothing until all checks are
// passed, so a refused shape leaves the body unchanged.
bool PhysicsBody::addShape(const PhysicsShape& shape) {
    if (!m_body) {
        WKLog("PhysicsBody::addShape: refused: the body has left its world");
        return false;
    }
    if (m_world->isStepping()) {
        WKLog("PhysicsBody::addShape: refused: the world is inside its step (a pre-solve filter)");
        return false;
    }
    // Metres per point: 0.01 at 100 points per metre.
    const float s = 1.0f / m_world->getPointsPerMetre();
    const char* why = nullptr;
    // The finite tests are needed beside the comparisons, because NaN < 0 is false and would slip
    // through.
    if (!std::isfinite(shape.density) || shape.density < 0.0f || !std::isfinite(shape.friction) ||
        shape.friction < 0.0f || !std::isfinite(shape.restitution) || shape.restitution < 0.0f) {
        why = "a density, friction or restitution negative or not finite";
    }
    // Declared outside the switch because made points at one of them until the fixture is created.
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2EdgeShape edge;
    b2ChainShape chain;
    b2Shape* made = nullptr;
    std::vector<b2Vec2> points;
    for (const WKPoint& p : shape.points) {
        points.emplace_back(p.x * s, p.y * s);
    }
    switch (shape.kind) {
        case PhysicsShape::Kind::Box:
            // Written as not above zero, so that NaN is refused as well.
            if (!why && (!(shape.size.width > 0.0f) || !(shape.size.height > 0.0f) ||
                         !std::isfinite(shape.size.width) || !std::isfinite(shape.size.height) ||
                         !finite(shape.offset) || !std::isfinite(shape.angle))) {
                why = "a box's size not above zero, or its size, centre or angle not finite";
            }
            // Half sides are compared: at 100 points per metre and a slop of 0.005 m, a side under
            // half a point is refused.
            if (!why && (shape.size.width * s * 0.5f < kWeld || shape.size.height * s * 0.5f < kWeld)) {
                why = "a box thinner than Box2D can hold";
            }
            if (!why) {
                // SetAsBox takes half sizes: 40 by 20 points at 100 points per metre become 0.2 by
                // 0.1 m.
                polygon.SetAsBox(shape.size.width * s * 0.5f, shape.size.height * s * 0.5f,
                                 b2Vec2(shape.offset.x * s, shape.offset.y * s), -shape.angle * kRadiansPerDegree);
                made = &polygon;
            }
            break;
        case PhysicsShape::Kind::Circle:
            if (!why && (!(shape.radius > 0.0f) || !std::isfinite(shape.radius) || !finite(shape.offset))) {
                why = "a circle's radius not above zero, or its radius or centre not finite";
            }
            if (!why) {
                circle.m_radius = shape.radius * s;
                circle.m_p.Set(shape.offset.x * s, shape.offset.y * s);
                made = &circle;
            }
            break;
        case PhysicsShape::Kind::Polygon:
        case PhysicsShape::Kind::Chain:
        case PhysicsShape::Kind::Loop:
        case PhysicsShape::Kind::Edge:
            if (!why) {
                why = badPoints(points, shape.kind);
            }
            if (!why && shape.kind == PhysicsShape::Kind::Polygon) {
                polygon.Set(points.data(), static_cast<int32>(points.size()));
                made = &polygon;
            } else if (!why && shape.kind == PhysicsShape::Kind::Edge) {
                // Two-sided, so bodies are stopped from either side of the edge.
                edge.SetTwoSided(points[0], points[1]);
                made = &edge;
            } else if (!why && shape.kind == PhysicsShape::Kind::Loop) {
                // The order of the points matters for loops and chains: Box2D collides with them
                // on one side only, to the right of the direction of travel. A loop listed
                // counter-clockwise is solid from outside.
                chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
                made = &chain;
            } else if (!why) {
                // Open ends: the ghost vertices carry each end straight on.
                const b2Vec2 before = points[0] + (points[0] - points[1]);
                // For (0,0), (1,0), (3,1) the ghosts are (-1,0) and (5,2). They collide with
                // nothing themselves and only smooth the contacts at the ends.
                const b2Vec2 after = points.back() + (points.back() - points[points.size() - 2]);
                chain.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
                made = &chain;
            }
            break;
    }
    if (why) {
        WKLog("PhysicsBody::addShape: refused: %s", why);
        return false;
    }
    b2FixtureDef fd;
    fd.shape = made;
    fd.density = shape.density;
    fd.friction = shape.friction;
    fd.restitution = shape.restitution;
    fd.isSensor = shape.sensor;
    fd.filter.categoryBits = shape.category;
    fd.filter.maskBits = shape.mask;
    // Box2D clones the shape, so the local ones may go out of scope. A density above zero also
    // makes it recompute the body's mass.
    m_body->CreateFixture(&fd);
    return true;
}

namespace {

// Hands ok back so that callers can test and log in one condition. They ask for m_body first, so a
// call without a body is dropped with no log line.
bool refuseNonFinite(bool ok, const char* call) {
    if (!ok) {
        WKLog("PhysicsBody::%s: refused: a value not finite", call);
    }
    return ok;
}

}  // namespace

// Static is also the answer without a body, so it does not prove that there is one.
BodyType PhysicsBody::getType() const {
    if (!m_body) {
        return BodyType::Static;
    }
    switch (m_body->GetType()) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            break;
    }
    return BodyType::Dynamic;
}

// Ignored without a log line inside a step, where Box2D's world is locked. Otherwise Box2D
// recomputes the mass, drops the body's contacts and wakes it; turning static also stops it.
void PhysicsBody::setType(BodyType type) {
    if (m_body && !m_world->isStepping()) {
        m_body->SetType(b2Type(type));
    }
}

// The body's place after the last step. The node is drawn between two steps, so the two can differ
// slightly.
WKPoint PhysicsBody::getPosition() const {
    if (!m_body) {
        return WKPoint();
    }
    return WKPoint(m_world->toPoints(m_body->GetPosition().x), m_world->toPoints(m_body->GetPosition().y));
}

float PhysicsBody::getAngle() const { return m_body ? -m_body->GetAngle() * kDegreesPerRadian : 0.0f; }

WKPoint PhysicsBody::getVelocity() const {
    if (!m_body) {
        return WKPoint();
    }
    const b2Vec2& v = m_body->GetLinearVelocity();
    return WKPoint(m_world->toPoints(v.x), m_world->toPoints(v.y));
}

float PhysicsBody::getAngularVelocity() const {
    return m_body ? -m_body->GetAngularVelocity() * kDegreesPerRadian : 0.0f;
}

float PhysicsBody::getMass() const { return m_body ? m_body->GetMass() : 0.0f; }

bool PhysicsBody::isAwake() const { return m_body && m_body->IsAwake(); }

// Box2D ignores this on a static body; a velocity other than zero wakes a sleeping one.
void PhysicsBody::setVelocity(const WKPoint& velocity) {
    if (m_body && refuseNonFinite(finite(velocity), "setVelocity")) {
        m_body->SetLinearVelocity(b2Vec2(m_world->toMetres(velocity.x), m_world->toMetres(velocity.y)));
    }
}

void PhysicsBody::setAngularVelocity(float degreesPerSecond) {
    if (m_body && refuseNonFinite(std::isfinite(degreesPerSecond), "setAngularVelocity")) {
        m_body->SetAngularVelocity(-degreesPerSecond * kRadiansPerDegree);
    }
}

// A force in kilograms times points per second squared, so it is scaled once. The true wakes a
// sleeping body, which would otherwise ignore the force.
void PhysicsBody::applyForce(const WKPoint& force) {
    if (m_body && refuseNonFinite(finite(force), "applyForce")) {
        m_body->ApplyForceToCenter(b2Vec2(m_world->toMetres(force.x), m_world->toMetres(force.y)), true);
    }
}

// The point is in the world node's space, not the body's own. Off the centre of mass, the force
// also turns the body.
void PhysicsBody::applyForceAt(const WKPoint& force, const WKPoint& point) {
    if (m_body && refuseNonFinite(finite(force) && finite(point), "applyForceAt")) {
        m_body->ApplyForce(b2Vec2(m_world->toMetres(force.x), m_world->toMetres(force.y)),
                           b2Vec2(m_world->toMetres(point.x), m_world->toMetres(point.y)), true);
    }
}

// Changes the velocity at once, by impulse over mass: 200 on a body of 2 kg adds 100 points per
// second.
void PhysicsBody::applyImpulse(const WKPoint& impulse) {
    if (m_body && refuseNonFinite(finite(impulse), "applyImpulse")) {
        m_body->ApplyLinearImpulseToCenter(b2Vec2(m_world->toMetres(impulse.x), m_world->toMetres(impulse.y)), true);
    }
}

void PhysicsBody::applyImpulseAt(const WKPoint& impulse, const WKPoint& point) {
    if (m_body && refuseNonFinite(finite(impulse) && finite(point), "applyImpulseAt")) {
        m_body->ApplyLinearImpulse(b2Vec2(m_world->toMetres(impulse.x), m_world->toMetres(impulse.y)),
                                   b2Vec2(m_world->toMetres(point.x), m_world->toMetres(point.y)), true);
    }
}

// Torque is force times distance, both in points, hence the square: at 100 points per metre, 10000
// becomes 1 newton metre. Here s is points per metre, the inverse of the s in addShape().
void PhysicsBody::applyTorque(float torque) {
    if (m_body && refuseNonFinite(std::isfinite(torque), "applyTorque")) {
        const float s = m_world->getPointsPerMetre();
        m_body->ApplyTorque(-torque / (s * s), true);
    }
}

void PhysicsBody::applyAngularImpulse(float impulse) {
    if (m_body && refuseNonFinite(std::isfinite(impulse), "applyAngularImpulse")) {
        const float s = m_world->getPointsPerMetre();
        m_body->ApplyAngularImpulse(-impulse / (s * s), true);
    }
}

// Does not wake the body: one asleep feels the new scale only once something else wakes it.
void PhysicsBody::setGravityScale(float scale) {
    if (m_body && refuseNonFinite(std::isfinite(scale), "setGravityScale")) {
        m_body->SetGravityScale(scale);
    }
}

void PhysicsBody::setLinearDamping(float damping) {
    if (m_body && refuseNonFinite(std::isfinite(damping) && damping >= 0.0f, "setLinearDamping")) {
        m_body->SetLinearDamping(damping);
    }
}

void PhysicsBody::setAngularDamping(float damping) {
    if (m_body && refuseNonFinite(std::isfinite(damping) && damping >= 0.0f, "setAngularDamping")) {
        m_body->SetAngularDamping(damping);
    }
}

// Box2D zeroes the spin and recomputes the mass here; a call inside a step is dropped without a
// log line.
void PhysicsBody::setFixedRotation(bool fixed) {
    if (m_body && !m_world->isStepping()) {
        m_body->SetFixedRotation(fixed);
    }
}

void PhysicsBody::setBullet(bool bullet) {
    if (m_body) {
        m_body->SetBullet(bullet);
    }
}

// Putting a body to sleep by hand also zeroes its velocities and pending forces.
void PhysicsBody::setAwake(bool awake) {
    if (m_body) {
        m_body->SetAwake(awake);
    }
}

// Overwrites what each shape brought from its PhysicsShape; shapes added later keep their own
// values. Two shapes normally collide only if each one's mask contains the other's category.
void PhysicsBody::setCollisionFilter(uint16_t category, uint16_t mask) {
    if (!m_body) {
        return;
    }
    for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
        // Starts from a copy of the present filter to keep its group index. Setting it back makes
        // Box2D test the existing contacts again.
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = category;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

}  // namespace extension
}  // namespace wick
