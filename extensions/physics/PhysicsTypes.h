#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/WKGeometry.h"

namespace wick {
class WKNode;
namespace extension {

class PhysicsBody;

// Units a game sees: points (the world node's space, y up), degrees
// turning clockwise (as a node's rotation), seconds. A PhysicsWorld turns
// them into metres and radians by its scale. Mass is Box2D's (density per
// square metre times area), so forces are mass x points/s^2 and impulses
// mass x points/s: an impulse of m * v changes the velocity by v points/s.

enum class BodyType { Static, Kinematic, Dynamic };

// One shape of a body, in points around the body's origin (its node's
// position), before the body turns.
struct PhysicsShape {
    enum class Kind { Box, Circle, Polygon, Chain, Loop, Edge };

    Kind kind = Kind::Box;
    WKSize size;                // box: full width and height
    float radius = 0.0f;        // circle
    WKPoint offset;             // box and circle: the centre
    float angle = 0.0f;         // box: degrees clockwise
    std::vector<WKPoint> points;  // polygon (3 to 8, convex hull), chain, loop, edge (2)

    float density = 1.0f;       // per square metre
    float friction = 0.2f;
    float restitution = 0.0f;
    bool sensor = false;        // reports overlaps, never collides
    uint16_t category = 0x0001;  // the bits this shape is
    uint16_t mask = 0xFFFF;      // the categories it collides with (both ways must agree)

    static PhysicsShape box(const WKSize& size, const WKPoint& offset = WKPoint(), float angle = 0.0f);
    static PhysicsShape circle(float radius, const WKPoint& offset = WKPoint());
    static PhysicsShape polygon(std::vector<WKPoint> points);
    // A chain of edges through the points; a loop closes it.
    static PhysicsShape chain(std::vector<WKPoint> points, bool loop = false);
    static PhysicsShape edge(const WKPoint& from, const WKPoint& to);
};

struct PhysicsBodyDef {
    BodyType type = BodyType::Dynamic;
    bool fixedRotation = false;
    bool bullet = false;       // swept against other moving bodies too
    bool allowSleep = true;
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    WKPoint velocity;          // points a second
    float angularVelocity = 0.0f;  // degrees a second, clockwise
};

// A contact as a game receives it, after the step that made it. For a
// begin, the point and the normal (from a towards b) are the first point
// of the touch in the world node's space; an end or a sensor has none
// (hasPoint false).
struct PhysicsContact {
    enum class Kind { Begin, End, SensorEnter, SensorLeave };

    Kind kind = Kind::Begin;
    WKNode* a = nullptr;  // for a sensor event, the sensor's node
    WKNode* b = nullptr;
    WKPoint point;
    WKPoint normal;
    bool hasPoint = false;
};

struct PhysicsRayHit {
    WKNode* node = nullptr;
    WKPoint point;
    WKPoint normal;
    float fraction = 0.0f;  // 0 at the ray's start, 1 at its end
};

}  // namespace extension
}  // namespace wick
