#pragma once

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNode.h"
#include "engine/sprites/WKTextureProtocol.h"

namespace wick {

class WKParticleSystem;
class WKTexture2D;
class WKTextureAtlas;

// A node that draws the particles of the systems among its children with one
// draw call from one texture atlas.
//
// Each child system owns a run of the atlas as long as its allocated
// particles, in order of arrival; a quad of the run is its particle's quad
// (addressed by the record's atlas index), and a dead particle's quad is
// cleared to cover nothing. Systems write their quads in the batch's space:
// the batch does not apply a child system's transform, only its position.
// Removing a system closes the gap and hands the system its own quads and GL
// buffers back, so it can draw itself again.
//
// Only particle systems whose texture has the batch's GL texture name are
// accepted (any other child is refused with a log line), and a system in a
// batch cannot grow past its allocation. The runs together hold at most
// WKParticleSystem::kMaxTotalParticles quads, what the one draw shows: a
// system that would take the batch past that is refused with a log line, and
// a larger capacity asked for is cut to it with one.
//
// Main thread only; GL calls need the view's context current.
class WKParticleBatch : public WKNode, public WKTextureProtocol {
public:
    static const unsigned int kDefaultCapacity = 500;

    WKParticleBatch();
    ~WKParticleBatch() override;

    // Null when the atlas cannot be made.
    static WKParticleBatch* createWithTexture(WKTexture2D* texture, unsigned int capacity = kDefaultCapacity);
    bool initWithTexture(WKTexture2D* texture, unsigned int capacity);

    // Sets the quad's four corners to (0, 0) so that it covers nothing; an
    // index outside the atlas does nothing.
    void clearParticleQuad(unsigned int index);
    WKTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }

    WKTexture2D* getTexture() override;
    // Also the atlas's texture; the blend function follows the texture's
    // premultiplied alpha unless one was set explicitly.
    void setTexture(WKTexture2D* texture) override;
    void setBlendFunc(wkBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    wkBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void draw() override;

    // Quads the child systems' runs take up, from the start of the atlas.
    unsigned int getUsedQuads() const { return m_uUsedQuads; }

private:
    // Hands the system its own quads back and closes the gap its run leaves.
    void detachSystem(WKParticleSystem* system);
    void updateBlendFuncFromTexture();

    WKTextureAtlas* m_pTextureAtlas;
    wkBlendFunc m_tBlendFunc;
    unsigned int m_uUsedQuads;
};

}  // namespace wick
