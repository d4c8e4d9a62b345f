/*
 * Turns simulated particles into textured quads and hands them to GL. Data passes through in three
 * stages: updateQuadWithParticle writes one particle's colours and corners, postStep copies the
 * array to the vertex buffer, and draw issues the quads counted by m_uParticleIndex. Texture
 * coordinates are written separately, since they are the same for every quad and change only with
 * the texture or its rectangle. m_pBatchNode decides whether quads go to m_pQuads or to the
 * batch's atlas. Whenever the arrays are remade, the order is memory, then indices, then GL
 * buffers, as each step reads what the one before left.
 */
#include "engine/particles/WKParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/particles/WKParticleBatch.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"

namespace wick {

namespace {

const float kDegreesToRadians = 0.0174532925f;
const size_t kQuadBytes = sizeof(wkV3F_C4B_T2F_Quad);
const size_t kIndicesPerQuad = 6;

// The low 8 bits of the value truncated toward zero; values no int can hold
// (and NaN) give 0 rather than an undefined conversion.
GLubyte colourByte(float value) {
    // Written as a negated range test so that NaN, which fails both comparisons, ends up here too.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) {
        return 0;
    }
    // Values outside 0 to 255 wrap instead of clamping: 127.5 gives 127, 510 gives 254 and -1
    // gives 255.
    return static_cast<GLubyte>(static_cast<unsigned int>(static_cast<int>(value)) & 0xFFu);
}

}  // namespace

WKParticleSystemQuad::WKParticleSystemQuad()
    : m_pQuads(nullptr), m_pIndices(nullptr), m_uVAOname(0), m_pBuffersVBO{0, 0} {}

WKParticleSystemQuad::~WKParticleSystemQuad() {
    // In a batch there is nothing to free, because setBatchNode gave up the arrays and GL objects
    // on joining.
    if (!m_pBatchNode) {
        std::free(m_pQuads);
        m_pQuads = nullptr;
        std::free(m_pIndices);
        m_pIndices = nullptr;
        releaseGLObjects();
    }
}

WKParticleSystemQuad* WKParticleSystemQuad::create(const char* plistFile) {
    WKParticleSystemQuad* system = new WKParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    // A failure after the particles were allocated leaves the update
    // scheduled, and the scheduler's hold would keep the object alive.
    system->unscheduleUpdate();
    system->release();
    return nullptr;
}

bool WKParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    if (m_pBatchNode) {
        // The batch's atlas holds a run as long as the old allocation.
        WKLog("WKParticleSystemQuad: a system in a particle batch cannot be initialised again");
        return false;
    }
    // The base form has to run first: the arrays and buffers made below are sized by
    // m_uAllocatedParticles.
    if (!WKParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    if (!allocMemory()) {
        return false;
    }
    initIndices();
    setupVBOandVAO();
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    return true;
}

bool WKParticleSystemQuad::allocMemory() {
    std::free(m_pQuads);
    m_pQuads = nullptr;
    std::free(m_pIndices);
    m_pIndices = nullptr;

    // Sized by the allocation, not the total: a total lowered and raised
    // again within the allocation must still find a quad for every particle.
    const size_t count = m_uAllocatedParticles ? m_uAllocatedParticles : 1u;
    // The count is at least 1 because calloc may return null for a size of zero, which the test
    // below would take for a failure. For 100 particles this makes 100 quads and 600 indices.
    m_pQuads = static_cast<wkV3F_C4B_T2F_Quad*>(std::calloc(count, kQuadBytes));
    m_pIndices = static_cast<unsigned short*>(std::calloc(count * kIndicesPerQuad, sizeof(unsigned short)));
    // One of the two may have succeeded; freeing a null pointer does nothing, so both cases share
    // this path.
    if (!m_pQuads || !m_pIndices) {
        std::free(m_pQuads);
        m_pQuads = nullptr;
        std::free(m_pIndices);
        m_pIndices = nullptr;
        return false;
    }
    return true;
}

void WKParticleSystemQuad::initIndices() {
    if (!m_pIndices) {
        return;
    }
    wkFillQuadIndices(m_pIndices, m_uAllocatedParticles);
}

void WKParticleSystemQuad::releaseGLObjects() {
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) {
        wkGLDeleteBuffers(2, m_pBuffersVBO);
    }
    if (m_uVAOname && wkglHasVertexArrays()) {
        glDeleteVertexArraysOES(1, &m_uVAOname);
    }
    // Zeroed names make a second call delete nothing, and they are also what postStep and draw
    // test before touching GL.
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    m_uVAOname = 0;
    // GL falls back to array object 0 when the bound one is deleted; the
    // state cache must learn it, or a new object reusing the name would
    // never be bound.
    wkGLBindVAO(0);
}

void WKParticleSystemQuad::setupVBOandVAO() {
    // The old objects go first even when there are no arrays, so a failed allocation leaves names
    // of 0 and not buffers of an earlier size.
    releaseGLObjects();
    if (!m_pQuads || !m_pIndices) {
        return;
    }

    // The corner's z is not fed to GL.
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    wkMakeQuadVertexArray(m_pQuads, m_pIndices, m_uAllocatedParticles, 2, &vao, buffers);
    m_uVAOname = vao;
    m_pBuffersVBO[0] = buffers[0];
    m_pBuffersVBO[1] = buffers[1];
}

// ---- texture coordinates --------------------------------------------------

void WKParticleSystemQuad::initTexCoordsWithRect(const WKRect& pointRect) {
    // The rectangle comes in points but the texture's size below is in pixels, so it is scaled to
    // pixels before the division.
    const float scale = WKDirector::sharedDirector()->getContentScaleFactor();
    const WKRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);

    // With no texture the rectangle's own size stands in for the texture's, so at a scale factor
    // of 1 a rectangle at the origin gives coordinates from 0 to 1.
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }

    // For example, at scale 2 a 32 x 32 point rectangle at (16, 0) on a 128 x 128 pixel texture
    // gives left 32/128 = 0.25, right 0.25 + 64/128 = 0.75, upper 0 and lower 0.5.
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float upper = rect.origin.y / high;
    const float lower = upper + rect.size.height / high;

    wkV3F_C4B_T2F_Quad* quads = nullptr;
    unsigned int count = m_uAllocatedParticles;
    if (m_pBatchNode) {
        WKTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        // The index test also keeps the unsigned subtraction below from wrapping; an index equal
        // to the capacity gives a count of 0.
        if (atlas && atlas->getQuads() && m_uAtlasIndex <= atlas->getCapacity()) {
            quads = atlas->getQuads() + m_uAtlasIndex;
            // Stops at the end of the atlas: with a capacity of 500, a run of 100 that starts at
            // 450 has only 50 quads written.
            count = std::min(count, atlas->getCapacity() - m_uAtlasIndex);
        }
    } else {
        quads = m_pQuads;
    }
    if (!quads) {
        return;
    }
    // Covers the whole allocation, not just the total, so a total raised again within it finds its
    // quads already textured.
    for (unsigned int i = 0; i < count; ++i) {
        wkV3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.texCoords = wkTex2F{left, upper};
        quad.tr.texCoords = wkTex2F{right, upper};
        quad.bl.texCoords = wkTex2F{left, lower};
        quad.br.texCoords = wkTex2F{right, lower};
    }
}

void WKParticleSystemQuad::setTextureWithRect(WKTexture2D* texture, const WKRect& rect) {
    if (!m_pTexture || !texture || texture->getName() != m_pTexture->getName()) {
        // Named explicitly as the base's setter: this class's own setTexture calls back into this
        // method and would recurse without end.
        WKParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

void WKParticleSystemQuad::setTexture(WKTexture2D* texture) {
    if (!texture) {
        WKParticleSystem::setTexture(nullptr);
        return;
    }
    // The content size, not the pixel size, sets the rectangle, so where the content is smaller
    // than the stored image the coordinates stop at the content's edge.
    const WKSize size = texture->getContentSize();
    setTextureWithRect(texture, WKRect(0.0f, 0.0f, size.width, size.height));
}

// ---- quads ------------------------------------------------------------------

void WKParticleSystemQuad::updateQuadWithParticle(wkParticle* particle, const WKPoint& newPosition) {
    wkV3F_C4B_T2F_Quad* quad = nullptr;
    // In a batch the particle carries its own place within the system's run. Otherwise the quad is
    // picked by m_uParticleIndex, the same counter draw uses as the number of quads, so live quads
    // stay packed at the front of the array.
    if (m_pBatchNode) {
        WKTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        const unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        if (!atlas || index >= atlas->getCapacity() || !atlas->getQuads()) {
            return;
        }
        quad = atlas->getQuads() + index;
    } else {
        if (!m_pQuads || m_uParticleIndex >= m_uAllocatedParticles) {
            return;
        }
        quad = m_pQuads + m_uParticleIndex;
    }

    const wkColor4F& c = particle->color;
    wkColor4B colour;
    // Either multiplies the colour by its alpha or leaves it alone. For (1, 0.5, 0, 0.5) the first
    // form gives bytes 127, 63, 0, 127 and the second 255, 127, 0, 127.
    if (m_bOpacityModifyRGB) {
        colour = wkColor4B{colourByte(c.r * c.a * 255.0f), colourByte(c.g * c.a * 255.0f),
                           colourByte(c.b * c.a * 255.0f), colourByte(c.a * 255.0f)};
    } else {
        colour = wkColor4B{colourByte(c.r * 255.0f), colourByte(c.g * 255.0f), colourByte(c.b * 255.0f),
                           colourByte(c.a * 255.0f)};
    }
    // Only colours and positions are written here; the texture coordinates set by
    // initTexCoordsWithRect must survive each update.
    quad->bl.colors = colour;
    quad->br.colors = colour;
    quad->tl.colors = colour;
    quad->tr.colors = colour;

    const float h = particle->size * 0.5f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0.0f) {
        // Turns the square clockwise by the rotation in degrees.
        const float c0 = cosf(particle->rotation * kDegreesToRadians);
        // The minus sign makes the turn clockwise with y pointing up. At 90 degrees c0 is about 0
        // and s0 about -1, so the top left corner (-h, h) lands at (h, h), the top right.
        const float s0 = sinf(-particle->rotation * kDegreesToRadians);
        auto place = [&](wkV3F_C4B_T2F& corner, float ox, float oy) {
            corner.vertices.x = x + ox * c0 - oy * s0;
            corner.vertices.y = y + ox * s0 + oy * c0;
        };
        place(quad->bl, -h, -h);
        place(quad->br, h, -h);
        place(quad->tr, h, h);
        place(quad->tl, -h, h);
    } else {
        // Gives what the rotated form would at angle 0, but spares the sine, the cosine and the
        // multiplications.
        quad->bl.vertices.x = x - h;
        quad->bl.vertices.y = y - h;
        quad->br.vertices.x = x + h;
        quad->br.vertices.y = y - h;
        quad->tr.vertices.x = x + h;
        quad->tr.vertices.y = y + h;
        quad->tl.vertices.x = x - h;
        quad->tl.vertices.y = y + h;
    }
}

void WKParticleSystemQuad::postStep() {
    // Both are empty while the system is in a batch, so nothing is uploaded then.
    if (!m_pBuffersVBO[0] || !m_pQuads) {
        return;
    }
    wkGLBindArrayBuffer(m_pBuffersVBO[0]);
    // The buffer was made for m_uAllocatedParticles quads, so the total must never exceed the
    // allocation or this would write past its end.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kQuadBytes * m_uTotalParticles), m_pQuads);
    // With a buffer left bound, GL would read a later client-side vertex pointer as an offset into
    // it.
    wkGLBindArrayBuffer(0);
}

void WKParticleSystemQuad::draw() {
    // In a batch the quads live in the batch's atlas, and there is no array
    // object to draw from.
    if (!m_pTexture || m_pBatchNode || !m_pBuffersVBO[0] || !m_pShaderProgram) {
        return;
    }
    // The program has to be current before its uniforms are set, as GL writes uniforms to the
    // program in use.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    wkGLBindTexture2D(m_pTexture->getName());
    wkGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The index buffer must be bound from here on: the null pointer in the draw call is then
    // offset 0 into it, not an address.
    wkBindQuadVertices(m_uVAOname, m_pBuffersVBO[0], m_pBuffersVBO[1], 2);

    // The quads the last update wrote, not the current particle count.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_uParticleIndex * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   nullptr);
    WK_INCREMENT_GL_DRAWS(1);
    // Three live particles, for instance, are 18 indices in the call above and are counted here as
    // 3 quads and 12 vertices.
    WK_COUNT_QUADS(m_uParticleIndex, m_uParticleIndex * 4);
}

// ---- total and batch --------------------------------------------------------

void WKParticleSystemQuad::setTotalParticles(unsigned int totalParticles) {
    // Only growth past the allocation touches memory. With 100 allocated, going to 40 and then 80
    // just changes the total, while 150 takes this branch.
    if (totalParticles > m_uAllocatedParticles) {
        if (m_pBatchNode) {
            WKLog("WKParticleSystemQuad: a system in a particle batch cannot grow past %u particles",
                  m_uAllocatedParticles);
            return;
        }
        // The last of 16384 quads ends at vertex 4 * 16383 + 3 = 65535, the largest 16-bit index;
        // one more quad would not be addressable.
        if (totalParticles > kMaxTotalParticles) {
            WKLog("WKParticleSystemQuad: a total of %u is more than one draw shows (%u); the total stays %u",
                  totalParticles, kMaxTotalParticles, m_uTotalParticles);
            return;
        }
        const size_t count = totalParticles;
        // On success realloc has ended the old block's life, so each new pointer is stored at
        // once, even if a later one fails. On failure the old block is still valid and stays in
        // its member.
        wkParticle* particles = static_cast<wkParticle*>(std::realloc(m_pParticles, count * sizeof(wkParticle)));
        if (particles) {
            m_pParticles = particles;
        }
        wkV3F_C4B_T2F_Quad* quads = static_cast<wkV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, count * kQuadBytes));
        if (quads) {
            m_pQuads = quads;
        }
        unsigned short* indices = static_cast<unsigned short*>(
            std::realloc(m_pIndices, count * kIndicesPerQuad * sizeof(unsigned short)));
        if (indices) {
            m_pIndices = indices;
        }
        if (!particles || !quads || !indices) {
            // The bigger arrays that were made are kept; the system goes on
            // with its old total.
            return;
        }

        // Every quad shares the texture coordinates; zero-filling would
        // otherwise leave the grown system drawing one texel.
        wkV3F_C4B_T2F_Quad texCoords;
        // Quad 0 serves as the sample, and it has to be copied out before the memset below wipes
        // it.
        std::memcpy(&texCoords, m_pQuads, kQuadBytes);

        for (size_t i = 0; i < count; ++i) {
            m_pParticles[i] = wkParticle();
        }
        std::memset(m_pQuads, 0, count * kQuadBytes);
        std::memset(m_pIndices, 0, count * kIndicesPerQuad * sizeof(unsigned short));
        // Set before initIndices and setupVBOandVAO, which both read the allocated count for their
        // sizes.
        m_uAllocatedParticles = totalParticles;
        m_uTotalParticles = totalParticles;

        for (size_t i = 0; i < count; ++i) {
            m_pQuads[i].tl.texCoords = texCoords.tl.texCoords;
            m_pQuads[i].bl.texCoords = texCoords.bl.texCoords;
            m_pQuads[i].tr.texCoords = texCoords.tr.texCoords;
            m_pQuads[i].br.texCoords = texCoords.br.texCoords;
        }
        initIndices();
        // The existing buffers have room only for the old allocation, so they are remade, not
        // refilled.
        setupVBOandVAO();
    } else {
        m_uTotalParticles = totalParticles;
    }
    resetSystem();
}

void WKParticleSystemQuad::setBatchNode(WKParticleBatch* batchNode) {
    if (m_pBatchNode == batchNode) {
        return;
    }
    // Kept because the base call replaces the member, while the texture is still to be taken from
    // the batch being left.
    WKParticleBatch* oldBatch = m_pBatchNode;
    WKParticleSystem::setBatchNode(batchNode);

    if (!batchNode) {
        // Back to drawing itself: positions and colours come with the next update.
        allocMemory();
        initIndices();
        // By now m_pBatchNode no longer points at the batch, so the coordinates go into the fresh
        // m_pQuads. This comes before setupVBOandVAO so that the new buffers are made from quads
        // that already have them.
        setTexture(oldBatch->getTexture());
        setupVBOandVAO();
    } else if (!oldBatch) {
        // Joining from standalone: the quads move into the atlas so that their texture coordinates
        // carry over. A move straight from one batch to another copies nothing here, since the
        // system has no quads of its own then.
        WKTextureAtlas* atlas = batchNode->getTextureAtlas();
        if (atlas && m_pQuads && atlas->getQuads() && m_uAtlasIndex <= atlas->getCapacity()) {
            const size_t room = atlas->getCapacity() - m_uAtlasIndex;
            const size_t count = std::min<size_t>(m_uAllocatedParticles, room);
            std::memcpy(atlas->getQuads() + m_uAtlasIndex, m_pQuads, count * kQuadBytes);
        }
        // These must go now, because the destructor leaves them alone while a batch is set.
        std::free(m_pQuads);
        m_pQuads = nullptr;
        std::free(m_pIndices);
        m_pIndices = nullptr;
        releaseGLObjects();
    }
}

}  // namespace wick
