#include "engine/render/WKDrawNode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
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
    if (m_uVao) {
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
    glGenVertexArraysOES(1, &vao);
    m_uVao = vao;
    wkGLBindVAO(m_uVao);

    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    m_uVbo = vbo;
    wkGLBindArrayBuffer(m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(wkV2F_C4B_T2F) * m_uBufferCapacity),
                 m_pBuffer.data(), GL_STREAM_DRAW);

    // These enables belong to the array object, not to the state the cache records.
    const GLsizei stride = sizeof(wkV2F_C4B_T2F);
    glEnableVertexAttribArray(kWKVertexAttrib_Position);
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(wkV2F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kWKVertexAttrib_Color);
    glVertexAttribPointer(kWKVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(wkV2F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kWKVertexAttrib_TexCoords);
    glVertexAttribPointer(kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(wkV2F_C4B_T2F, texCoords)));

    wkGLBindArrayBuffer(0);
    wkGLBindVAO(0);

    m_bDirty = true;
    return m_uVao != 0 && m_uVbo != 0;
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
    wkGLBindVAO(m_uVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    wkGLBindArrayBuffer(0);
    WK_INCREMENT_GL_DRAWS(1);
}

}  // namespace wick
