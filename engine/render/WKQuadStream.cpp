#include "engine/render/WKQuadStream.h"

#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"

namespace wick {

namespace {

// Small at first (a stream left behind on a finished context costs little),
// doubled up to the limit when one frame fills the whole ring.
const unsigned int kFirstCapacity = 64;
const unsigned int kMaxCapacity = 8192;
const unsigned int kQuadBytes = sizeof(wkV3F_C4B_T2F_Quad);

}  // namespace

WKQuadStream* WKQuadStream::sharedQuadStream() {
    static WKQuadStream s_stream;
    return &s_stream;
}

WKQuadStream::WKQuadStream()
    : m_vao(0), m_buffer(0), m_capacity(0), m_next(0), m_filledFrom(0), m_generation(0), m_made(false) {}

bool WKQuadStream::makeObjects() {
    // Objects of an earlier GL state are not deleted: their context may be
    // gone, and the names may mean something else on the current one.
    m_vao = 0;
    m_buffer = 0;
    m_capacity = kFirstCapacity;
    m_next = 0;
    m_filledFrom = WKDirector::sharedDirector()->getTotalFrames();
    m_generation = wkGLStateCacheGeneration();
    glGenBuffers(1, &m_buffer);
    glGenVertexArraysOES(1, &m_vao);
    if (!m_buffer || !m_vao) {
        m_made = false;
        return false;
    }
    wkGLBindVAO(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableVertexAttribArray(kWKVertexAttrib_Position);
    glEnableVertexAttribArray(kWKVertexAttrib_Color);
    glEnableVertexAttribArray(kWKVertexAttrib_TexCoords);
    wkSetQuadVertexAttribPointers(nullptr, 3);
    // Client-memory drawing elsewhere expects no array buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The same buffer is also the array object's element buffer, only so
    // that uploads reach it with the array object bound and no bind of
    // their own: nothing is ever drawn through indices from it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity * kQuadBytes), nullptr,
                 GL_STREAM_DRAW);
    m_made = true;
    return true;
}

void WKQuadStream::orphan() {
    // Only a frame that fills the ring on its own grows it: a ring that holds
    // a whole frame keeps its size, so wrapping frame after frame does not
    // grow it to the limit.
    const unsigned int frame = WKDirector::sharedDirector()->getTotalFrames();
    const bool filledInOneFrame = m_filledFrom == frame;
    m_filledFrom = frame;
    if (m_capacity < kMaxCapacity && filledInOneFrame) {
        m_capacity *= 2;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity * kQuadBytes), nullptr, GL_STREAM_DRAW);
    m_next = 0;
}

int WKQuadStream::push(const wkV3F_C4B_T2F_Quad& quad) {
    if (!m_made || m_generation != wkGLStateCacheGeneration()) {
        if (!makeObjects()) {
            return -1;
        }
    }
    wkGLBindVAO(m_vao);
    if (m_next == m_capacity) {
        orphan();
    }
    const unsigned int slot = m_next++;
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(slot * kQuadBytes), kQuadBytes, &quad);
    return static_cast<int>(slot * 4);
}

}  // namespace wick
