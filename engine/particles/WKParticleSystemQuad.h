#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/particles/WKParticleSystem.h"

namespace wick {

class WKParticleBatch;
class WKTexture2D;

// The particle system callers create: keeps one textured quad per particle
// in its own array, uploads the array to a GL vertex buffer after every
// simulation step and draws the live particles with one indexed draw call
// (triangles 4i, 4i+1, 4i+2 and 4i+3, 4i+2, 4i+1 of 16-bit indices: a system
// holds at most kMaxTotalParticles = 16384, so every quad has vertices of
// its own).
//
// The quad array, the indices and both GL buffers are sized by the allocated
// particles, which equal the total except after the total was lowered.
// While a particle batch is set the system owns no quads or GL objects: it
// writes its quads into the batch's atlas and draws nothing itself.
// A system without a texture draws nothing; it still simulates.
//
// Main thread only; GL calls need the view's context current.
class WKParticleSystemQuad : public WKParticleSystem {
public:
    WKParticleSystemQuad();
    ~WKParticleSystemQuad() override;

    // A system read from a particle file; null when the file cannot be
    // read or initialised (nothing is left scheduled or leaked).
    static WKParticleSystemQuad* create(const char* plistFile);

    // The base form, then the quads, indices and GL objects, and the
    // "ShaderPositionTextureColor" program. False when either fails.
    bool initWithTotalParticles(unsigned int numberOfParticles) override;

    // Frees the old arrays and allocates zeroed quads and indices; false
    // (both null) when either cannot be allocated.
    bool allocMemory();
    void initIndices();
    // Remakes the vertex-array object and both buffers from the arrays.
    void setupVBOandVAO();

    // Texture coordinates of every quad from a rectangle of the texture in
    // points (rows count downward from the top of the image).
    void initTexCoordsWithRect(const WKRect& rect);
    // Sets the texture unless it has the current one's GL name, then the
    // texture coordinates in every case.
    void setTextureWithRect(WKTexture2D* texture, const WKRect& rect);
    // The whole texture; null only drops the texture.
    void setTexture(WKTexture2D* texture) override;

    void updateQuadWithParticle(wkParticle* particle, const WKPoint& newPosition) override;
    void postStep() override;
    void draw() override;

    // Growing past the allocation reallocates everything (zero-filled, the
    // texture coordinates too) and resets the system; a failed reallocation
    // keeps the old total. A system in a batch cannot grow past its
    // allocation, and none past kMaxTotalParticles (logged).
    void setTotalParticles(unsigned int totalParticles) override;
    void setBatchNode(WKParticleBatch* batchNode) override;

    // Read by tests and tools.
    const wkV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }
    const unsigned short* getIndices() const { return m_pIndices; }
    unsigned int getVAOName() const { return m_uVAOname; }
    unsigned int getVertexBufferName() const { return m_pBuffersVBO[0]; }
    unsigned int getIndexBufferName() const { return m_pBuffersVBO[1]; }

private:
    void releaseGLObjects();

    wkV3F_C4B_T2F_Quad* m_pQuads;
    unsigned short* m_pIndices;
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];  // vertex buffer, index buffer
};

}  // namespace wick
