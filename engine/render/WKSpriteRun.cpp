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
#include "engine/textures/WKTexture2D.h"

namespace wick {

namespace {

// A quad's place in the ring: the six corners of its two triangles (a
// sprite drawn on its own uses the first four, as a strip).
const unsigned int kVerticesPerQuad = 6;
const unsigned int kQuadBytes = kVerticesPerQuad * sizeof(wkV3F_C4B_T2F);
// A flat run's corners, sixteen bytes each, are written from the start of a
// quad's place; a whole number of them fills a place.
const unsigned int kFlatVertexBytes = 4 * sizeof(float);
const unsigned int kFlatVerticesPerPlace = kQuadBytes / kFlatVertexBytes;
static_assert(kQuadBytes % kFlatVertexBytes == 0, "a quad's place holds whole flat corners");

// Points the position and texture-coordinate attributes at flat corners
// from the start of the bound array buffer.
void pointFlatAttributes() {
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kFlatVertexBytes, nullptr);
    glVertexAttribPointer(kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kFlatVertexBytes,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

// Each buffer of the ring starts small (one left behind on a finished
// context costs little), but holds a full run, and grows, in steps of the
// first size up to the limit, to hold what a frame writes: a buffer that
// holds a frame keeps its storage. The limit holds 8,192 sprites (1.2 MB);
// a frame of more gives its buffer fresh storage each time it fills it, as
// a queued draw may still read what it holds.
const unsigned int kFirstRingQuads = 1024;
const unsigned int kMaxRingQuads = 8192;
static_assert(kFirstRingQuads >= WKSpriteRun::kCapacity, "a run fits in a buffer of the ring");

// Quads a flat run holds in its own array before it maps the ring's buffer
// and goes on writing there: mapping costs more than copying a short run
// across at its draw, and less than copying a long one.
const unsigned int kMapFlatRunAt = 32;

// The ring's places (a quad's bytes each) that a flat run of `quads` fills.
inline unsigned int flatPlacesOf(unsigned int quads) {
    return (quads * kVerticesPerQuad + kFlatVerticesPerPlace - 1) / kFlatVerticesPerPlace;
}

inline bool isAffine(const float* m) {
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

// The two stacks stay where they are for the life of the program (their
// tops move); a sprite reads them on every draw.
const wm_mat4_stack& modelViewStack() {
    static const wm_mat4_stack* s_stack = wmGLGetStack(WM_GL_MODELVIEW);
    return *s_stack;
}

const wm_mat4_stack& projectionStack() {
    static const wm_mat4_stack* s_stack = wmGLGetStack(WM_GL_PROJECTION);
    return *s_stack;
}

inline wkFloat4 column(const float* m, int c) {
    wkFloat4 v;
    std::memcpy(&v, m + 4 * c, sizeof(v));
    return v;
}

inline wkFloat4 splat(float f) { return wkFloat4{f, f, f, f}; }

// A quad's corners (tl, bl, tr, br) moved by the model-view, x y z in the
// first three lanes. Each lane is the sum m[i] x + m[i+4] y + m[i+8] z +
// m[i+12] in that order, as the matrix product on its own gives it.
inline void cornersToWorld(const wkV3F_C4B_T2F_Quad& quad, const float* m, wkFloat4 (&world)[4]) {
    const wkFloat4 c0 = column(m, 0);
    const wkFloat4 c1 = column(m, 1);
    const wkFloat4 c2 = column(m, 2);
    const wkFloat4 c3 = column(m, 3);
    const wkVertex3F* local[4] = {&quad.tl.vertices, &quad.bl.vertices, &quad.tr.vertices, &quad.br.vertices};
    for (int k = 0; k < 4; ++k) {
        world[k] = c0 * splat(local[k]->x) + c1 * splat(local[k]->y) + c2 * splat(local[k]->z) + c3;
    }
}

inline wkVertex3F corner(const wkFloat4& v) { return wkVertex3F{v[0], v[1], v[2]}; }

// How far past an edge of the view, as a share of the view, every corner of
// a quad must lie to be left out: far more than the difference between this
// arithmetic and the GPU's, far less than any pixel that could be drawn.
const float kOutsideMargin = 1.0f / 1024.0f;

// Whether a quad's corners in world space lie wholly beyond one edge of the
// view (left, right, bottom or top) under this projection. GL clips such a
// quad away whole, so leaving it out draws the same pixels. A corner at or
// behind the eye (w <= 0) keeps the quad.
bool liesOutsideView(const wkFloat4 (&world)[4], const float* p) {
    unsigned int left = 0;
    unsigned int right = 0;
    unsigned int below = 0;
    unsigned int above = 0;
    for (const wkFloat4& v : world) {
        const float x = p[0] * v[0] + p[4] * v[1] + p[8] * v[2] + p[12];
        const float y = p[1] * v[0] + p[5] * v[1] + p[9] * v[2] + p[13];
        const float w = p[3] * v[0] + p[7] * v[1] + p[11] * v[2] + p[15];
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

// Whether a projection maps x and y each on its own, z nowhere, and leaves w
// at 1 (every 2-D projection the director and render textures set): its
// clip x and y are then p[0] x + p[12] and p[5] y + p[13], the same floats
// as the full product gives.
bool isAxisAlignedOrthographic(const float* p) {
    return p[1] == 0.0f && p[4] == 0.0f && p[8] == 0.0f && p[9] == 0.0f && p[3] == 0.0f && p[7] == 0.0f &&
           p[11] == 0.0f && p[15] == 1.0f;
}

// Whether a model-view is 2-D: affine, its third row and column those of
// the identity, so that a point at z 0 moved by it stays at z 0 and its x
// and y come from its x and y alone.
bool is2D(const float* m) {
    return isAffine(m) && m[2] == 0.0f && m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f && m[10] == 1.0f &&
           m[14] == 0.0f;
}

// Lanes 0 and 1 of a, then lanes 0 and 1 of b (high false), or the lanes 2
// and 3 of each (high true).
inline wkFloat4 lowHalves(const wkFloat4& a, const wkFloat4& b) { return __builtin_shufflevector(a, b, 0, 1, 4, 5); }
inline wkFloat4 highHalves(const wkFloat4& a, const wkFloat4& b) { return __builtin_shufflevector(a, b, 2, 3, 6, 7); }

// The six corners of a quad's triangles in this order, at the corners moved
// to world space.
inline void writeTriangles(const wkV3F_C4B_T2F_Quad& quad, const wkFloat4 (&world)[4],
                           const unsigned int (&order)[6], wkV3F_C4B_T2F* out) {
    wkV3F_C4B_T2F corners[4] = {quad.tl, quad.bl, quad.tr, quad.br};
    for (int k = 0; k < 4; ++k) {
        corners[k].vertices = corner(world[k]);
    }
    for (int k = 0; k < 6; ++k) {
        out[k] = corners[order[k]];
    }
}

// The same for a flat run: each corner's x and y lanes, its texture
// coordinates in the other two, stored whole.
template <typename Vertex>
inline void writeFlatTriangles(const wkV3F_C4B_T2F_Quad& quad, const wkFloat4 (&world)[4],
                               const unsigned int (&order)[6], Vertex* out) {
    static_assert(sizeof(Vertex) == sizeof(wkFloat4), "a flat corner is four floats");
    const wkTex2F* uv[4] = {&quad.tl.texCoords, &quad.bl.texCoords, &quad.tr.texCoords, &quad.br.texCoords};
    wkFloat4 corners[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = world[k];
        corners[k][2] = uv[k]->u;
        corners[k][3] = uv[k]->v;
    }
    for (int k = 0; k < 6; ++k) {
        std::memcpy(&out[k], &corners[order[k]], sizeof(Vertex));
    }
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

WKSpriteRun* WKSpriteRun::s_shared = nullptr;

WKSpriteRun* WKSpriteRun::makeShared() {
    static WKSpriteRun s_run;
    s_shared = &s_run;
    return s_shared;
}

WKSpriteRun::WKSpriteRun()
    : m_flatOut(m_flatVertices),
      m_mappedRing(nullptr),
      m_mappedFirst(0),
      m_mappedPlaces(0),
      m_flat(false),
      m_count(0),
      m_lastTexture(nullptr),
      m_lastTextureName(0),
      m_capacity(kCapacity),
      m_program(nullptr),
      m_texture(0),
      m_blend(kWKBlendFuncStraightAlpha),
      m_projectionVersion(0),
      m_atlasTriangles(false),
      m_joinsPlainQuads(false),
      m_view(),
      m_parent() {
    std::memset(&m_projection, 0, sizeof(m_projection));
}

unsigned int WKSpriteRun::askNameOf(WKTexture2D* texture) {
    if (!texture) {
        return 0;
    }
    m_lastTexture = texture;
    m_lastTextureName = texture->getDrawName();
    return m_lastTextureName;
}

void WKSpriteRun::setEnabled(bool enabled) {
    flush();
    s_enabled = enabled;
}

inline bool WKSpriteRun::joins(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
                               const wm_mat4_stack& projections, bool atlasTriangles, bool atZero) {
    if (!(s_pending && program == m_program && texture == m_texture && m_count < m_capacity &&
          (atZero || !m_flat) &&
          blend.src == m_blend.src && blend.dst == m_blend.dst && atlasTriangles == m_atlasTriangles &&
          WKUniformValues::same(WKUniformValues::drawing(), &m_values))) {
        return false;
    }
    // The stack's version tells the run's projection from any other without
    // a look at the matrix; a projection pushed or set again may still be
    // the same matrix.
    return projections.version == m_projectionVersion || sameProjectionAgain(projections);
}

bool WKSpriteRun::sameProjectionAgain(const wm_mat4_stack& projections) {
    if (std::memcmp(projections.top->mat, m_projection.mat, sizeof(m_projection.mat)) != 0) {
        return false;
    }
    m_projectionVersion = projections.version;
    return true;
}

inline bool WKSpriteRun::drawsWorldSpaceQuads(WKGLProgram* program) {
    // Only the built-in sprite programs are known to read nothing per quad
    // but the matrix; a program of the node's own may read the model-view
    // itself or uniforms set for this one node.
    // A program of one's own that draws in world space reads its uniforms
    // from the values a run is drawn under.
    WKShaderCache* shaders = WKShaderCache::sharedShaderCache();
    return shaders->writesTexelsTimesColour(program) || shaders->writesTexelsAsSampled(program) ||
           (program && program->drawsInWorldSpace());
}

inline const float* WKSpriteRun::worldTransformFor(WKGLProgram* program) {
    if (!drawsWorldSpaceQuads(program)) {
        return nullptr;
    }
    const float* modelView = modelViewStack().top->mat;
    return isAffine(modelView) ? modelView : nullptr;
}

void WKSpriteRun::knowView(const wm_mat4_stack& projections) {
    const float* p = projections.top->mat;
    m_view.version = projections.version;
    m_view.axisAligned = isAxisAlignedOrthographic(p);
    m_view.scaleX = p[0];
    m_view.offsetX = p[12];
    m_view.scaleY = p[5];
    m_view.offsetY = p[13];
    m_view.scale2 = wkFloat4{p[0], p[5], p[0], p[5]};
    m_view.offset2 = wkFloat4{p[12], p[13], p[12], p[13]};
}

inline bool WKSpriteRun::outsideView(const wkFloat4 (&world)[4], const wm_mat4_stack& projections) {
    if (projections.version != m_view.version) {
        knowView(projections);
    }
    if (!m_view.axisAligned) {
        return liesOutsideView(world, projections.top->mat);
    }
    // w is 1: the edges lie at 1 + the margin, and the quad is out when its
    // corner nearest the view is. Lanes: clip x, clip y.
    const wkFloat4 scale = {m_view.scaleX, m_view.scaleY, 0.0f, 0.0f};
    const wkFloat4 offset = {m_view.offsetX, m_view.offsetY, 0.0f, 0.0f};
    wkFloat4 low = world[0] * scale + offset;
    wkFloat4 high = low;
    for (int k = 1; k < 4; ++k) {
        const wkFloat4 clip = world[k] * scale + offset;
        low = clip < low ? clip : low;
        high = clip > high ? clip : high;
    }
    const float edge = 1.0f + kOutsideMargin;
    return high[0] < -edge || low[0] > edge || high[1] < -edge || low[1] > edge;
}

bool WKSpriteRun::add(const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program, unsigned int texture,
                      const wkBlendFunc& blend, WKGLProgram* plainProgram, const wkBlendFunc& plainBlend) {
    const float* modelView = worldTransformFor(program);
    if (!modelView) {
        return false;
    }
    addMoved(modelView, quad, program, texture, blend, plainProgram, plainBlend);
    return true;
}

bool WKSpriteRun::addUnder(const WKAffineTransform& local, float z, const wkV3F_C4B_T2F_Quad& quad,
                           WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
                           WKGLProgram* plainProgram, const wkBlendFunc& plainBlend) {
    if (!drawsWorldSpaceQuads(program)) {
        return false;
    }
    const wm_mat4_stack& views = modelViewStack();
    if (views.version != m_parent.version) {
        const float* m = views.top->mat;
        m_parent.version = views.version;
        m_parent.flat = is2D(m);
        m_parent.x = wkFloat4{m[0], m[1], m[0], m[1]};
        m_parent.y = wkFloat4{m[4], m[5], m[4], m[5]};
        m_parent.offset = wkFloat4{m[12], m[13], m[12], m[13]};
    }
    if (m_parent.flat && z == 0.0f && s_enabled) {
        const wm_mat4_stack& projections = projectionStack();
        if (projections.version != m_view.version) {
            knowView(projections);
        }
        if (m_view.axisAligned) {
            addRect2D(local, quad, program, texture, blend, plainProgram, plainBlend, projections);
            return true;
        }
    }
    // The columns of the product the push would leave on the stack, each
    // lane the sum wmGLPushMultAffine makes, in its order: the same floats,
    // four lanes at a time, without the matrix written out and read back.
    const float* parent = modelViewStack().top->mat;
    const wkFloat4 p0 = column(parent, 0);
    const wkFloat4 p1 = column(parent, 1);
    const wkFloat4 p2 = column(parent, 2);
    const wkFloat4 p3 = column(parent, 3);
    const wkFloat4 columns[4] = {p0 * splat(local.a) + p1 * splat(local.b), p0 * splat(local.c) + p1 * splat(local.d),
                                 p2, p0 * splat(local.tx) + p1 * splat(local.ty) + p2 * splat(z) + p3};
    if (!(columns[0][3] == 0.0f && columns[1][3] == 0.0f && columns[2][3] == 0.0f && columns[3][3] == 1.0f)) {
        return false;
    }
    float modelView[16];
    std::memcpy(modelView, columns, sizeof(modelView));
    addMoved(modelView, quad, program, texture, blend, plainProgram, plainBlend);
    return true;
}

inline WKSpriteRun::FlatVertex* WKSpriteRun::nextFlatQuad() {
    if (m_count == kMapFlatRunAt && !m_mappedRing && wkglHasMapBufferRange()) {
        mapFlatRun();
    }
    return &m_flatOut[m_count++ * kVerticesPerQuad];
}

inline void WKSpriteRun::addRect2D(const WKAffineTransform& local, const wkV3F_C4B_T2F_Quad& quad,
                                   WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
                                   WKGLProgram* plainProgram, const wkBlendFunc& plainBlend,
                                   const wm_mat4_stack& projections) {
    // The product's x and y terms, each the sum the push makes in its order
    // (less the products of the parent's zero z terms); a corner's x and y
    // then the sums cornersToWorld makes (less the product by its z of 0).
    const wkFloat4 ab = m_parent.x * splat(local.a) + m_parent.y * splat(local.b);
    const wkFloat4 cd = m_parent.x * splat(local.c) + m_parent.y * splat(local.d);
    const wkFloat4 t = m_parent.x * splat(local.tx) + m_parent.y * splat(local.ty) + m_parent.offset;
    const float x1 = quad.bl.vertices.x;
    const float y1 = quad.bl.vertices.y;
    const float x2 = quad.tr.vertices.x;
    const float y2 = quad.tr.vertices.y;
    const wkFloat4 across = ab * wkFloat4{x1, x1, x2, x2};
    // x y of tl and tr; of bl and br.
    const wkFloat4 top = across + cd * splat(y2) + t;
    const wkFloat4 bottom = across + cd * splat(y1) + t;

    // The view test of outsideView, two corners to a vector: the quad is out
    // when its corner nearest the view is.
    const wkFloat4 clipTop = top * m_view.scale2 + m_view.offset2;
    const wkFloat4 clipBottom = bottom * m_view.scale2 + m_view.offset2;
    wkFloat4 low = clipBottom < clipTop ? clipBottom : clipTop;
    wkFloat4 high = clipBottom > clipTop ? clipBottom : clipTop;
    const wkFloat4 lowOther = __builtin_shufflevector(low, low, 2, 3, 0, 1);
    const wkFloat4 highOther = __builtin_shufflevector(high, high, 2, 3, 0, 1);
    low = lowOther < low ? lowOther : low;
    high = highOther > high ? highOther : high;
    const float edge = 1.0f + kOutsideMargin;
    if (high[0] < -edge || low[0] > edge || high[1] < -edge || low[1] > edge) {
        return;
    }

    // The quad joins a run of a sprite's strips under no values by name on
    // the few things that may differ between two sprites; anything else
    // asks what take() asks.
    if (!(s_pending && m_joinsPlainQuads && program == m_program && texture == m_texture &&
          blend.src == m_blend.src && blend.dst == m_blend.dst && m_count < m_capacity &&
          projections.version == m_projectionVersion && !WKUniformValues::drawing())) {
        joinOrBegin(program, texture, blend, plainProgram, plainBlend, projections, false, true);
    }
    if (m_flat) {
        const wkFloat4 uvTop = {quad.tl.texCoords.u, quad.tl.texCoords.v, quad.tr.texCoords.u, quad.tr.texCoords.v};
        const wkFloat4 uvBottom = {quad.bl.texCoords.u, quad.bl.texCoords.v, quad.br.texCoords.u,
                                   quad.br.texCoords.v};
        const wkFloat4 tl = lowHalves(top, uvTop);
        const wkFloat4 tr = highHalves(top, uvTop);
        const wkFloat4 bl = lowHalves(bottom, uvBottom);
        const wkFloat4 br = highHalves(bottom, uvBottom);
        // The strip's triangles: tl bl tr, tr bl br.
        FlatVertex* out = nextFlatQuad();
        std::memcpy(&out[0], &tl, sizeof(FlatVertex));
        std::memcpy(&out[1], &bl, sizeof(FlatVertex));
        std::memcpy(&out[2], &tr, sizeof(FlatVertex));
        std::memcpy(&out[3], &tr, sizeof(FlatVertex));
        std::memcpy(&out[4], &bl, sizeof(FlatVertex));
        std::memcpy(&out[5], &br, sizeof(FlatVertex));
        return;
    }
    const wkFloat4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const wkFloat4 world[4] = {lowHalves(top, zero), lowHalves(bottom, zero), highHalves(top, zero),
                               highHalves(bottom, zero)};
    writeTriangles(quad, world, kWKQuadStripCorners, &m_vertices[m_count++ * kVerticesPerQuad]);
}

inline void WKSpriteRun::addMoved(const float* modelView, const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program,
                                  unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram,
                                  const wkBlendFunc& plainBlend) {
    const wm_mat4_stack& projections = projectionStack();
    wkFloat4 world[4];
    cornersToWorld(quad, modelView, world);
    // A quad off screen (a pickup still to scroll in, an enemy gone by) would
    // cost a draw call of its own whenever its texture differs from its
    // neighbours', and split their run in two.
    if (outsideView(world, projections)) {
        return;
    }
    if (!s_enabled) {
        // One by one, but from the same world-space corners a run draws, so
        // that the two ways give the same pixels.
        wkV3F_C4B_T2F_Quad moved = quad;
        moved.tl.vertices = corner(world[0]);
        moved.bl.vertices = corner(world[1]);
        moved.tr.vertices = corner(world[2]);
        moved.br.vertices = corner(world[3]);
        program->use();
        program->setUniformsForWorldSpace(projections.top->mat);
        program->applyUniformValues(WKUniformValues::drawing());
        drawOnItsOwn(moved, texture, blend);
        return;
    }
    take(quad, world, program, texture, blend, plainProgram, plainBlend, projections, false);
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
    const wm_mat4_stack& projections = projectionStack();
    for (unsigned int i = 0; i < count; ++i) {
        wkFloat4 world[4];
        cornersToWorld(quads[i], modelView, world);
        if (!outsideView(world, projections)) {
            take(quads[i], world, program, texture, blend, plainProgram, plainBlend, projections, true);
        }
    }
    if (!s_enabled) {
        flush();
    }
    return true;
}

inline void WKSpriteRun::joinOrBegin(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
                                      WKGLProgram* plainProgram, const wkBlendFunc& plainBlend,
                                      const wm_mat4_stack& projections, bool atlasTriangles, bool atZero) {
    if (s_pending && !joins(program, texture, blend, projections, atlasTriangles, atZero) &&
        !(plainProgram && joins(plainProgram, texture, plainBlend, projections, atlasTriangles, atZero))) {
        draw();
    }
    if (!s_pending) {
        begin(program, texture, blend, projections, atlasTriangles, atZero);
    }
}

inline void WKSpriteRun::take(const wkV3F_C4B_T2F_Quad& quad, const wkFloat4 (&world)[4], WKGLProgram* program,
                       unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram,
                       const wkBlendFunc& plainBlend, const wm_mat4_stack& projections, bool atlasTriangles) {
    // Tested without a branch a corner: almost every quad of a 2-D scene
    // passes.
    const bool atZero = (world[0][2] == 0.0f) & (world[1][2] == 0.0f) & (world[2][2] == 0.0f) & (world[3][2] == 0.0f);
    joinOrBegin(program, texture, blend, plainProgram, plainBlend, projections, atlasTriangles, atZero);
    // The triangles' corners written once, where the upload reads them.
    if (m_flat) {
        FlatVertex* out = nextFlatQuad();
        if (atlasTriangles) {
            writeFlatTriangles(quad, world, kWKQuadAtlasCorners, out);
        } else {
            writeFlatTriangles(quad, world, kWKQuadStripCorners, out);
        }
        return;
    }
    wkV3F_C4B_T2F* out = &m_vertices[m_count++ * kVerticesPerQuad];
    if (atlasTriangles) {
        writeTriangles(quad, world, kWKQuadAtlasCorners, out);
    } else {
        writeTriangles(quad, world, kWKQuadStripCorners, out);
    }
}

void WKSpriteRun::begin(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
                        const wm_mat4_stack& projections, bool atlasTriangles, bool atZero) {
    // Held while pending: a program released meanwhile stays valid until
    // the run is drawn.
    program->retain();
    m_program = program;
    m_texture = texture;
    m_blend = blend;
    m_projection = *projections.top;
    m_projectionVersion = projections.version;
    m_atlasTriangles = atlasTriangles;
    // Flat when nothing per corner but its place and texture coordinates is
    // read: the engine's texture-alone program, or a program of one's own
    // whose link left the colour attribute unread.
    m_flat = atZero && (WKShaderCache::sharedShaderCache()->writesTexelsAsSampled(program) ||
                        (program->drawsInWorldSpace() && !program->readsVertexColour()));
    m_capacity = capacityUnder(m_projection);
    // Copied: the node may change its values before the run is drawn.
    const WKUniformValues* values = WKUniformValues::drawing();
    if (values) {
        m_values = *values;
    } else if (!m_values.empty()) {
        m_values.clear();
    }
    m_joinsPlainQuads = !atlasTriangles && m_values.empty();
    s_pending = true;
}

void WKSpriteRun::mapFlatRun() {
    // Not pending meanwhile: the state cache's calls below would otherwise
    // draw the run.
    s_pending = false;
    Ring* ring = this->ring();
    if (ring) {
        // Room for the longest run: a buffer short of it is given storage
        // for the frame's quads and the run's first, once for each buffer
        // of the ring, and the places the run leaves go back at its draw.
        const unsigned int places = flatPlacesOf(m_capacity);
        const unsigned int first = reserve(*ring, places, true);
        // The places are this frame's, and no draw of this frame reads
        // them; the frames that last drew from the buffer may still be on
        // the GPU, so the mapping is synchronised: the driver waits for
        // them where it must (invalidating the range lets it skip a copy).
        // A fence a frame would let it skip that wait, but Mesa's software
        // GL was seen to keep the storage of every texture deleted while
        // fences were being made (each deleted as soon as it had passed, or
        // not), so a game's freed screens stayed resident.
        const GLbitfield access = GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_RANGE_BIT_EXT;
        void* storage = glMapBufferRangeEXT(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * kQuadBytes,
                                            static_cast<GLsizeiptr>(places) * kQuadBytes, access);
        if (storage) {
            FlatVertex* out = static_cast<FlatVertex*>(storage);
            std::memcpy(out, m_flatVertices, m_count * kVerticesPerQuad * sizeof(FlatVertex));
            m_flatOut = out;
            m_mappedRing = ring;
            m_mappedFirst = first;
            m_mappedPlaces = places;
        } else {
            ring->next -= places;
            ring->frameQuads -= places;
        }
    }
    s_pending = true;
}

bool WKSpriteRun::unmapFlatRun(unsigned int quads) {
    Ring& ring = *m_mappedRing;
    m_mappedRing = nullptr;
    m_flatOut = m_flatVertices;
    // The places the run did not fill go back to the frame.
    const unsigned int used = flatPlacesOf(quads);
    ring.next = m_mappedFirst + used;
    ring.frameQuads -= m_mappedPlaces - used;
    // Still bound: nothing reaches GL between a run's start and its draw.
    return glUnmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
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
    WK_COUNT_QUADS(1, 4);
}

WKSpriteRun::Ring* WKSpriteRun::ring() {
    Ring* current = m_rings.current();
    if (current && current->vertexBuffers[0]) {
        return current;
    }
    Ring& ring = m_rings.makeCurrent();
    const bool arrayObjects = wkglHasVertexArrays();
    if (arrayObjects) {
        glGenVertexArraysOES(kRingBuffers, ring.vaos);
        glGenVertexArraysOES(kRingBuffers, ring.flatVaos);
    }
    glGenBuffers(kRingBuffers, ring.vertexBuffers);
    for (unsigned int i = 0; i < kRingBuffers; ++i) {
        if ((arrayObjects && !(ring.vaos[i] && ring.flatVaos[i])) || !ring.vertexBuffers[i]) {
            // Made again at the next draw; a name that was made is forgotten.
            ring = Ring();
            return nullptr;
        }
    }
    for (unsigned int i = 0; i < kRingBuffers; ++i) {
        ring.capacity[i] = kFirstRingQuads;
        wkGLBindVAO(ring.vaos[i]);
        wkGLBindArrayBuffer(ring.vertexBuffers[i]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.capacity[i] * kQuadBytes), nullptr,
                     GL_STREAM_DRAW);
        // Without an array object the attributes are pointed at each draw.
        if (ring.vaos[i]) {
            wkEnableQuadVertexAttribs(3);
            wkGLBindVAO(ring.flatVaos[i]);
            glEnableVertexAttribArray(kWKVertexAttrib_Position);
            glEnableVertexAttribArray(kWKVertexAttrib_TexCoords);
            pointFlatAttributes();
        }
    }
    ring.current = 0;
    ring.next = 0;
    ring.frameQuads = 0;
    ring.frame = WKDirector::sharedDirector()->getTotalFrames();
    return &ring;
}

unsigned int WKSpriteRun::reserve(Ring& ring, unsigned int count, bool flat) {
    // Each frame fills the next buffer from its start: the frames that last
    // drew from it are over, their draws handed on, so the driver has
    // nothing to wait for before it writes. A buffer too small for what the
    // frame before wrote is given storage for it first.
    const unsigned int frame = WKDirector::sharedDirector()->getTotalFrames();
    unsigned int wanted = 0;
    if (frame != ring.frame) {
        ring.frame = frame;
        ring.current = (ring.current + 1) % kRingBuffers;
        ring.next = 0;
        wanted = ring.frameQuads;
        ring.frameQuads = 0;
    }
    // A frame that fills its buffer goes on in fresh storage (a queued draw
    // may still read the old), large enough for all the frame has written.
    if (ring.next + count > ring.capacity[ring.current]) {
        wanted = ring.frameQuads + count;
    }
    const unsigned int buffer = ring.vertexBuffers[ring.current];
    if (!flat) {
        wkBindQuadVertices(ring.vaos[ring.current], buffer, 0, 3);
    } else if (ring.flatVaos[ring.current]) {
        wkGLBindVAO(ring.flatVaos[ring.current]);
    } else {
        wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position | kWKVertexAttribFlag_TexCoords);
        wkGLBindArrayBuffer(buffer);
        pointFlatAttributes();
    }
    // Left bound after the draw (see wkGLBindArrayBuffer): the next draw of
    // the run binds nothing.
    wkGLBindArrayBuffer(buffer);
    unsigned int& capacity = ring.capacity[ring.current];
    if (wanted > capacity) {
        const unsigned int rounded = (wanted + kFirstRingQuads - 1) / kFirstRingQuads * kFirstRingQuads;
        capacity = rounded < kMaxRingQuads ? rounded : kMaxRingQuads;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * kQuadBytes), nullptr, GL_STREAM_DRAW);
        ring.next = 0;
    } else if (ring.next + count > capacity) {
        // Past the limit: fresh storage of the same size.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * kQuadBytes), nullptr, GL_STREAM_DRAW);
        ring.next = 0;
    }
    const unsigned int first = ring.next;
    ring.next += count;
    ring.frameQuads += count;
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
        const unsigned int vertices = count * kVerticesPerQuad;
        if (m_mappedRing) {
            // Written in place: GL has them once its storage is given back.
            if (unmapFlatRun(count)) {
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(m_mappedFirst * kFlatVerticesPerPlace),
                             static_cast<GLsizei>(vertices));
            }
        } else if (m_flat) {
            // Flat corners fill the places from the run's first on.
            const unsigned int first = reserve(*ring, flatPlacesOf(count), true);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kQuadBytes),
                            static_cast<GLsizeiptr>(vertices * kFlatVertexBytes), m_flatVertices);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * kFlatVerticesPerPlace),
                         static_cast<GLsizei>(vertices));
        } else {
            const unsigned int first = reserve(*ring, count);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kQuadBytes),
                            static_cast<GLsizeiptr>(count * kQuadBytes), m_vertices);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * kVerticesPerQuad), static_cast<GLsizei>(vertices));
        }
        WK_INCREMENT_GL_DRAWS(1);
        WK_COUNT_QUADS(count, vertices);
    }
    program->release();
}

}  // namespace wick
