#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/wkTypes.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkStreamVertices.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"

// Helpers shared by the texture tests: real encoders for the image files,
// and a draw of a texture at one texel per pixel so that what GL samples can
// be read back. The encoders and pixel helpers are those of support/, under
// the names these tests know them by.
namespace texturetest {

typedef wktest::Bytes Bytes;

// RGBA rows, top first.
inline Bytes encodePNG(const Bytes& rgba, int w, int h) { return wktest::encodePNG(rgba, w, h); }

// RGB rows, top first, at the highest quality.
inline Bytes encodeJPEG(const Bytes& rgb, int w, int h) { return wktest::encodeJPEG(rgb, w, h); }

inline void writeFile(const std::string& path, const Bytes& bytes) { wktest::writeFile(path, bytes); }

// Draws the texture's w x h texels onto as many pixels of the host's
// framebuffer, over the clear colour, with the given blend factors, and reads
// them back: element y * w + x is texel (x, y), row 0 being the first row
// uploaded. Pixels as 0xRRGGBBAA.
inline std::vector<uint32_t> drawTexture(wick::HeadlessGLHost* host, wick::WKTexture2D* texture, int w, int h,
                                         wick::wkBlendFunc blend = {GL_ONE, GL_ZERO},
                                         uint32_t clearColour = 0x00000000u) {
    wktest::bindAndClear(host, clearColour);
    wktest::loadOrtho(static_cast<float>(host->width()), static_cast<float>(host->height()), -1, 1);

    wick::WKGLProgram* program = texture->getShaderProgram();
    if (!program) {
        program = wick::WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture);
    }
    program->use();
    program->setUniformsForBuiltins();
    wick::wkGLBlendFunc(blend.src, blend.dst);
    wick::wkGLBindTexture2D(texture->getName());
    wick::wkGLEnableVertexAttribs(wick::kWKVertexAttribFlag_Position | wick::kWKVertexAttribFlag_TexCoords);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The corners, then their texture coordinates.
    const float vertices[] = {0, 0, fw, 0, 0, fh, fw, fh, 0, 0, 1, 0, 0, 1, 1, 1};
    wick::wkStreamVertices(vertices, sizeof(vertices));
    glVertexAttribPointer(wick::kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, wick::wkBufferOffset(0));
    glVertexAttribPointer(wick::kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                          wick::wkBufferOffset(8 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    return wktest::readPixels(host, 0, 0, w, h);
}

inline bool nearColour(uint32_t a, uint32_t b, int tolerance = 1) { return wktest::nearColour(a, b, tolerance); }

inline std::string hex(uint32_t v) { return wktest::hex(v); }

inline GLint textureParameter(unsigned int name, GLenum parameter) {
    wick::wkGLBindTexture2D(name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

}  // namespace texturetest
