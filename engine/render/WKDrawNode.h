#pragma once

#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNode.h"

namespace wick {

// A node that accumulates shapes (polygons, rectangles, circles, ellipses,
// dots, segments and polylines), as triangles in one vertex buffer and
// draws them all with one draw call per visit, re-uploading the buffer only
// after it changed. Colours are straight alpha, components from 0 to 1. Room for vertices
// starts at 512 and at least doubles when it grows; it never shrinks.
//
// Each polygon edge gets a band: with a border, a band of the border width on
// each side of the edge in the border colour; without, a fringe of half a
// unit in the fill colour.
class WKDrawNode : public WKNode {
public:
    WKDrawNode();
    ~WKDrawNode() override;

    // Autoreleased, or NULL when init fails.
    static WKDrawNode* create();
    bool init() override;
    void draw() override;

    // Vertex count plus extra beyond the room: room += max(room, extra).
    // False (nothing changed) when the count would not fit in 32 bits.
    bool ensureCapacity(unsigned int extraVertices);

    // Points in order around the polygon; fewer than 2 add nothing. A border
    // is drawn when its width is above 0 and its colour not fully
    // transparent. Repeated points and edges that turn back on themselves
    // give finite vertices: a miter longer than kMaxMiterLength widths is
    // cut to that length.
    void drawPolygon(const WKPoint* verts, unsigned int count, const wkColor4F& fillColor, float borderWidth,
                     const wkColor4F& borderColor);
    // A disc: exactly round at any radius (each pixel tests its distance to
    // the centre), two triangles. A radius of 0 or less, or not a number,
    // adds nothing (as do the widths and radii of the calls below).
    void drawDot(const WKPoint& center, float radius, const wkColor4F& color);
    // A line width thick, with round ends (half the width past each point).
    void drawSegment(const WKPoint& from, const WKPoint& to, float width, const wkColor4F& color);
    // The rectangle with corners origin and destination (any two opposite
    // corners). Without a border the fill covers the rectangle exactly;
    // with one (width above 0, colour not fully transparent) the border is
    // borderWidth thick in all, centred on the rectangle's edge. A fully
    // transparent fill draws only the border.
    void drawRect(const WKPoint& origin, const WKPoint& destination, const wkColor4F& fillColor,
                  float borderWidth, const wkColor4F& borderColor);
    // drawEllipse with both radii the radius.
    void drawCircle(const WKPoint& center, float radius, const wkColor4F& fillColor, float borderWidth,
                    const wkColor4F& borderColor);
    // A polygon around the ellipse, fill and border as drawRect's, with as
    // many sides as keep it within a quarter pixel of the true curve at the
    // larger radius in pixels (segmentsForRadius): smooth at any size.
    void drawEllipse(const WKPoint& center, float radiusX, float radiusY, const wkColor4F& fillColor,
                     float borderWidth, const wkColor4F& borderColor);
    // A line width thick through the points in order, mitred at each
    // joint (a miter longer than kMaxMiterLength widths is cut) and round
    // past its two ends, each pixel covered once: a half-transparent colour
    // is as dark at a joint as along a leg, where the line does not cross
    // itself.
    void drawPolyline(const WKPoint* points, unsigned int count, float width, const wkColor4F& color);

    // The sides a circle of that radius in pixels gets: from 12 to
    // kMaxCircleSegments.
    static unsigned int segmentsForRadius(float pixels);
    static constexpr unsigned int kMaxCircleSegments = 2048;

    // Removes every shape; the next draw uploads the empty buffer.
    void clear();

    const wkBlendFunc& getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const wkBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    unsigned int getVertexCount() const { return m_nBufferCount; }
    unsigned int getCapacity() const { return m_uBufferCapacity; }
    const wkV2F_C4B_T2F* getVertices() const { return m_pBuffer.data(); }

    static constexpr float kMaxMiterLength = 10.0f;

protected:
    // Whether a radius that is no length was named (once a node).
    bool m_bNamedRadius = false;
    // Uploads when dirty and issues the draw call.
    void render();
    // Points the three attributes into the bound vertex buffer.
    void pointAttributes();
    // Room for count more vertices at the end of the buffer, or null (and
    // nothing changed) when it cannot grow.
    wkV2F_C4B_T2F* appendVertices(unsigned int count);

    unsigned int m_uVao;
    unsigned int m_uVbo;
    unsigned int m_uBufferCapacity;
    unsigned int m_nBufferCount;
    std::vector<wkV2F_C4B_T2F> m_pBuffer;
    wkBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

}  // namespace wick
