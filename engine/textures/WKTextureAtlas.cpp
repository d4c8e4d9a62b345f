#include "engine/textures/WKTextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

namespace {

const size_t kQuadBytes = sizeof(wkV3F_C4B_T2F_Quad);
const size_t kIndexBytesPerQuad = 6 * sizeof(unsigned short);

// realloc that zero-fills the bytes past the old size; null on failure, with
// the old block left alone (the caller decides what to free).
void* growZeroed(void* block, size_t oldBytes, size_t newBytes) {
    void* grown = std::realloc(block, newBytes > 0 ? newBytes : 1);
    if (grown && newBytes > oldBytes) {
        std::memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
    }
    return grown;
}

}  // namespace

WKTextureAtlas::WKTextureAtlas()
    : m_pIndices(nullptr),
      m_uVAOname(0),
      m_pBuffersVBO{0, 0},
      m_uGeneration(0),
      m_bDirty(false),
      m_uTotalQuads(0),
      m_uCapacity(0),
      m_pTexture(nullptr),
      m_pQuads(nullptr),
      m_uUploadedQuads(0),
      m_bOnlyOpaqueWhite(false),
      m_bTintKnown(false) {}

WKTextureAtlas::~WKTextureAtlas() {
    std::free(m_pQuads);
    std::free(m_pIndices);
    if (m_uVAOname != 0 || m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        deleteGLObjects();
    }
    WK_SAFE_RELEASE(m_pTexture);
}

void WKTextureAtlas::deleteGLObjects() {
    // Those of another GL state are forgotten: their context may be gone,
    // and the names may mean something else in the current one.
    if (m_uGeneration == wkGLStateCacheGeneration()) {
        // Unbound through the cache first so it never records a deleted name as bound.
        wkGLBindVAO(0);
        wkGLDeleteBuffers(2, m_pBuffersVBO);
        if (m_uVAOname != 0) {
            glDeleteVertexArraysOES(1, &m_uVAOname);
        }
    }
    m_uVAOname = 0;
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
}

WKTextureAtlas* WKTextureAtlas::createWithTexture(WKTexture2D* texture, unsigned int capacity) {
    WKTextureAtlas* atlas = new WKTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool WKTextureAtlas::initWithTexture(WKTexture2D* texture, unsigned int capacity) {
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    WK_SAFE_RETAIN(texture);
    WK_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;

    std::free(m_pQuads);
    std::free(m_pIndices);
    m_pQuads = static_cast<wkV3F_C4B_T2F_Quad*>(std::calloc(capacity > 0 ? capacity : 1, kQuadBytes));
    m_pIndices = static_cast<unsigned short*>(std::calloc(capacity > 0 ? capacity : 1, kIndexBytesPerQuad));
    if (!m_pQuads || !m_pIndices) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        WK_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    setupIndices();
    if (m_uVAOname != 0 || m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        // Initialised again: the old GL objects would otherwise leak.
        deleteGLObjects();
    }
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

void WKTextureAtlas::setTexture(WKTexture2D* texture) {
    WK_SAFE_RETAIN(texture);
    WK_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

wkV3F_C4B_T2F_Quad* WKTextureAtlas::getQuads() {
    m_bDirty = true;
    return m_pQuads;
}

void WKTextureAtlas::setupIndices() {
    // Indices of quads past the 16-bit range wrap; those quads are never drawn.
    wkFillQuadIndices(m_pIndices, m_uCapacity);
}

void WKTextureAtlas::setupVBOandVAO() {
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    wkMakeQuadVertexArray(m_pQuads, m_pIndices, m_uCapacity, 3, &vao, buffers);
    m_uVAOname = vao;
    m_pBuffersVBO[0] = buffers[0];
    m_pBuffersVBO[1] = buffers[1];
    m_uGeneration = wkGLStateCacheGeneration();
    m_uUploadedQuads = m_uCapacity;
}

void WKTextureAtlas::followContext() {
    if (m_uGeneration != wkGLStateCacheGeneration() && m_pQuads) {
        deleteGLObjects();
        setupVBOandVAO();
    }
}

void WKTextureAtlas::mapBuffers() {
    if (m_uGeneration != wkGLStateCacheGeneration()) {
        // Made afresh in the current context, from the arrays as they are.
        followContext();
        return;
    }
    // With no array object bound, binding the index buffer changes no object.
    wkGLBindVAO(0);

    wkGLBindArrayBuffer(m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    wkGLBindArrayBuffer(0);
    m_uUploadedQuads = m_uCapacity;

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void WKTextureAtlas::updateQuad(const wkV3F_C4B_T2F_Quad* quad, unsigned int index) {
    WKAssert(index < m_uCapacity, "updateQuad: index out of range");
    WKAssert(quad != nullptr, "updateQuad: null quad");
    if (index >= m_uCapacity || !quad) {
        return;
    }
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void WKTextureAtlas::insertQuad(const wkV3F_C4B_T2F_Quad* quad, unsigned int index) {
    WKAssert(m_uTotalQuads < m_uCapacity, "insertQuad: atlas is full");
    WKAssert(index <= m_uTotalQuads, "insertQuad: index past the total");
    WKAssert(quad != nullptr, "insertQuad: null quad");
    if (m_uTotalQuads >= m_uCapacity || index > m_uTotalQuads || !quad) {
        return;
    }
    // Copied first: the quad may point into this atlas's own array.
    const wkV3F_C4B_T2F_Quad copy = *quad;
    const unsigned int after = m_uTotalQuads - index;
    if (after > 0) {
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadBytes * after);
    }
    ++m_uTotalQuads;
    m_pQuads[index] = copy;
    m_bDirty = true;
}

void WKTextureAtlas::removeQuadAtIndex(unsigned int index) {
    WKAssert(index < m_uTotalQuads, "removeQuadAtIndex: index past the total");
    if (index >= m_uTotalQuads) {
        return;
    }
    const unsigned int after = m_uTotalQuads - index - 1;
    if (after > 0) {
        std::memmove(&m_pQuads[index], &m_pQuads[index + 1], kQuadBytes * after);
    }
    --m_uTotalQuads;
    m_bDirty = true;
}

void WKTextureAtlas::removeAllQuads() {
    m_uTotalQuads = 0;
}

void WKTextureAtlas::increaseTotalQuadsWith(unsigned int amount) {
    WKAssert(amount <= m_uCapacity - m_uTotalQuads, "increaseTotalQuadsWith: past the capacity");
    m_uTotalQuads += std::min(amount, m_uCapacity - m_uTotalQuads);
}

bool WKTextureAtlas::resizeCapacity(unsigned int newCapacity) {
    if (newCapacity == m_uCapacity) {
        return true;
    }
    const unsigned int oldCapacity = m_uCapacity;
    m_uTotalQuads = std::min(m_uTotalQuads, newCapacity);
    m_uCapacity = newCapacity;

    void* quads = growZeroed(m_pQuads, kQuadBytes * oldCapacity, kQuadBytes * newCapacity);
    if (quads) {
        m_pQuads = static_cast<wkV3F_C4B_T2F_Quad*>(quads);
    }
    void* indices = growZeroed(m_pIndices, kIndexBytesPerQuad * oldCapacity, kIndexBytesPerQuad * newCapacity);
    if (indices) {
        m_pIndices = static_cast<unsigned short*>(indices);
    }

    if (!quads || !indices) {
        // Each block the atlas holds is freed once: a failed realloc left the
        // old block in place, a successful one was stored above.
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uTotalQuads = 0;
        m_uCapacity = 0;
        m_uUploadedQuads = 0;
        return false;
    }

    setupIndices();
    mapBuffers();
    m_bDirty = true;
    return true;
}

void WKTextureAtlas::drawQuads() {
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void WKTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start) {
    const unsigned int limit = std::min(m_uCapacity, kWKTextureAtlasMaxDrawnQuads);
    if (start >= limit) {
        return;
    }
    n = std::min(n, limit - start);
    if (n == 0 || !m_pQuads) {
        return;
    }

    wkGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    followContext();

    // Everything in use goes up, not just this run: a later draw of other
    // quads must not find stale ones once dirty is cleared.
    const unsigned int end = start + n;
    if (m_bDirty || end > m_uUploadedQuads) {
        const unsigned int count = std::min(std::max(end, m_uTotalQuads), m_uCapacity);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(kQuadBytes * count);
        wkGLBindArrayBuffer(m_pBuffersVBO[0]);
        // Orphaning first lets GL hand out fresh storage instead of waiting
        // for draws still reading the old contents. Without mapping (WebGL),
        // glBufferData with the quads does both in one call.
        void* mapped = nullptr;
        if (wkglHasMapBuffer()) {
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            mapped = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        }
        if (mapped) {
            std::memcpy(mapped, m_pQuads, static_cast<size_t>(bytes));
            glUnmapBufferOES(GL_ARRAY_BUFFER);
        } else {
            glBufferData(GL_ARRAY_BUFFER, bytes, m_pQuads, GL_DYNAMIC_DRAW);
        }
        wkGLBindArrayBuffer(0);
        m_uUploadedQuads = count;
        m_bDirty = false;
        // Clean from here on, the next question about the tint must look at
        // the quads once more: they may have changed since it was last asked.
        m_bTintKnown = false;
    }

    wkBindQuadVertices(m_uVAOname, m_pBuffersVBO[0], m_pBuffersVBO[1], 3);
    const unsigned int piece = wkQuadsPerDraw();
    for (unsigned int first = start; first < end; first += piece) {
        const unsigned int count = std::min(piece, end - first);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(kIndexBytesPerQuad * first));
        WK_INCREMENT_GL_DRAWS(1);
        WK_COUNT_QUADS(count, count * 4);
    }
}

bool WKTextureAtlas::hasOnlyOpaqueWhiteQuads() {
    if (m_bDirty || !m_bTintKnown) {
        const unsigned int total = m_pQuads ? std::min(m_uTotalQuads, m_uCapacity) : 0;
        bool white = true;
        for (unsigned int i = 0; white && i < total; ++i) {
            white = wkQuadIsOpaqueWhite(m_pQuads[i]);
        }
        m_bOnlyOpaqueWhite = white;
        m_bTintKnown = true;
    }
    return m_bOnlyOpaqueWhite;
}

}  // namespace wick
