#pragma once

#include <cstdint>
#include <cstring>

#include "engine/base/wkTypes.h"
#include "engine/platform/WKGL.h"

namespace wick {

// The GL layout shared by everything that draws wkV3F_C4B_T2F quads (sprites,
// texture atlases, particles): two triangles per quad, and one interleaved
// vertex of position, colour and texture coordinates.

// Quads per draw call on Mesa's software rasterisers (llvmpipe, softpipe).
// A draw of about this many screen-aligned quads stays on llvmpipe's fast
// path for rectangles, which draws of several thousand quads leave: 4,500
// sprites of a batch node take about a tenth less time a frame drawn in
// pieces of this size than in one draw.
const unsigned int kWKQuadsPerDraw = 170;

// Quads per draw call of six vertices each, no indices (glDrawArrays of
// GL_TRIANGLES). Mesa's llvmpipe takes an array draw of up to 4,096
// vertices whole, where an indexed draw is cut after 1,023 indices (one
// triangle short of a whole quad) and the pieces then miss the rectangle
// path: 4,500 sprites cost its rasterisers about 181 M instructions a
// frame drawn in pieces of up to this many quads, about 289 M as indexed
// draws of more than 170 quads or array draws of more than this many.
const unsigned int kWKQuadsPerArrayDraw = 4096 / 6;

// The most quads one draw reaches with 16-bit indices (4 vertices each).
const unsigned int kWKMaxQuadsPerDraw = 65536 / 4;

// Quads per draw call for whatever draws many at once (a texture atlas):
// kWKQuadsPerDraw on a software rasteriser named by GL_RENDERER, where
// pieces keep the rectangle path; anywhere else a draw call costs the CPU
// more than a long draw costs the GPU, so a batch draws whole, up to
// kWKMaxQuadsPerDraw. A renderer not known (null) gets the pieces.
unsigned int wkQuadsPerDrawForRenderer(const char* renderer);
// The same for the current context's renderer, asked of GL once for each
// GL state (see wkGLStateCacheGeneration).
unsigned int wkQuadsPerDraw();

// The corners (tl 0, bl 1, tr 2, br 3) of a quad's two triangles as a
// texture atlas draws them, and as a four-vertex strip makes them.
inline constexpr unsigned int kWKQuadAtlasCorners[6] = {0, 1, 2, 3, 2, 1};
inline constexpr unsigned int kWKQuadStripCorners[6] = {0, 1, 2, 2, 1, 3};

// The six corners of a quad's two triangles, in the order the index
// patterns below give them: a texture atlas's (tl, bl, tr, br, tr, bl), or
// with `asStrip` a four-vertex strip's (tl, bl, tr, tr, bl, br).
void wkQuadTriangleVertices(const wkV3F_C4B_T2F_Quad& quad, bool asStrip, wkV3F_C4B_T2F* out);

// Fills 6 indices per quad: (4q, 4q+1, 4q+2, 4q+3, 4q+2, 4q+1). Indices are
// 16-bit, so those of quads past 16384 wrap; callers never draw them.
void wkFillQuadIndices(unsigned short* indices, unsigned int quadCount);
// Fills 6 indices per quad in the order a four-vertex strip makes its two
// triangles: (4q, 4q+1, 4q+2, 4q+2, 4q+1, 4q+3), the same pixels as the
// quad drawn on its own as a strip. The same 16-bit bound.
void wkFillQuadStripIndices(unsigned short* indices, unsigned int quadCount);

// Points the position, colour and texture-coordinate attributes at the
// vertices starting at base: an address in client memory, or NULL for the
// start of the bound array buffer. positionComponents is 3, or 2 where the
// corner's z is not fed to GL. Enabling the arrays is the caller's.
void wkSetQuadVertexAttribPointers(const void* base, GLint positionComponents);

// Enables the three quad attributes in the array object bound now and
// points them at the start of the bound array buffer.
void wkEnableQuadVertexAttribs(GLint positionComponents);

// Makes two new buffers: the vertices of quadCount quads uploaded from quads
// (dynamic, redrawn often) and their 6 indices each (static), and, where the
// context has array objects, a vertex-array object over them with the three
// quad attributes enabled and pointed into the vertex buffer (*vao is 0
// without). Leaves no array object or buffer bound.
void wkMakeQuadVertexArray(const void* quads, const unsigned short* indices, unsigned int quadCount,
                           GLint positionComponents, GLuint* vao, GLuint buffers[2]);

// Makes the next draw read the quad attributes from vertexBuffer and the
// indices of a draw of elements from indexBuffer (0: none): binds vao where
// there is one (it holds all of that); without, enables the three
// attributes in array object 0, binds vertexBuffer as the array buffer and
// indexBuffer, and points the attributes again (another draw may have
// pointed them elsewhere).
void wkBindQuadVertices(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer, GLint positionComponents);

// Whether all four corners are opaque white, so that tinting a texel by the
// vertex colour leaves it as it is.
inline bool wkQuadIsOpaqueWhite(const wkV3F_C4B_T2F_Quad& quad) {
    // Each colour's four bytes read as one word: all bits set is white at
    // alpha 255.
    static_assert(sizeof(wkColor4B) == sizeof(uint32_t), "a colour is four bytes");
    const wkColor4B* corners[] = {&quad.tl.colors, &quad.bl.colors, &quad.tr.colors, &quad.br.colors};
    uint32_t all = 0xffffffffu;
    for (const wkColor4B* c : corners) {
        uint32_t word;
        std::memcpy(&word, c, sizeof(word));
        all &= word;
    }
    return all == 0xffffffffu;
}

// Whether the blend function is one of the two a textured node chooses for
// itself (premultiplied or straight alpha): under either, a source of alpha
// 1 is written as it is and the destination gets weight 0.
inline bool wkBlendIsAlphaOver(const wkBlendFunc& blend) {
    return blend.dst == GL_ONE_MINUS_SRC_ALPHA && (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA);
}

// Whether a quad drawn through a program that multiplies each texel by the
// vertex colour, blended by `blend`, leaves every destination pixel as it
// was: straight-alpha blending weighs the source by its alpha, so alpha 0 at
// every corner is enough; premultiplied blending adds the source as it is,
// so colour and alpha must both be 0. No other blend function is assumed to
// leave the destination alone.
inline bool wkQuadLeavesDestinationAlone(const wkV3F_C4B_T2F_Quad& quad, const wkBlendFunc& blend) {
    const wkColor4B* corners[] = {&quad.tl.colors, &quad.bl.colors, &quad.tr.colors, &quad.br.colors};
    unsigned int alpha = 0;
    unsigned int colour = 0;
    for (const wkColor4B* c : corners) {
        alpha |= c->a;
        colour |= c->r | c->g | c->b;
    }
    if (!wkBlendIsAlphaOver(blend) || alpha != 0) {
        return false;
    }
    return blend.src == GL_SRC_ALPHA || (blend.src == GL_ONE && colour == 0);
}

}  // namespace wick
