#include "engine/render/WKDrawNode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"

namespace wick {

namespace {

const unsigned int kInitialCapacity = 512;

struct Vec2 {
    float x;
    float y;
};

inline Vec2 toVec(const WKPoint& p) { return Vec2{p.x, p.y}; }
inline Vec2 add(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }
inline Vec2 sub(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}; }
inline Vec2 mul(Vec2 a, float s) { return Vec2{a.x * s, a.y * s}; }
inline Vec2 neg(Vec2 a) { return Vec2{-a.x, -a.y}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline Vec2 perp(Vec2 a) { return Vec2{-a.y, a.x}; }

// A zero vector stays zero: a repeated point has no direction, and dividing
// by its length would spread NaN through every vertex built from it.
Vec2 normalizeOrZero(Vec2 a) {
    float length = std::sqrt(a.x * a.x + a.y * a.y);
    if (!(length > 0.0f)) {
        return Vec2{0.0f, 0.0f};
    }
    return mul(a, 1.0f / length);
}

// Each channel clamped to [0, 1], times 255, truncated.
wkColor4B toBytes(const wkColor4F& c) {
    auto channel = [](float v) -> uint8_t {
        if (!(v > 0.0f)) {
            return 0;
        }
        if (v >= 1.0f) {
            return 255;
        }
        return static_cast<uint8_t>(v * 255.0f);
    };
    return wkColor4B{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

wkV2F_C4B_T2F vertex(Vec2 position, const wkColor4B& color, Vec2 texCoord) {
    return wkV2F_C4B_T2F{wkVertex2F{position.x, position.y}, color, wkTex2F{texCoord.x, texCoord.y}};
}

}  // namespace

WKDrawNode::WKDrawNode()
    : m_uVao(0), m_uVbo(0), m_uBufferCapacity(0), m_nBufferCount(0), m_sBlendFunc(kWKBlendFuncPremultiplied),
      m_bDirty(false) {}

WKDrawNode::~WKDrawNode() {
    if (m_uVbo) {
        GLuint vbo = m_uVbo;
        wkGLDeleteBuffers(1, &vbo);
        m_uVbo = 0;
    }
    // Deleted only through a context that offers array objects.
    if (m_uVao && wkglHasVertexArrays()) {
        GLuint vao = m_uVao;
        glDeleteVertexArraysOES(1, &vao);
        m_uVao = 0;
    }
    // GL has unbound the deleted array object; the record must agree.
    wkGLBindVAO(0);
}

WKDrawNode* WKDrawNode::create() {
    WKDrawNode* node = new WKDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool WKDrawNode::init() {
    if (!WKNode::init()) {
        return false;
    }
    m_sBlendFunc = kWKBlendFuncPremultiplied;
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionLengthTextureColor));

    ensureCapacity(kInitialCapacity);

    GLuint vao = 0;
    if (wkglHasVertexArrays()) {
        glGenVertexArraysOES(1, &vao);
    }
    m_uVao = vao;
    wkGLBindVAO(m_uVao);

    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    m_uVbo = vbo;
    wkGLBindArrayBuffer(m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(wkV2F_C4B_T2F) * m_uBufferCapacity),
                 m_pBuffer.data(), GL_STREAM_DRAW);

    if (m_uVao) {
        // These enables belong to the array object, not to the state the cache records.
        glEnableVertexAttribArray(kWKVertexAttrib_Position);
        glEnableVertexAttribArray(kWKVertexAttrib_Color);
        glEnableVertexAttribArray(kWKVertexAttrib_TexCoords);
        pointAttributes();
    }

    wkGLBindArrayBuffer(0);
    wkGLBindVAO(0);

    m_bDirty = true;
    return (m_uVao != 0 || !wkglHasVertexArrays()) && m_uVbo != 0;
}

void WKDrawNode::pointAttributes() {
    const GLsizei stride = sizeof(wkV2F_C4B_T2F);
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(wkV2F_C4B_T2F, vertices)));
    glVertexAttribPointer(kWKVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(wkV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(wkV2F_C4B_T2F, texCoords)));
}

bool WKDrawNode::ensureCapacity(unsigned int extraVertices) {
    const uint64_t needed = static_cast<uint64_t>(m_nBufferCount) + extraVertices;
    if (needed <= m_uBufferCapacity) {
        return true;
    }
    uint64_t capacity = static_cast<uint64_t>(m_uBufferCapacity) +
                        (m_uBufferCapacity > extraVertices ? m_uBufferCapacity : extraVertices);
    // The upload size is capacity x 20 bytes in a GL size; keep it representable.
    const uint64_t maxVertices = static_cast<uint64_t>(INT32_MAX) / sizeof(wkV2F_C4B_T2F);
    if (needed > maxVertices) {
        WKLog("WKDrawNode: %llu vertices do not fit in one buffer", static_cast<unsigned long long>(needed));
        return false;
    }
    if (capacity > maxVertices) {
        capacity = maxVertices;
    }
    m_uBufferCapacity = static_cast<unsigned int>(capacity);
    m_pBuffer.resize(m_uBufferCapacity);
    return true;
}

void WKDrawNode::drawPolygon(const WKPoint* verts, unsigned int count, const wkColor4F& fillColor,
                             float borderWidth, const wkColor4F& borderColor) {
    if (!verts || count < 2) {
        return;
    }
    // 3n - 2 triangles: n - 2 for the fill and two per edge.
    const uint64_t vertexCount = 3ull * (3ull * count - 2ull);
    if (vertexCount > UINT32_MAX || !ensureCapacity(static_cast<unsigned int>(vertexCount))) {
        return;
    }

    std::vector<Vec2> offsets(count);
    std::vector<Vec2> normals(count);
    const float maxMiter = kMaxMiterLength;
    // |N1 + N2| / (N1.N2 + 1) = sqrt(2 / (N1.N2 + 1)): the miter length.
    const double minDenominator = 2.0 / (static_cast<double>(maxMiter) * maxMiter);
    for (unsigned int i = 0; i < count; ++i) {
        Vec2 a = toVec(verts[(i + count - 1) % count]);
        Vec2 b = toVec(verts[i]);
        Vec2 c = toVec(verts[(i + 1) % count]);
        Vec2 n1 = normalizeOrZero(perp(sub(b, a)));
        Vec2 n2 = normalizeOrZero(perp(sub(c, b)));
        double denominator = static_cast<double>(dot(n1, n2)) + 1.0;
        Vec2 offset;
        if (denominator > minDenominator) {
            offset = mul(add(n1, n2), static_cast<float>(1.0 / denominator));
        } else {
            // The path turns (almost) straight back: the miter would reach
            // (nearly) infinitely far, so it is cut. Its direction tends to
            // pointing back along the incoming edge.
            Vec2 direction = normalizeOrZero(add(n1, n2));
            if (direction.x == 0.0f && direction.y == 0.0f) {
                direction = neg(normalizeOrZero(sub(b, a)));
            }
            offset = mul(direction, maxMiter);
        }
        offsets[i] = offset;
        normals[i] = n2;
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    const wkColor4B fill = toBytes(fillColor);
    const wkColor4B border = toBytes(borderColor);
    const Vec2 zero = {0.0f, 0.0f};
    wkV2F_C4B_T2F* out = m_pBuffer.data() + m_nBufferCount;

    const float inset = outline ? 0.0f : 0.5f;
    for (unsigned int i = 0; i + 2 < count; ++i) {
        Vec2 v0 = sub(toVec(verts[0]), mul(offsets[0], inset));
        Vec2 v1 = sub(toVec(verts[i + 1]), mul(offsets[i + 1], inset));
        Vec2 v2 = sub(toVec(verts[i + 2]), mul(offsets[i + 2], inset));
        *out++ = vertex(v0, fill, zero);
        *out++ = vertex(v1, fill, zero);
        *out++ = vertex(v2, fill, zero);
    }

    const float width = outline ? borderWidth : 0.5f;
    const wkColor4B edgeColor = outline ? border : fill;
    for (unsigned int i = 0; i < count; ++i) {
        unsigned int j = (i + 1) % count;
        Vec2 v0 = toVec(verts[i]);
        Vec2 v1 = toVec(verts[j]);
        Vec2 m = normals[i];
        Vec2 innerTex = outline ? neg(m) : zero;
        Vec2 inner0 = sub(v0, mul(offsets[i], width));
        Vec2 inner1 = sub(v1, mul(offsets[j], width));
        Vec2 outer0 = add(v0, mul(offsets[i], width));
        Vec2 outer1 = add(v1, mul(offsets[j], width));
        *out++ = vertex(inner0, edgeColor, innerTex);
        *out++ = vertex(inner1, edgeColor, innerTex);
        *out++ = vertex(outer1, edgeColor, m);
        *out++ = vertex(inner0, edgeColor, innerTex);
        *out++ = vertex(outer0, edgeColor, m);
        *out++ = vertex(outer1, edgeColor, m);
    }

    m_nBufferCount += static_cast<unsigned int>(vertexCount);
    m_bDirty = true;
}

wkV2F_C4B_T2F* WKDrawNode::appendVertices(unsigned int count) {
    if (!ensureCapacity(count)) {
        return nullptr;
    }
    wkV2F_C4B_T2F* out = m_pBuffer.data() + m_nBufferCount;
    m_nBufferCount += count;
    m_bDirty = true;
    return out;
}

namespace {

// A size a shape can be drawn at: above 0 and finite.
bool drawableSize(float size) { return size > 0.0f && std::isfinite(size); }

// Two triangles over the quad a b c d (in order around it).
wkV2F_C4B_T2F* quad(wkV2F_C4B_T2F* out, const wkV2F_C4B_T2F& a, const wkV2F_C4B_T2F& b, const wkV2F_C4B_T2F& c,
                    const wkV2F_C4B_T2F& d) {
    *out++ = a;
    *out++ = b;
    *out++ = c;
    *out++ = a;
    *out++ = c;
    *out++ = d;
    return out;
}

}  // namespace

void WKDrawNode::drawDot(const WKPoint& center, float radius, const wkColor4F& color) {
    if (!drawableSize(radius)) {
        return;
    }
    wkV2F_C4B_T2F* out = appendVertices(6);
    if (!out) {
        return;
    }
    // The fragment shader keeps what lies within length 1 of the texture
    // coordinates' origin: the corners at (+-1, +-1) make that the disc.
    const wkColor4B c = toBytes(color);
    const Vec2 o = toVec(center);
    quad(out, vertex(add(o, Vec2{-radius, -radius}), c, Vec2{-1, -1}),
         vertex(add(o, Vec2{radius, -radius}), c, Vec2{1, -1}), vertex(add(o, Vec2{radius, radius}), c, Vec2{1, 1}),
         vertex(add(o, Vec2{-radius, radius}), c, Vec2{-1, 1}));
}

void WKDrawNode::drawSegment(const WKPoint& from, const WKPoint& to, float width, const wkColor4F& color) {
    if (!drawableSize(width)) {
        return;
    }
    wkV2F_C4B_T2F* out = appendVertices(18);
    if (!out) {
        return;
    }
    const float r = width / 2;
    const Vec2 a = toVec(from);
    const Vec2 b = toVec(to);
    // A segment of no length is a dot: any direction does.
    Vec2 t = normalizeOrZero(sub(b, a));
    if (t.x == 0.0f && t.y == 0.0f) {
        t = Vec2{1.0f, 0.0f};
    }
    const Vec2 along = mul(t, r);
    const Vec2 across = mul(perp(t), r);
    const wkColor4B c = toBytes(color);
    // Texture coordinates (along, across) in radii: 0 along the body, so
    // the body is whole, and growing to 1 past each end, so the ends are
    // half discs.
    const wkV2F_C4B_T2F aLeft = vertex(add(a, across), c, Vec2{0, 1});
    const wkV2F_C4B_T2F aRight = vertex(sub(a, across), c, Vec2{0, -1});
    const wkV2F_C4B_T2F bLeft = vertex(add(b, across), c, Vec2{0, 1});
    const wkV2F_C4B_T2F bRight = vertex(sub(b, across), c, Vec2{0, -1});
    out = quad(out, vertex(sub(sub(a, along), across), c, Vec2{-1, -1}), aRight, aLeft,
               vertex(add(sub(a, along), across), c, Vec2{-1, 1}));
    out = quad(out, aRight, bRight, bLeft, aLeft);
    quad(out, bRight, vertex(sub(add(b, along), across), c, Vec2{1, -1}),
         vertex(add(add(b, along), across), c, Vec2{1, 1}), bLeft);
}

void WKDrawNode::drawRect(const WKPoint& origin, const WKPoint& destination, const wkColor4F& fillColor,
                          float borderWidth, const wkColor4F& borderColor) {
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    float left = std::fmin(origin.x, destination.x);
    float right = std::fmax(origin.x, destination.x);
    float bottom = std::fmin(origin.y, destination.y);
    float top = std::fmax(origin.y, destination.y);
    if (!outline) {
        // drawPolygon's edge fringe reaches half a unit past the points.
        left += std::fmin(0.5f, (right - left) / 2);
        right = std::fmax(left, right - 0.5f);
        bottom += std::fmin(0.5f, (top - bottom) / 2);
        top = std::fmax(bottom, top - 0.5f);
    }
    const WKPoint corners[4] = {WKPoint(left, bottom), WKPoint(right, bottom), WKPoint(right, top),
                                WKPoint(left, top)};
    drawPolygon(corners, 4, fillColor, outline ? borderWidth / 2 : 0.0f, borderColor);
}

void WKDrawNode::drawCircle(const WKPoint& center, float radius, const wkColor4F& fillColor, float borderWidth,
                            const wkColor4F& borderColor) {
    // Zero is a circle too small to see; a negative or NaN radius is a
    // mistake in the caller, named once for the node.
    if (!(radius >= 0.0f) && !m_bNamedRadius) {
        m_bNamedRadius = true;
        WKLog("WARNING: WKDrawNode::drawCircle: a radius of %g is no length (it must be 0 or more); nothing is drawn",
              static_cast<double>(radius));
    }
    drawEllipse(center, radius, radius, fillColor, borderWidth, borderColor);
}

unsigned int WKDrawNode::segmentsForRadius(float pixels) {
    // A chord of angle a strays r (1 - cos(a / 2)) from the curve: at most
    // a quarter pixel.
    const float kStray = 0.25f;
    if (!(pixels > kStray)) {
        return 12;
    }
    const double angle = 2.0 * std::acos(1.0 - static_cast<double>(kStray) / pixels);
    const double sides = std::ceil(2.0 * M_PI / angle);
    if (!(sides < kMaxCircleSegments)) {
        return kMaxCircleSegments;
    }
    return sides < 12.0 ? 12u : static_cast<unsigned int>(sides);
}

void WKDrawNode::drawEllipse(const WKPoint& center, float radiusX, float radiusY, const wkColor4F& fillColor,
                             float borderWidth, const wkColor4F& borderColor) {
    if (!drawableSize(radiusX) || !drawableSize(radiusY) || !std::isfinite(center.x) || !std::isfinite(center.y)) {
        return;
    }
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    const float inset = outline ? 0.0f : 0.5f;
    const float rx = std::fmax(radiusX - inset, radiusX / 2);
    const float ry = std::fmax(radiusY - inset, radiusY / 2);
    WKDirector* director = WKDirector::sharedDirector();
    const float pixels =
        std::fmax(radiusX, radiusY) * director->getContentScaleFactor() * director->getPixelsPerPoint();
    const unsigned int sides = segmentsForRadius(pixels);
    std::vector<WKPoint> points(sides);
    for (unsigned int i = 0; i < sides; ++i) {
        const double angle = 2.0 * M_PI * i / sides;
        points[i] = WKPoint(center.x + rx * static_cast<float>(std::cos(angle)),
                            center.y + ry * static_cast<float>(std::sin(angle)));
    }
    drawPolygon(points.data(), sides, fillColor, outline ? borderWidth / 2 : 0.0f, borderColor);
}

void WKDrawNode::drawPolyline(const WKPoint* points, unsigned int count, float width, const wkColor4F& color) {
    if (!points || count < 2 || !drawableSize(width)) {
        return;
    }
    // One strip of count - 1 quads mitred at the joints, and a round cap
    // past each end: no pixel is covered twice, so a translucent line
    // blends once everywhere (legs drawn one over another darken each
    // joint).
    const uint64_t vertexCount = 6ull * (count - 1) + 12ull;
    if (vertexCount > UINT32_MAX) {
        return;
    }
    // Each leg's direction; a leg of no length takes its neighbour's.
    std::vector<Vec2> directions(count - 1);
    Vec2 last = {0.0f, 0.0f};
    for (unsigned int i = 0; i + 1 < count; ++i) {
        directions[i] = normalizeOrZero(sub(toVec(points[i + 1]), toVec(points[i])));
        if (directions[i].x != 0.0f || directions[i].y != 0.0f) {
            last = directions[i];
        }
    }
    if (last.x == 0.0f && last.y == 0.0f) {
        last = Vec2{1.0f, 0.0f};
    }
    for (unsigned int i = count - 1; i-- > 0;) {
        if (directions[i].x == 0.0f && directions[i].y == 0.0f) {
            directions[i] = last;
        }
        last = directions[i];
    }
    wkV2F_C4B_T2F* out = appendVertices(static_cast<unsigned int>(vertexCount));
    if (!out) {
        return;
    }
    const float r = width / 2;
    const wkColor4B c = toBytes(color);
    // The miter at each point, in radii across the line, cut as a polygon's
    // is where the line turns (nearly) straight back.
    const double minDenominator = 2.0 / (static_cast<double>(kMaxMiterLength) * kMaxMiterLength);
    std::vector<Vec2> offsets(count);
    for (unsigned int i = 0; i < count; ++i) {
        const Vec2 n1 = perp(directions[i == 0 ? 0 : i - 1]);
        const Vec2 n2 = perp(directions[i + 1 == count ? count - 2 : i]);
        const double denominator = static_cast<double>(dot(n1, n2)) + 1.0;
        if (denominator > minDenominator) {
            offsets[i] = mul(add(n1, n2), static_cast<float>(1.0 / denominator));
        } else {
            offsets[i] = mul(perp(directions[i + 1 == count ? count - 2 : i]), kMaxMiterLength);
        }
    }
    for (unsigned int i = 0; i + 1 < count; ++i) {
        const Vec2 a = toVec(points[i]);
        const Vec2 b = toVec(points[i + 1]);
        out = quad(out, vertex(sub(a, mul(offsets[i], r)), c, Vec2{0, -1}),
                   vertex(sub(b, mul(offsets[i + 1], r)), c, Vec2{0, -1}),
                   vertex(add(b, mul(offsets[i + 1], r)), c, Vec2{0, 1}),
                   vertex(add(a, mul(offsets[i], r)), c, Vec2{0, 1}));
    }
    // The caps: texture coordinates growing to 1 past the end make half
    // discs, as a segment's ends.
    const Vec2 first = toVec(points[0]);
    const Vec2 backward = mul(directions[0], -r);
    const Vec2 firstAcross = mul(perp(directions[0]), r);
    out = quad(out, vertex(sub(first, firstAcross), c, Vec2{0, -1}),
               vertex(add(first, firstAcross), c, Vec2{0, 1}),
               vertex(add(add(first, backward), firstAcross), c, Vec2{-1, 1}),
               vertex(sub(add(first, backward), firstAcross), c, Vec2{-1, -1}));
    const Vec2 end = toVec(points[count - 1]);
    const Vec2 forward = mul(directions[count - 2], r);
    const Vec2 endAcross = mul(perp(directions[count - 2]), r);
    quad(out, vertex(sub(end, endAcross), c, Vec2{0, -1}), vertex(sub(add(end, forward), endAcross), c, Vec2{1, -1}),
         vertex(add(add(end, forward), endAcross), c, Vec2{1, 1}), vertex(add(end, endAcross), c, Vec2{0, 1}));
}

void WKDrawNode::clear() {
    m_nBufferCount = 0;
    m_bDirty = true;
}

void WKDrawNode::draw() {
    if (!m_pShaderProgram) {
        return;
    }
    wkGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    wkGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

void WKDrawNode::render() {
    if (m_bDirty) {
        wkGLBindArrayBuffer(m_uVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(wkV2F_C4B_T2F) * m_uBufferCapacity),
                     m_pBuffer.data(), GL_STREAM_DRAW);
        m_bDirty = false;
    }
    if (m_uVao) {
        wkGLBindVAO(m_uVao);
    } else {
        // No array object holds the layout: object 0's attributes are
        // pointed into the buffer afresh, another draw may have moved them.
        wkGLEnableVertexAttribs(kWKVertexAttribFlag_PosColorTex);
        wkGLBindArrayBuffer(m_uVbo);
        pointAttributes();
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    wkGLBindArrayBuffer(0);
    WK_INCREMENT_GL_DRAWS(1);
}

}  // namespace wick
