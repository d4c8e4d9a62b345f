/*
 * Creates, steers and destroys Box2D joints between two bodies of one world. createJoint() checks
 * the definition, brings both bodies in line with their nodes, fills the Box2D definition for the
 * type and wraps the result in a PhysicsJoint that the world keeps. Lengths go from points to
 * metres and angles from degrees clockwise to radians counter-clockwise. The wrapper's calls check
 * m_joint and the type before they cast, so they do nothing on a joint that is gone or of another
 * kind.
 */
#include "extensions/physics/PhysicsJoint.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/base/WKLog.h"
#include "engine/nodes/WKNode.h"
#include "extensions/physics/PhysicsBody.h"
#include "extensions/physics/PhysicsUnits.h"
#include "extensions/physics/PhysicsWorld.h"

namespace wick {
namespace extension {

// The target is in the world node's space, in points. The type test must come before the cast,
// which checks nothing itself.
void PhysicsJoint::setTarget(const WKPoint& target) {
    if (!m_joint || m_type != JointType::Mouse) {
        return;
    }
    if (!finite(target)) {
        WKLog("PhysicsJoint::setTarget: refused: (%g, %g) is not finite", static_cast<double>(target.x),
              static_cast<double>(target.y));
        return;
    }
    static_cast<b2MouseJoint*>(m_joint)->SetTarget(
        b2Vec2(m_world->toMetres(target.x), m_world->toMetres(target.y)));
}

// The unit depends on the type: degrees clockwise per second for revolute and wheel, so 180
// becomes about -3.14 radians, and points per second for prismatic. It has no visible effect
// unless the joint was made with its motor enabled.
void PhysicsJoint::setMotorSpeed(float speed) {
    if (!m_joint || !std::isfinite(speed)) {
        return;
    }
    switch (m_type) {
        case JointType::Revolute:
            static_cast<b2RevoluteJoint*>(m_joint)->SetMotorSpeed(-speed * kRadiansPerDegree);
            break;
        case JointType::Wheel:
            static_cast<b2WheelJoint*>(m_joint)->SetMotorSpeed(-speed * kRadiansPerDegree);
            break;
        case JointType::Prismatic:
            static_cast<b2PrismaticJoint*>(m_joint)->SetMotorSpeed(m_world->toMetres(speed));
            break;
        default:
            break;
    }
}

// The angle of the second body against the first, counted from how they stood when the joint was
// made.
float PhysicsJoint::getAngle() const {
    if (!m_joint || m_type != JointType::Revolute) {
        return 0.0f;
    }
    return -static_cast<b2RevoluteJoint*>(m_joint)->GetJointAngle() * kDegreesPerRadian;
}

namespace {

// Looks at every value whatever the joint type, so NaN in a field the type does not use still
// refuses the joint.
bool finiteDef(const PhysicsJointDef& d) {
    for (float v : {d.frequency, d.dampingRatio, d.lower, d.upper, d.motorSpeed, d.maxMotorTorque, d.maxMotorForce,
                    d.maxForce}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return finite(d.anchorA) && finite(d.anchorB) && finite(d.axis) && finite(d.target) && d.frequency >= 0.0f &&
           d.dampingRatio >= 0.0f;
}

}  // namespace

// The checks form one chain and the first that fails gives the reason; the null test has to lead,
// as the later ones read the bodies.
PhysicsJoint* PhysicsWorld::createJoint(const PhysicsJointDef& def) {
    const char* why = nullptr;
    if (!def.a || !def.b || def.a->getWorld() != this || def.b->getWorld() != this) {
        why = "both bodies must be of this world";
    } else if (def.a == def.b) {
        why = "a joint of a body with itself";
    } else if (!finiteDef(def)) {
        why = "an anchor, axis, target or value not finite (or a negative frequency or damping)";
    } else if ((def.type == JointType::Prismatic || def.type == JointType::Wheel) &&
               def.axis.x * def.axis.x + def.axis.y * def.axis.y <= 0.0f) {
        why = "an axis of no length";
    } else if (def.enableLimit && def.lower > def.upper) {
        why = "a lower limit above the upper";
    } else if (isStepping()) {
        why = "the world is inside its step (a pre-solve filter)";
    }
    if (why) {
        WKLog("PhysicsWorld::createJoint: refused: %s", why);
        return nullptr;
    }
    // The bodies stand where their nodes were put last.
    syncBody(def.a);
    syncBody(def.b);
    b2Body* a = def.a->getB2Body();
    b2Body* b = def.b->getB2Body();
    const float s = 1.0f / m_pointsPerMetre;
    // Goes from the node's own space through the scene's to this world node's, then to metres. It
    // reads the node, not the b2Body, which is why both bodies are synchronised first.
    auto anchorOf = [&](PhysicsBody* body, const WKPoint& local) {
        WKNode* node = body->getNode();
        const WKPoint p = convertToNodeSpace(node->convertToWorldSpace(local));
        return b2Vec2(p.x * s, p.y * s);
    };
    // Only the distance joint uses the second anchor; revolute, prismatic, weld and wheel joints
    // meet at this one.
    const b2Vec2 anchorA = anchorOf(def.a, def.anchorA);
    // A direction in the world node's space, not turned with either body. Types that ignore it may
    // pass zero, which Normalize leaves as it is.
    b2Vec2 axis(def.axis.x, def.axis.y);
    axis.Normalize();
    b2Joint* joint = nullptr;
    switch (def.type) {
        case JointType::Distance: {
            b2DistanceJointDef jd;
            jd.Initialize(a, b, anchorA, anchorOf(def.b, def.anchorB));
            // Without a frequency the minimum and maximum stay at the starting length and the
            // joint is a rigid rod. A spring needs room to move: a length of 2 m may range from 0
            // to 9 m.
            if (def.frequency > 0.0f) {
                b2LinearStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, a, b);
                jd.minLength = 0.0f;
                jd.maxLength = 4.0f * jd.length + 1.0f;
            }
            jd.collideConnected = def.collideConnected;
            joint = m_world->CreateJoint(&jd);
            break;
        }
        case JointType::Revolute: {
            b2RevoluteJointDef jd;
            jd.Initialize(a, b, anchorA);
            jd.enableLimit = def.enableLimit;
            // Changing the sign swaps the limits: -30 to 90 degrees clockwise is -90 to 30
            // counter-clockwise.
            jd.lowerAngle = -def.upper * kRadiansPerDegree;
            jd.upperAngle = -def.lower * kRadiansPerDegree;
            jd.enableMotor = def.enableMotor;
            jd.motorSpeed = -def.motorSpeed * kRadiansPerDegree;
            jd.maxMotorTorque = def.maxMotorTorque * s * s;
            jd.collideConnected = def.collideConnected;
            joint = m_world->CreateJoint(&jd);
            break;
        }
        case JointType::Prismatic: {
            b2PrismaticJointDef jd;
            jd.Initialize(a, b, anchorA, axis);
            jd.enableLimit = def.enableLimit;
            // Translations are only scaled; the axis has the same sense in both systems, so no
            // sign changes.
            jd.lowerTranslation = def.lower * s;
            jd.upperTranslation = def.upper * s;
            jd.enableMotor = def.enableMotor;
            jd.motorSpeed = def.motorSpeed * s;
            jd.maxMotorForce = def.maxMotorForce * s;
            jd.collideConnected = def.collideConnected;
            joint = m_world->CreateJoint(&jd);
            break;
        }
        case JointType::Weld: {
            b2WeldJointDef jd;
            jd.Initialize(a, b, anchorA);
            // Zero frequency leaves the weld rigid; above zero it gives way in angle only.
            if (def.frequency > 0.0f) {
                b2AngularStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, a, b);
            }
            jd.collideConnected = def.collideConnected;
            joint = m_world->CreateJoint(&jd);
            break;
        }
        case JointType::Wheel: {
            b2WheelJointDef jd;
            jd.Initialize(a, b, anchorA, axis);
            // Unlike the weld, zero frequency here means no spring at all, and the wheel slides
            // freely along the axis within its limits.
            if (def.frequency > 0.0f) {
                b2LinearStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, a, b);
            }
            jd.enableLimit = def.enableLimit;
            jd.lowerTranslation = def.lower * s;
            jd.upperTranslation = def.upper * s;
            jd.enableMotor = def.enableMotor;
            // The motor turns the wheel, so its speed is an angle, while the limits above are
            // lengths along the axis.
            jd.motorSpeed = -def.motorSpeed * kRadiansPerDegree;
            jd.maxMotorTorque = def.maxMotorTorque * s * s;
            jd.collideConnected = def.collideConnected;
            joint = m_world->CreateJoint(&jd);
            break;
        }
        case JointType::Mouse: {
            b2MouseJointDef jd;
            jd.bodyA = a;
            jd.bodyB = b;
            // Box2D grabs b at the point that lies under the first target, so this should start
            // where the body is held. Body a serves only as the other end.
            jd.target.Set(def.target.x * s, def.target.y * s);
            // The fallback is already in Box2D's units: for 2 kg it is 2000 newtons, enough for
            // 1000 metres per second squared.
            jd.maxForce = def.maxForce > 0.0f ? def.maxForce * s : 1000.0f * b->GetMass();
            b2LinearStiffness(jd.stiffness, jd.damping, def.frequency > 0.0f ? def.frequency : 5.0f,
                              def.dampingRatio, a, b);
            jd.collideConnected = true;
            // Creating a joint does not wake its bodies in Box2D, and a sleeping one would not
            // follow the target.
            b->SetAwake(true);
            joint = m_world->CreateJoint(&jd);
            break;
        }
    }
    auto* made = new PhysicsJoint(this, joint, def.type);
    m_joints.push_back(made);  // the world's reference
    return made;
}

// Quietly ignores NULL, a joint already gone and one of another world, since a Box2D world may
// only destroy its own.
void PhysicsWorld::destroyJoint(PhysicsJoint* joint) {
    if (!joint || !joint->m_joint || joint->m_world != this) {
        return;
    }
    if (isStepping()) {
        WKLog("PhysicsWorld::destroyJoint: refused: the world is inside its step (a pre-solve filter)");
        return;
    }
    b2Joint* j = joint->m_joint;
    // After this j points at freed memory, so jointGone() may compare it but not read through it.
    m_world->DestroyJoint(j);  // Box2D says no goodbye for a joint destroyed by hand
    jointGone(j);
}

}  // namespace extension
}  // namespace wick
