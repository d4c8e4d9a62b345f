#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

class b2Joint;

namespace wick {
namespace extension {

class PhysicsBody;
class PhysicsWorld;

enum class JointType { Distance, Revolute, Prismatic, Weld, Wheel, Mouse };

// What a joint joins and how. Anchors are points in each body's node's own
// space (the space its children are placed in), taken where the nodes
// stand when the joint is made. Angles in degrees, lengths in points.
struct PhysicsJointDef {
    JointType type = JointType::Revolute;
    PhysicsBody* a = nullptr;
    PhysicsBody* b = nullptr;  // the dragged body of a mouse joint
    WKPoint anchorA;           // revolute, prismatic, weld, wheel: the one anchor
    WKPoint anchorB;           // distance: the second end
    WKPoint axis = WKPoint(1, 0);  // prismatic and wheel, in the world node's space
    bool collideConnected = false;

    // Distance and wheel springs, weld softness, mouse stiffness: the
    // oscillation a second (0: rigid) and its damping ratio.
    float frequency = 0.0f;
    float dampingRatio = 0.7f;

    // Revolute (degrees) and prismatic (points) limits.
    bool enableLimit = false;
    float lower = 0.0f;
    float upper = 0.0f;
    // Revolute and wheel: degrees a second clockwise; prismatic: points a
    // second. Torque in mass x points^2/s^2, force in mass x points/s^2.
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 0.0f;
    float maxMotorForce = 0.0f;

    // Mouse: the point the body is pulled to (world node's space) and the
    // largest pulling force.
    WKPoint target;
    float maxForce = 0.0f;
};

// A joint of a world. Held by its world; it ends (isValid false) when the
// world destroys it, when either body goes, or with the world. A game may
// retain the object past that: its calls then do nothing.
class PhysicsJoint : public WKObject {
public:
    bool isValid() const { return m_joint != nullptr; }
    JointType getType() const { return m_type; }
    // Mouse joint: the point the body is pulled to.
    void setTarget(const WKPoint& target);
    // Revolute, prismatic and wheel: the motor's speed (units as in the def).
    void setMotorSpeed(float speed);
    // Revolute: the angle of b against a, degrees clockwise.
    float getAngle() const;
    b2Joint* getB2Joint() const { return m_joint; }

private:
    friend class PhysicsWorld;
    PhysicsJoint(PhysicsWorld* world, b2Joint* joint, JointType type) : m_world(world), m_joint(joint), m_type(type) {}

    PhysicsWorld* m_world;
    b2Joint* m_joint;
    JointType m_type;
};

}  // namespace extension
}  // namespace wick
