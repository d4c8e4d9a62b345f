#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/nodes/WKNode.h"
#include "extensions/physics/PhysicsJoint.h"
#include "extensions/physics/PhysicsTypes.h"

class b2Body;
class b2Joint;
class b2World;

namespace wick {
class WKDrawNode;
namespace extension {

class PhysicsBody;

// A Box2D world as a node of a scene. It steps on the director's fixed
// steps (fixedUpdate: never by the frame's time, so the same steps give the
// same world at any frame rate) and, once a frame, places every body's
// node between the body's last two steps by the fixed-step alpha. Its
// steps stop when its scene is paused or not running, as every scheduled
// node's do. A scene may hold several worlds; each steps alone.
//
// Contacts are gathered during a step and delivered after it, in the order
// Box2D reported them, to the contact listener: a handler may remove nodes
// (their bodies go at once; their later events of that step are dropped).
// The pre-solve filter alone runs inside the step, so it must not remove
// nodes (a body removed there leaves the world after the step).
class PhysicsWorld : public WKNode {
public:
    // gravity in points/s^2, pointsPerMetre above zero (Box2D is tuned for
    // bodies of 0.1 to 10 metres). NULL with one log line for values that
    // are not finite or a scale not above zero.
    static PhysicsWorld* create(const WKPoint& gravity, float pointsPerMetre);

    void setGravity(const WKPoint& gravity);
    WKPoint getGravity() const;
    float getPointsPerMetre() const { return m_pointsPerMetre; }
    // Box2D's solver passes a step (8 and 3 at start).
    void setIterations(int velocityIterations, int positionIterations);
    // Steps taken since the world was made.
    long long getStepCount() const { return m_steps; }

    using ContactListener = std::function<void(const PhysicsContact&)>;
    void setContactListener(ContactListener listener) { m_contactListener = std::move(listener); }
    // Called inside the step for each touching pair about to be solved:
    // false lets the pair pass through each other for this step. One-way
    // bodies (PhysicsBody::setOneWay) are handled before it.
    using PreSolveFilter = std::function<bool(PhysicsBody* a, PhysicsBody* b, const WKPoint& normal)>;
    void setPreSolveFilter(PreSolveFilter filter) { m_preSolve = std::move(filter); }

    // The first shape the ray from..to meets (node NULL when none), and
    // every one it meets, nearest first. Sensors are skipped.
    PhysicsRayHit rayCast(const WKPoint& from, const WKPoint& to);
    std::vector<PhysicsRayHit> rayCastAll(const WKPoint& from, const WKPoint& to);
    // The nodes whose bodies hold the point, and those with a shape
    // overlapping the rectangle; each node once, in body order.
    std::vector<WKNode*> queryPoint(const WKPoint& point);
    std::vector<WKNode*> queryRect(const WKRect& rect);

    // NULL with one log line for a body of another world or none, a joint
    // of a body with itself, anchors or values not finite.
    PhysicsJoint* createJoint(const PhysicsJointDef& def);
    void destroyJoint(PhysicsJoint* joint);

    // Shapes (their outlines), joints, contact points and centres of mass,
    // drawn over the world's children in one WKDrawNode (one draw call).
    void setDebugDraw(bool on);
    bool isDebugDraw() const { return m_debugNode != nullptr; }
    WKDrawNode* getDebugNode() const { return m_debugNode; }

    // FNV-1a over the raw bits of every body's position and angle in the
    // order the bodies were made: equal worlds give equal hashes.
    unsigned long long hashBodies() const;
    int getBodyCount() const { return static_cast<int>(m_bodies.size()); }
    b2World* getB2World() const { return m_world.get(); }

    void fixedUpdate(float step) override;
    void update(float delta) override;

    // Converters between the world node's points and Box2D's metres.
    float toMetres(float points) const { return points / m_pointsPerMetre; }
    float toPoints(float metres) const { return metres * m_pointsPerMetre; }

    // Internal to the extension (bodies joining and leaving).
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void jointGone(b2Joint* joint);
    bool isStepping() const;
    // A position in a node's parent's space to the world node's, and back.
    WKPoint toWorldSpace(WKNode* node, const WKPoint& position);
    WKPoint fromWorldSpace(WKNode* node, const WKPoint& position);
    // Takes a game's move of the body's node to the body now.
    void syncBody(PhysicsBody* body);

protected:
    PhysicsWorld();
    ~PhysicsWorld() override;
    bool initWorld(const WKPoint& gravity, float pointsPerMetre);

private:
    class Listener;
    void syncFromNodes();
    void placeNodes(float alpha);
    void deliverContacts();
    void drawDebug();

    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Listener> m_listener;
    float m_pointsPerMetre = 32.0f;
    int m_velocityIterations = 8;
    int m_positionIterations = 3;
    long long m_steps = 0;
    std::vector<PhysicsBody*> m_bodies;
    std::vector<PhysicsJoint*> m_joints;  // retained
    std::vector<b2Body*> m_doomed;         // removed inside a step
    ContactListener m_contactListener;
    PreSolveFilter m_preSolve;
    WKDrawNode* m_debugNode = nullptr;
};

}  // namespace extension
}  // namespace wick
