/*
 * Receives Box2D's debug drawing calls and passes each on to one draw node, multiplying metres by
 * m_scale to get points. Box2D decides what is drawn from the flags set in the constructor and
 * calls the methods in turn. Nothing here clears the node, so shapes pile up until its user does
 * that. The node is not owned and must outlive the calls.
 */
#include "extensions/physics/PhysicsDebugDraw.h"

#include <vector>

#include "engine/render/WKDrawNode.h"

namespace wick {
namespace extension {

namespace {

constexpr float kLine = 1.0f;  // points

// The caller's alpha replaces the one in Box2D's colour.
wkColor4F colour(const b2Color& c, float alpha) { return wkColor4F{c.r, c.g, c.b, alpha}; }

}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(WKDrawNode* node, float pointsPerMetre) : m_node(node), m_scale(pointsPerMetre) {
    // Box2D draws nothing until flags are set; bounding boxes and contact pairs stay off.
    SetFlags(e_shapeBit | e_jointBit | e_centerOfMassBit);
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) {
    std::vector<WKPoint> points;
    // One extra place for the first point, repeated below to close the outline.
    points.reserve(static_cast<size_t>(count) + 1);
    for (int32 i = 0; i < count; ++i) {
        points.emplace_back(vertices[i].x * m_scale, vertices[i].y * m_scale);
    }
    points.push_back(points.front());
    m_node->drawPolyline(points.data(), static_cast<unsigned int>(points.size()), kLine, colour(color, 1.0f));
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) {
    std::vector<WKPoint> points;
    points.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i) {
        points.emplace_back(vertices[i].x * m_scale, vertices[i].y * m_scale);
    }
    // A quarter-opaque fill lets overlapping shapes show through.
    m_node->drawPolygon(points.data(), static_cast<unsigned int>(count), colour(color, 0.25f), kLine * 0.5f,
                        colour(color, 1.0f));
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    // A fill with zero alpha leaves just the outline.
    m_node->drawCircle(WKPoint(center.x * m_scale, center.y * m_scale), radius * m_scale, wkColor4F{0, 0, 0, 0},
                       kLine * 0.5f, colour(color, 1.0f));
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    const WKPoint c(center.x * m_scale, center.y * m_scale);
    m_node->drawCircle(c, radius * m_scale, colour(color, 0.25f), kLine * 0.5f, colour(color, 1.0f));
    // The axis has length one, so the line ends on the rim and shows how far the circle has
    // turned.
    const b2Vec2 end = center + radius * axis;
    m_node->drawSegment(c, WKPoint(end.x * m_scale, end.y * m_scale), kLine * 0.5f, colour(color, 1.0f));
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    m_node->drawSegment(WKPoint(p1.x * m_scale, p1.y * m_scale), WKPoint(p2.x * m_scale, p2.y * m_scale), kLine * 0.5f,
                        colour(color, 1.0f));
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
    // Marks the origin only; the rotation in xf is not shown.
    m_node->drawDot(WKPoint(xf.p.x * m_scale, xf.p.y * m_scale), 1.5f, wkColor4F{1.0f, 1.0f, 1.0f, 1.0f});
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    // The size is not a length in metres, so it is not multiplied by m_scale.
    m_node->drawDot(WKPoint(p.x * m_scale, p.y * m_scale), size * 0.5f, colour(color, 1.0f));
}

}  // namespace extension
}  // namespace wick
