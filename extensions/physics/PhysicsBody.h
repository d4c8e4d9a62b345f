#pragma once

#include "engine/nodes/WKComponent.h"
#include "extensions/physics/PhysicsTypes.h"

class b2Body;

namespace wick {
namespace extension {

class PhysicsWorld;

// A Box2D body on a node, as a component of that node (named "PhysicsBody").
// The node follows the body: after each frame's fixed steps its position
// and rotation are placed between the body's last two steps by the
// director's fixed-step alpha. Setting the node's position or rotation
// moves the body there at the next step (a teleport: no velocity change).
// The body lives as long as the component stays on its node: the node's
// destruction, or removeComponent, destroys it (when that happens inside a
// step the body leaves the world right after the step, and no contact of
// it is delivered). The world's end leaves the component without a body:
// its calls then do nothing and its getters return zeros.
//
// The node should be a child of its world node (or of containers under it
// that do not turn or scale): its position is read and written in the
// world node's space.
class PhysicsBody : public WKComponent {
public:
    static const char* const kName;  // "PhysicsBody"

    // Makes the body where the node stands and attaches it to the node.
    // world NULL: the nearest PhysicsWorld above the node. NULL with one
    // log line for a NULL node, a node under no world, a node that already
    // has a body, or a position or def that is not finite.
    static PhysicsBody* create(WKNode* node, const PhysicsBodyDef& def = PhysicsBodyDef(),
                               PhysicsWorld* world = nullptr);
    // The node's body, or NULL.
    static PhysicsBody* of(WKNode* node);

    // False with one log line for a size or radius not above zero, a point
    // not finite, a polygon of fewer than 3 or more than 8 points or with
    // its points on one line, a chain of fewer than 2 (loop 3) points or
    // with two points closer than Box2D welds.
    bool addShape(const PhysicsShape& shape);

    WKNode* getNode() const { return m_pOwner; }
    PhysicsWorld* getWorld() const { return m_world; }
    b2Body* getB2Body() const { return m_body; }

    BodyType getType() const;
    void setType(BodyType type);
    // In the world node's space and degrees clockwise, as of the last step.
    WKPoint getPosition() const;
    float getAngle() const;
    WKPoint getVelocity() const;
    float getAngularVelocity() const;
    float getMass() const;
    bool isAwake() const;

    // Each refuses a value that is not finite with one log line.
    void setVelocity(const WKPoint& velocity);
    void setAngularVelocity(float degreesPerSecond);
    void applyForce(const WKPoint& force);
    void applyForceAt(const WKPoint& force, const WKPoint& point);
    void applyImpulse(const WKPoint& impulse);
    void applyImpulseAt(const WKPoint& impulse, const WKPoint& point);
    void applyTorque(float torque);  // clockwise
    void applyAngularImpulse(float impulse);

    void setGravityScale(float scale);
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    void setFixedRotation(bool fixed);
    void setBullet(bool bullet);
    void setAwake(bool awake);
    // The categories and mask of every shape it has.
    void setCollisionFilter(uint16_t category, uint16_t mask);
    // A one-way platform: bodies pass up through it from below and land on
    // its top (its up being the node's up).
    void setOneWay(bool oneWay) { m_oneWay = oneWay; }
    bool isOneWay() const { return m_oneWay; }

    void onExit() override;

private:
    friend class PhysicsWorld;
    PhysicsBody() = default;
    ~PhysicsBody() override;
    void leave();

    // Where the world last put the node, to tell a game's move from its own.
    PhysicsWorld* m_world = nullptr;
    b2Body* m_body = nullptr;
    WKPoint m_placed;
    float m_placedRotation = 0.0f;
    float m_previousX = 0.0f, m_previousY = 0.0f, m_previousAngle = 0.0f;
    bool m_oneWay = false;
    bool m_settled = false;  // asleep, its node at its place
};

}  // namespace extension
}  // namespace wick
