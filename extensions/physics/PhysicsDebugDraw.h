#pragma once

#include <box2d/b2_draw.h>

namespace wick {
class WKDrawNode;
namespace extension {

// Box2D's debug drawing into one WKDrawNode, in points: outlines of shapes
// and joints, a dot at each centre of mass. All of it lands in the node's
// one vertex buffer, so the whole view is one draw call.
class PhysicsDebugDraw : public b2Draw {
public:
    PhysicsDebugDraw(WKDrawNode* node, float pointsPerMetre);

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    WKDrawNode* m_node;
    float m_scale;
};

}  // namespace extension
}  // namespace wick
