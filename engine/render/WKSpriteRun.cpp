#include "engine/render/WKSpriteRun.h"

#include <cstring>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"

namespace wick {

namespace {

// A quad's place in the ring: the six corners of its two triangles (a
// sprite drawn on its own uses the first four, as a strip).
const unsigned int kVerticesPerQuad = 6;
const unsigned int kQuadBytes = kVerticesPerQuad * sizeof(wkV3F_C4B_T2F);

// The ring starts small (one left behind on a finished context costs
// little), but holds a full run, and doubles, up to the limit, when it fills
// within two frames: a ring that holds a couple of frames keeps its size,
// and takes fresh storage at most every other frame. The limit holds 4,500
// sprites a frame with one orphaning in about two frames.
const unsigned int kFirstRingQuads = 1024;
const unsigned int kMaxRingQuads = 8192;
static_assert(kFirstRingQuads >= WKSpriteRun::kCapacity, "a run fits in the ring");

// The corner moved by the model-view; its w stays 1 (the matrix is affine).
inline void toWorld(wkVertex3F& v, const float* m) {
    const float x = v.x;
    const float y = v.y;
    const float z = v.z;
    v.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    v.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    v.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

inline void quadToWorld(wkV3F_C4B_T2F_Quad& quad, const float* m) {
    toWorld(quad.tl.vertices, m);
    toWorld(quad.bl.vertices, m);
    toWorld(quad.tr.vertices, m);
    toWorld(quad.br.vertices, m);
}

inline bool isAffine(const float* m) {
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

// How far past an edge of the view, as a share of the view, every corner of
// a quad must lie to be left out: far more than the difference between this
// arithmetic and the GPU's, far less than any pixel that could be drawn.
const float kOutsideMargin = 1.0f / 1024.0f;

// Whether a quad in world space lies wholly beyond one edge of the view (left,
// right, bottom or top) under this projection. GL clips such a quad away
// whole, so leaving it out draws the same pixels. A corner at or behind the
// eye (w <= 0) keeps the quad.
bool liesOutsideView(const wkV3F_C4B_T2F_Quad& quad, const float* p) {
    const wkVertex3F* corners[4] = {&quad.tl.vertices, &quad.bl.vertices, &quad.tr.vertices, &quad.br.vertices};
    unsigned int left = 0;
    unsigned int right = 0;
    unsigned int below = 0;
    unsigned int above = 0;
    for (const wkVertex3F* v : corners) {
        const float x = p[0] * v->x + p[4] * v->y + p[8] * v->z + p[12];
        const float y = p[1] * v->x + p[5] * v->y + p[9] * v->z + p[13];
        const float w = p[3] * v->x + p[7] * v->y + p[11] * v->z + p[15];
        if (!(w > 0.0f)) {
            return false;
        }
        const float edge = w * (1.0f + kOutsideMargin);
        left += x < -edge;
        right += x > edge;
        below += y < -edge;
        above += y > edge;
    }
    return left == 4 || right == 4 || below == 4 || above == 4;
}

}  // namespace

unsigned int WKSpriteRun::capacityUnder(const wmMat4& projection) {
    // Under a perspective projection Mesa's software rasteriser spends time
    // on its calling thread that grows with the square of a draw's length:
    // 4,500 sprites in the default 3-D projection cost that thread 28.1 M
    // instructions a frame in runs of 682 quads, 19.6 M in runs of 170 (its
    // rasterisers 249 M and 241 M). In 2-D the length costs nothing.
    if (!isAffine(projection.mat) && wkQuadsPerDraw() == kWKQuadsPerDraw) {
        return kWKQuadsPerDraw;
    }
    return kCapacity;
}

bool WKSpriteRun::s_enabled = true;
bool WKSpriteRun::s_pending = false;
int WKSpriteRun::s_treeDepth = 0;

WKSpriteRun* WKSpriteRun::sharedSpriteRun() {
    static WKSpriteRun s_run;
    return &s_run;
}

WKSpriteRun::WKSpriteRun()
    : m_count(0), m_capacity(kCapacity), m_program(nullptr), m_texture(0), m_blend(kWKBlendFuncStraightAlpha), m_atlasTriangles(false) {
    std::memset(&m_projection, 0, sizeof(m_projection));
}

void WKSpriteRun::setEnabled(bool enabled) {
    flush();
    s_enabled = enabled;
}

bool WKSpriteRun::joins(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
                        const wmMat4& projection, bool atlasTriangles) const {
    return s_pending && m_count < m_capacity && atlasTriangles == m_atlasTriangles && program == m_program &&
           texture == m_texture &&
           blend.src == m_blend.src && blend.dst == m_blend.dst &&
           std::memcmp(projection.mat, m_projection.mat, sizeof(m_projection.mat)) == 0 &&
           WKUniformValues::same(WKUniformValues::drawing(), &m_values);
}

const float* WKSpriteRun::worldTransformFor(WKGLProgram* program) {
    // Only the built-in sprite programs are known to read nothing per quad
    // but the matrix; a program of the node's own may read the model-view
    // itself or uniforms set for this one node.
    // A program of one's own that draws in world space reads its uniforms
    // from the values a run is drawn under.
    WKShaderCache* shaders = WKShaderCache::sharedShaderCache();
    if (!(shaders->writesTexelsTimesColour(program) || shaders->writesTexelsAsSampled(program) ||
          (program && program->drawsInWorldSpace()))) {
        return nullptr;
    }
    const float* modelView = wmGLGetStack(WM_GL_MODELVIEW)->top->mat;
    return isAffine(modelView) ? modelView : nullptr;
}

bool WKSpriteRun::add(const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program, unsigned int texture,
                      const wkBlendFunc& blend, WKGLProgram* plainProgram, const wkBlendFunc& plainBlend) {
    const float* modelView = worldTransformFor(program);
    if (!modelView) {
        return false;
    }
    const wmMat4* projection = wmGLGetStack(WM_GL_PROJECTION)->top;
    wkV3F_C4B_T2F_Quad world = quad;
    quadToWorld(world, modelView);
    // A quad off screen (a pickup still to scroll in, an enemy gone by) would
    // cost a draw call of its own whenever its texture differs from its
    // neighbours', and split their run in two.
    if (liesOutsideView(world, projection->mat)) {
        return true;
    }
    if (!s_enabled) {
        // One by one, but from the same world-space corners a run draws, so
        // that the two ways give the same pixels.
        program->use();
        program->setUniformsForWorldSpace(projection->mat);
        program->applyUniformValues(WKUniformValues::drawing());
        drawOnItsOwn(world, texture, blend);
        return true;
    }
    take(world, program, texture, blend, plainProgram, plainBlend, *projection, false);
    return true;
}

bool WKSpriteRun::addQuads(const wkV3F_C4B_T2F_Quad* quads, unsigned int count, WKGLProgram* program,
                           unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram,
                           const wkBlendFunc& plainBlend) {
    const float* modelView = worldTransformFor(program);
    if (!modelView) {
        return false;
    }
    // With runs off the batch's quads are still drawn from world space, but
    // as runs of their own, joining nothing before or after them.
    if (!s_enabled) {
        flush();
    }
    const wmMat4* projection = wmGLGetStack(WM_GL_PROJECTION)->top;
    for (unsigned int i = 0; i < count; ++i) {
        wkV3F_C4B_T2F_Quad world = quads[i];
        quadToWorld(world, modelView);
        if (!liesOutsideView(world, projection->mat)) {
            take(world, program, texture, blend, plainProgram, plainBlend, *projection, true);
        }
    }
    if (!s_enabled) {
        flush();
    }
    return true;
}

void WKSpriteRun::take(const wkV3F_C4B_T2F_Quad& world, WKGLProgram* program, unsigned int texture,
                       const wkBlendFunc& blend, WKGLProgram* plainProgram, const wkBlendFunc& plainBlend,
                       const wmMat4& projection, bool atlasTriangles) {
    const bool joinsPlainly = plainProgram && joins(plainProgram, texture, plainBlend, projection, atlasTriangles);
    if (s_pending && !joinsPlainly && !joins(program, texture, blend, projection, atlasTriangles)) {
        draw();
    }
    if (!s_pending) {
        // Held while pending: a program released meanwhile stays valid
        // until the run is drawn.
        program->retain();
        m_program = program;
        m_texture = texture;
        m_blend = blend;
        m_projection = projection;
        m_atlasTriangles = atlasTriangles;
        m_capacity = capacityUnder(projection);
        // Copied: the node may change its values before the run is drawn.
        const WKUniformValues* values = WKUniformValues::drawing();
        if (values) {
            m_values = *values;
        } else if (!m_values.empty()) {
            m_values.clear();
        }
        s_pending = true;
    }
    wkQuadTriangleVertices(world, !atlasTriangles, &m_vertices[m_count++ * kVerticesPerQuad]);
}

void WKSpriteRun::drawOnItsOwn(const wkV3F_C4B_T2F_Quad& quad, unsigned int texture, const wkBlendFunc& blend) {
    wkGLBlendFunc(blend.src, blend.dst);
    wkGLBindTexture2D(texture);
    // Drawn from the ring rather than client memory: a client-memory draw
    // makes the driver upload and lay out the vertices afresh each time,
    // several times the cost of the draw itself.
    WKSpriteRun* run = sharedSpriteRun();
    Ring* ring = run->ring();
    if (!ring) {
        return;
    }
    const unsigned int first = run->reserve(*ring, 1);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kQuadBytes), sizeof(quad), &quad);
    glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(first * kVerticesPerQuad), 4);
    WK_INCREMENT_GL_DRAWS(1);
}

WKSpriteRun::Ring* WKSpriteRun::ring() {
    Ring* made = m_rings.current();
    if (made && made->vertexBuffer) {
        return made;
    }
    Ring& ring = m_rings.makeCurrent();
    GLuint vao = 0;
    GLuint buffer = 0;
    const bool arrayObjects = wkglHasVertexArrays();
    if (arrayObjects) {
        glGenVertexArraysOES(1, &vao);
    }
    glGenBuffers(1, &buffer);
    if ((arrayObjects && !vao) || !buffer) {
        // Made again at the next draw; a name that was made is forgotten.
        ring = Ring();
        return nullptr;
    }
    ring.vao = vao;
    ring.vertexBuffer = buffer;
    ring.capacity = kFirstRingQuads;
    ring.next = 0;
    ring.filledFrom = WKDirector::sharedDirector()->getTotalFrames();
    wkGLBindVAO(ring.vao);
    wkGLBindArrayBuffer(ring.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.capacity * kQuadBytes), nullptr, GL_STREAM_DRAW);
    // Without an array object the attributes are pointed at each draw.
    if (ring.vao) {
        wkEnableQuadVertexAttribs(3);
    }
    return &ring;
}

unsigned int WKSpriteRun::reserve(Ring& ring, unsigned int count) {
    wkBindQuadVertices(ring.vao, ring.vertexBuffer, 0, 3);
    // Left bound after the draw (see wkGLBindArrayBuffer): the next draw of
    // the run binds nothing.
    wkGLBindArrayBuffer(ring.vertexBuffer);
    if (ring.next + count > ring.capacity) {
        // Only frames that fill the ring quickly grow it, so that wrapping
        // now and then does not grow it to the limit.
        const unsigned int frame = WKDirector::sharedDirector()->getTotalFrames();
        if (frame - ring.filledFrom <= 1 && ring.capacity < kMaxRingQuads) {
            ring.capacity *= 2;
        }
        ring.filledFrom = frame;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.capacity * kQuadBytes), nullptr, GL_STREAM_DRAW);
        ring.next = 0;
    }
    const unsigned int first = ring.next;
    ring.next += count;
    return first;
}

void WKSpriteRun::draw() {
    // Cleared first: the state-cache calls below would otherwise come back
    // here to draw the same run.
    s_pending = false;
    const unsigned int count = m_count;
    m_count = 0;
    WKGLProgram* program = m_program;
    m_program = nullptr;
    if (Ring* ring = this->ring()) {
        program->use();
        program->setUniformsForWorldSpace(m_projection.mat);
        program->applyUniformValues(&m_values);
        wkGLBlendFunc(m_blend.src, m_blend.dst);
        wkGLBindTexture2D(m_texture);
        const unsigned int first = reserve(*ring, count);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kQuadBytes),
                        static_cast<GLsizeiptr>(count * kQuadBytes), m_vertices);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * kVerticesPerQuad),
                     static_cast<GLsizei>(count * kVerticesPerQuad));
        WK_INCREMENT_GL_DRAWS(1);
    }
    program->release();
}

}  // namespace wick
