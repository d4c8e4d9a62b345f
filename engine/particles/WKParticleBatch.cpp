/*
 * Packs the quads of its child particle systems into one texture atlas and draws them with a
 * single call. Adding a system checks its texture and size, grows the atlas when needed and gives
 * the system the next free run; removing one slides the later runs down, so the runs stay
 * contiguous from quad 0 up to m_uUsedQuads. The systems fill their runs during their own updates,
 * and drawing only binds state and issues the atlas. The used count, the atlas's total and the
 * systems' atlas indices must change together, or one system would write over another's run.
 */
#include "engine/particles/WKParticleBatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/particles/WKParticleSystem.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"

namespace wick {

namespace {

const size_t kQuadBytes = sizeof(wkV3F_C4B_T2F_Quad);

// The child systems, collected first: detaching one may call back into the
// node tree while a loop over the children would be running.
std::vector<WKParticleSystem*> systemsOf(WKArray* children) {
    std::vector<WKParticleSystem*> systems;
    // The array may be null, which gives an empty list.
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (WKParticleSystem* system = dynamic_cast<WKParticleSystem*>(children->objectAtIndex(i))) {
            systems.push_back(system);
        }
    }
    return systems;
}

}  // namespace

WKParticleBatch::WKParticleBatch()
    : m_pTextureAtlas(nullptr), m_tBlendFunc(kWKBlendFuncPremultiplied), m_uUsedQuads(0) {}

WKParticleBatch::~WKParticleBatch() {
    // Systems that outlive the batch (held elsewhere) must not keep writing
    // into its atlas.
    for (WKParticleSystem* system : systemsOf(m_pChildren)) {
        if (system->getBatchNode() == this) {
            system->setBatchNode(nullptr);
        }
    }
    // Released only after the loop above, so no child system still points at this batch when its
    // atlas goes.
    WK_SAFE_RELEASE_NULL(m_pTextureAtlas);
}

WKParticleBatch* WKParticleBatch::createWithTexture(WKTexture2D* texture, unsigned int capacity) {
    WKParticleBatch* batch = new WKParticleBatch();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    batch->release();
    return nullptr;
}

bool WKParticleBatch::initWithTexture(WKTexture2D* texture, unsigned int capacity) {
    if (!WKNode::init()) {
        return false;
    }
    // Quads past what one draw shows could never be used: asked for in
    // millions, they would cost hundreds of megabytes for nothing.
    const unsigned int most = WKParticleSystem::kMaxTotalParticles;
    if (capacity > most) {
        WKLog("WKParticleBatch: a capacity of %u quads is cut to %u, what one draw shows", capacity, most);
        capacity = most;
    }
    WK_SAFE_RELEASE_NULL(m_pTextureAtlas);
    m_pTextureAtlas = new WKTextureAtlas();
    // A capacity of 0 becomes 1, so the atlas is never asked for no quads at all.
    if (!m_pTextureAtlas->initWithTexture(texture, capacity ? capacity : 1u)) {
        WK_SAFE_RELEASE_NULL(m_pTextureAtlas);
        return false;
    }
    m_uUsedQuads = 0;
    m_tBlendFunc = kWKBlendFuncPremultiplied;
    updateBlendFuncFromTexture();
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    return true;
}

WKTexture2D* WKParticleBatch::getTexture() {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void WKParticleBatch::setTexture(WKTexture2D* texture) {
    if (!m_pTextureAtlas) {
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFuncFromTexture();
}

// Tells an untouched blend function by comparing it with the premultiplied pair: any other pair
// stays as it is, whatever the texture.
void WKParticleBatch::updateBlendFuncFromTexture() {
    WKTexture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == kWKBlendFuncPremultiplied.src &&
        m_tBlendFunc.dst == kWKBlendFuncPremultiplied.dst) {
        m_tBlendFunc = kWKBlendFuncStraightAlpha;
    }
}

void WKParticleBatch::clearParticleQuad(unsigned int index) {
    if (!m_pTextureAtlas || index >= m_pTextureAtlas->getCapacity() || !m_pTextureAtlas->getQuads()) {
        return;
    }
    // Only x and y are cleared. Four corners on one point span no area, so the quad's colours and
    // texture coordinates no longer matter.
    wkV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[index];
    quad.tl.vertices.x = quad.tl.vertices.y = 0.0f;
    quad.bl.vertices.x = quad.bl.vertices.y = 0.0f;
    quad.tr.vertices.x = quad.tr.vertices.y = 0.0f;
    quad.br.vertices.x = quad.br.vertices.y = 0.0f;
}

void WKParticleBatch::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    WKParticleSystem* system = dynamic_cast<WKParticleSystem*>(child);
    // A null child also lands here, because the cast of null gives null; child->getParent() is
    // then not reached.
    if (!system || child->getParent()) {
        if (child && !system) {
            WKLog("WKParticleBatch: only particle systems can be added");
            return;
        }
        // The node's own refusals (null child, child with a parent).
        WKNode::addChildWithZTag(child, zOrder, tag);
        return;
    }
    WKTexture2D* mine = getTexture();
    WKTexture2D* theirs = system->getTexture();
    // The GL names are compared rather than the objects, so two texture objects that share one GL
    // texture are accepted.
    if (!mine || !theirs || mine->getName() != theirs->getName()) {
        WKLog("WKParticleBatch: a particle system must use the batch's texture");
        return;
    }

    // The batch draws its quads with one call, whose 16-bit indices reach
    // as many quads as one system holds.
    const unsigned int most = WKParticleSystem::kMaxTotalParticles;
    const unsigned int run = system->getAllocatedParticles();
    // The first test keeps most - run from wrapping below zero, and the subtraction keeps the sum
    // of both counts from overflowing.
    if (run > most || m_uUsedQuads > most - run) {
        WKLog("WKParticleBatch: no room for %u more particles: one draw shows at most %u and %u are taken", run,
              most, m_uUsedQuads);
        return;
    }
    const unsigned int needed = m_uUsedQuads + run;
    if (needed > m_pTextureAtlas->getCapacity()) {
        // A failed resize frees the atlas arrays; every writer checks for that.
        const unsigned int grown = std::min(needed + needed / 3, most);
        if (!m_pTextureAtlas->resizeCapacity(grown)) {
            WKLog("WKParticleBatch: could not make room for %u quads", grown);
            return;
        }
    }

    WKNode::addChildWithZTag(child, zOrder, tag);
    // The base class may have refused the child; a run is taken only for a system that really
    // became one.
    if (child->getParent() != this) {
        return;
    }
    wkV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    std::memset(quads + m_uUsedQuads, 0, static_cast<size_t>(run) * kQuadBytes);
    system->setAtlasIndex(m_uUsedQuads);
    m_uUsedQuads = needed;
    // Emptying the atlas and raising its count again makes the total exactly the used quads,
    // cleared ones included.
    m_pTextureAtlas->removeAllQuads();
    m_pTextureAtlas->increaseTotalQuadsWith(m_uUsedQuads);
    // The system learns of its batch last, when its run is zeroed, its start index set and the
    // atlas's total covers it.
    system->setBatchNode(this);
}

// With runs of 100, 50 and 30 quads, removing the second has start 100, run 50 and after 30: 30
// quads move down to 100, the 50 from 130 on are zeroed, the used count falls from 180 to 130, and
// the third system's index goes from 150 to 100.
void WKParticleBatch::detachSystem(WKParticleSystem* system) {
    if (system->getBatchNode() != this) {
        return;
    }
    const unsigned int start = system->getAtlasIndex();
    const unsigned int run = system->getAllocatedParticles();
    system->setBatchNode(nullptr);

    wkV3F_C4B_T2F_Quad* quads = m_pTextureAtlas ? m_pTextureAtlas->getQuads() : nullptr;
    // A run that does not lie inside the used quads is left alone; without this test the count
    // below would wrap around.
    if (start > m_uUsedQuads || run > m_uUsedQuads - start) {
        return;
    }
    const unsigned int after = m_uUsedQuads - start - run;
    if (quads) {
        // The two ranges overlap when more quads follow than the run held, so memcpy would not do.
        std::memmove(quads + start, quads + start + run, static_cast<size_t>(after) * kQuadBytes);
        std::memset(quads + start + after, 0, static_cast<size_t>(run) * kQuadBytes);
    }
    m_uUsedQuads -= run;
    if (m_pTextureAtlas) {
        m_pTextureAtlas->removeAllQuads();
        m_pTextureAtlas->increaseTotalQuadsWith(m_uUsedQuads);
    }
    for (WKParticleSystem* other : systemsOf(m_pChildren)) {
        // The departing system is still among the children at this point, so it is skipped by
        // name.
        if (other != system && other->getBatchNode() == this && other->getAtlasIndex() > start) {
            other->setAtlasIndex(other->getAtlasIndex() - run);
        }
    }
}

void WKParticleBatch::removeChildWithCleanup(WKNode* child, bool cleanup) {
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) {
        return;
    }
    // Detached while it is still a child and alive; the base class may drop the last reference to
    // it.
    if (WKParticleSystem* system = dynamic_cast<WKParticleSystem*>(child)) {
        detachSystem(system);
    }
    WKNode::removeChildWithCleanup(child, cleanup);
}

void WKParticleBatch::removeAllChildrenWithCleanup(bool cleanup) {
    // Every run goes at once, so no gap is closed as it is in detachSystem().
    for (WKParticleSystem* system : systemsOf(m_pChildren)) {
        if (system->getBatchNode() == this) {
            system->setBatchNode(nullptr);
        }
    }
    if (m_pTextureAtlas && m_pTextureAtlas->getQuads()) {
        // Must come before the used count is reset, which gives the number of quads to clear.
        std::memset(m_pTextureAtlas->getQuads(), 0, static_cast<size_t>(m_uUsedQuads) * kQuadBytes);
    }
    m_uUsedQuads = 0;
    if (m_pTextureAtlas) {
        m_pTextureAtlas->removeAllQuads();
    }
    WKNode::removeAllChildrenWithCleanup(cleanup);
}

void WKParticleBatch::draw() {
    if (!m_pTextureAtlas || m_pTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram) {
        return;
    }
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    wkGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

}  // namespace wick
