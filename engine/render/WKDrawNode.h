#pragma once

#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNode.h"

namespace wick {

// A node that accumulates filled polygons, with optional borders, as
// triangles in one vertex buffer and draws them all with one draw call per
// visit, re-uploading the buffer only after it changed. Room for vertices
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
    // Removes every shape; the next draw uploads the empty buffer.
    void clear();

    const wkBlendFunc& getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const wkBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    unsigned int getVertexCount() const { return m_nBufferCount; }
    unsigned int getCapacity() const { return m_uBufferCapacity; }
    const wkV2F_C4B_T2F* getVertices() const { return m_pBuffer.data(); }

    static constexpr float kMaxMiterLength = 10.0f;

protected:
    // Uploads when dirty and issues the draw call.
    void render();

    unsigned int m_uVao;
    unsigned int m_uVbo;
    unsigned int m_uBufferCapacity;
    unsigned int m_nBufferCount;
    std::vector<wkV2F_C4B_T2F> m_pBuffer;
    wkBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

}  // namespace wick
