#pragma once

#include "engine/base/WKObject.h"
#include "engine/base/wkTypes.h"

namespace wick {

class WKTexture2D;

// Quads that 16-bit indices can address; quads past this many are kept but
// never drawn (their indices would wrap onto the first quads' vertices).
const unsigned int kWKTextureAtlasMaxDrawnQuads = 16384;

// A growable array of textured quads that share one texture, drawn as any
// leading run with a single indexed draw call from a vertex buffer recorded
// in a vertex-array object. Quad i occupies indices 6i..6i+5 =
// 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1 (16-bit, so 16384 quads is the largest
// capacity whose indices are all valid).
//
// The GL objects belong to the context current when they were made: drawn
// in another context (or after the GL state was invalidated), the atlas
// forgets them, without deleting them, and makes them again from its
// arrays.
//
// The quads are uploaded lazily: writing them marks the atlas dirty, and the
// next draw refills the vertex buffer once (orphan, map, copy) before drawing.
// The index buffer changes only with the capacity.
//
// Index and capacity preconditions are the caller's duty (a batch node grows
// the atlas before inserting past its end); they are checked with WKAssert
// and a violating call changes nothing. Quad arrays are malloc blocks (see
// setQuads).
// Main (GL) thread only.
class WKTextureAtlas : public WKObject {
public:
    WKTextureAtlas();
    virtual ~WKTextureAtlas();

    // Null (nothing leaked) when initWithTexture fails.
    static WKTextureAtlas* createWithTexture(WKTexture2D* texture, unsigned int capacity);

    // Empty atlas of the given capacity, indices filled, GL buffers and the
    // vertex-array object made, dirty. A null texture is kept as null. False
    // (texture released, nothing held) when the arrays cannot be allocated.
    bool initWithTexture(WKTexture2D* texture, unsigned int capacity);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual WKTexture2D* getTexture() { return m_pTexture; }
    // Retains the new texture, releases the old one.
    virtual void setTexture(WKTexture2D* texture);
    // The quad array, for writing in place: marks the atlas dirty.
    virtual wkV3F_C4B_T2F_Quad* getQuads();
    // The quad array, for reading: the atlas stays as clean as it was.
    const wkV3F_C4B_T2F_Quad* quadsForReading() const { return m_pQuads; }
    // Replaces the array pointer; the atlas frees it later (with free) and
    // does not free the old one. The array must hold at least capacity quads.
    virtual void setQuads(wkV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    // Copies the quad to the index (< capacity); the total grows to cover it.
    void updateQuad(const wkV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Shifts the quads from the index up by one and copies the quad there.
    // Needs index <= total < capacity.
    void insertQuad(const wkV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Shifts the quads after the index down by one. Needs index < total.
    void removeQuadAtIndex(unsigned int index);
    // Total 0; the array keeps its contents.
    void removeAllQuads();
    // Counts quads the caller has written through getQuads; the total never
    // passes the capacity.
    void increaseTotalQuadsWith(unsigned int amount);

    // Reallocates both arrays (added quads zero-filled, the total clipped to
    // the new capacity), refills the indices and re-uploads both buffers.
    // The same capacity is true at once. On allocation failure everything is
    // freed, total and capacity are 0 and the result is false.
    bool resizeCapacity(unsigned int newCapacity);

    // drawNumberOfQuads(total, 0).
    void drawQuads();
    // Draws quads start..start+n-1, uploading first when dirty, with one
    // glDrawElements for each wkQuadsPerDraw() of them. The caller has made
    // its program current and set its uniforms and blend function. n = 0
    // does nothing; a run reaching past the capacity or
    // kWKTextureAtlasMaxDrawnQuads is clipped to it.
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    // Whether every corner of the first getTotalQuads() quads is opaque white,
    // so that tinting by the vertex colour changes no texel. Worked out again
    // only after the quads changed.
    bool hasOnlyOpaqueWhiteQuads();

protected:
    void setupIndices();
    void setupVBOandVAO();
    // Re-sends every quad and index to GL after the capacity changed.
    void mapBuffers();
    void deleteGLObjects();
    // Makes the GL objects again when they belong to another GL state.
    void followContext();

    unsigned short* m_pIndices;
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];  // vertex buffer, index buffer
    // The GL state (wkGLStateCacheGeneration) the objects were made under.
    unsigned int m_uGeneration;
    bool m_bDirty;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    WKTexture2D* m_pTexture;
    wkV3F_C4B_T2F_Quad* m_pQuads;
    // Quads the vertex buffer holds since the last upload; a draw reaching
    // past them uploads again even when nothing is dirty.
    unsigned int m_uUploadedQuads;
    // hasOnlyOpaqueWhiteQuads' answer, valid while m_bTintKnown.
    bool m_bOnlyOpaqueWhite;
    bool m_bTintKnown;

public:
    // Whether the quads changed since the last upload (read by tests and tools).
    bool isDirty() const { return m_bDirty; }
    // The index array, 6 per quad of capacity (read only).
    const unsigned short* getIndices() const { return m_pIndices; }
};

}  // namespace wick
