#include "engine/render/wkQuadLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/wkTypes.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/wkGLStateCache.h"

namespace wick {

namespace {

const unsigned int (&kAtlasOrder)[6] = kWKQuadAtlasCorners;
const unsigned int (&kStripOrder)[6] = kWKQuadStripCorners;

// 6 indices per quad: the quad's first vertex index plus each of the
// pattern's offsets.
void fillQuadIndicesBy(unsigned short* indices, unsigned int quadCount, const unsigned int (&offsets)[6]) {
    for (unsigned int i = 0; i < quadCount; ++i) {
        const unsigned int v = i * 4;
        unsigned short* idx = indices + static_cast<size_t>(i) * 6;
        for (int k = 0; k < 6; ++k) {
            idx[k] = static_cast<unsigned short>(v + offsets[k]);
        }
    }
}

// With a buffer bound GL reads the "pointer" as a byte offset into it. The
// address is formed from an integer so that no arithmetic is ever done on a
// null pointer (undefined behaviour), whether base is a client array or null.
const void* wkAttribAddress(const void* base, size_t offset) {
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
}

}  // namespace

unsigned int wkQuadsPerDrawForRenderer(const char* renderer) {
    // Not known: pieces, which draw right everywhere.
    if (!renderer) {
        return kWKQuadsPerDraw;
    }
    const bool software = std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe");
    return software ? kWKQuadsPerDraw : kWKMaxQuadsPerDraw;
}

unsigned int wkQuadsPerDraw() {
    static unsigned int s_generation = 0;
    static unsigned int s_quads = kWKQuadsPerDraw;
    const unsigned int generation = wkGLStateCacheGeneration();
    if (generation != s_generation) {
        s_generation = generation;
        s_quads = wkQuadsPerDrawForRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    return s_quads;
}

void wkFillQuadIndices(unsigned short* indices, unsigned int quadCount) {
    fillQuadIndicesBy(indices, quadCount, kAtlasOrder);
}

void wkFillQuadStripIndices(unsigned short* indices, unsigned int quadCount) {
    fillQuadIndicesBy(indices, quadCount, kStripOrder);
}

void wkQuadTriangleVertices(const wkV3F_C4B_T2F_Quad& quad, bool asStrip, wkV3F_C4B_T2F* out) {
    const wkV3F_C4B_T2F* corners[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
    const unsigned int(&order)[6] = asStrip ? kStripOrder : kAtlasOrder;
    for (int k = 0; k < 6; ++k) {
        out[k] = *corners[order[k]];
    }
}

void wkSetQuadVertexAttribPointers(const void* base, GLint positionComponents) {
    const GLsizei stride = sizeof(wkV3F_C4B_T2F);
    glVertexAttribPointer(kWKVertexAttrib_Position, positionComponents, GL_FLOAT, GL_FALSE, stride,
                          wkAttribAddress(base, offsetof(wkV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kWKVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          wkAttribAddress(base, offsetof(wkV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          wkAttribAddress(base, offsetof(wkV3F_C4B_T2F, texCoords)));
}

void wkEnableQuadVertexAttribs(GLint positionComponents) {
    // These enables belong to the array object, not to the state the cache
    // records.
    glEnableVertexAttribArray(kWKVertexAttrib_Position);
    glEnableVertexAttribArray(kWKVertexAttrib_Color);
    glEnableVertexAttribArray(kWKVertexAttrib_TexCoords);
    wkSetQuadVertexAttribPointers(nullptr, positionComponents);
}

void wkMakeQuadVertexArray(const void* quads, const unsigned short* indices, unsigned int quadCount,
                           GLint positionComponents, GLuint* vao, GLuint buffers[2]) {
    *vao = 0;
    if (wkglHasVertexArrays()) {
        glGenVertexArraysOES(1, vao);
    }
    wkGLBindVAO(*vao);
    glGenBuffers(2, buffers);

    wkGLBindArrayBuffer(buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(wkV3F_C4B_T2F_Quad) * quadCount), quads,
                 GL_DYNAMIC_DRAW);
    // Without an object to hold them, the attributes are pointed at each
    // draw (wkBindQuadVertices).
    if (*vao) {
        wkEnableQuadVertexAttribs(positionComponents);
    }

    // Bound while the array object is, so the object records it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(6 * sizeof(unsigned short) * quadCount), indices,
                 GL_STATIC_DRAW);

    wkGLBindVAO(0);
    wkGLBindArrayBuffer(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void wkBindQuadVertices(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer, GLint positionComponents) {
    if (vao) {
        wkGLBindVAO(vao);
        return;
    }
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_PosColorTex);
    wkGLBindArrayBuffer(vertexBuffer);
    wkSetQuadVertexAttribPointers(nullptr, positionComponents);
    if (indexBuffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    }
}

}  // namespace wick
