#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "base/wkTypes.h"
#include "platform/WKGL.h"
#include "render/WKGLProgram.h"
#include "render/WKShaderCache.h"
#include "render/wkGLStateCache.h"
#include "support/GLTestHost.h"
#include "textures/WKTexture2D.h"
#include "wickmath/src/GL/matrix.h"

// Helpers shared by the texture tests: real encoders for the image files,
// and a draw of a texture at one texel per pixel so that what GL samples can
// be read back.
namespace texturetest {

typedef std::vector<unsigned char> Bytes;

inline Bytes encodePNG(const Bytes& rgba, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// RGB rows, top first.
inline Bytes encodeJPEG(const Bytes& rgb, int w, int h) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + cinfo.next_scanline * w * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
}

// Draws the texture's w x h texels onto as many pixels of the host's
// framebuffer, over the clear colour, with the given blend factors, and reads
// them back: element y * w + x is texel (x, y), row 0 being the first row
// uploaded. Pixels as 0xRRGGBBAA.
inline std::vector<uint32_t> drawTexture(wick::HeadlessGLHost* host, wick::WKTexture2D* texture, int w, int h,
                                         wick::wkBlendFunc blend = {GL_ONE, GL_ZERO},
                                         uint32_t clearColour = 0x00000000u) {
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glViewport(0, 0, host->width(), host->height());
    glClearColor((clearColour >> 24) / 255.0f, ((clearColour >> 16) & 0xFF) / 255.0f,
                 ((clearColour >> 8) & 0xFF) / 255.0f, (clearColour & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    wmMat4 ortho;
    wmMat4OrthographicProjection(&ortho, 0, static_cast<float>(host->width()), 0,
                                 static_cast<float>(host->height()), -1, 1);
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLLoadIdentity();
    wmGLMultMatrix(&ortho);
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLLoadIdentity();

    wick::WKGLProgram* program = texture->getShaderProgram();
    if (!program) {
        program = wick::WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture);
    }
    program->use();
    program->setUniformsForBuiltins();
    wick::wkGLBlendFunc(blend.src, blend.dst);
    wick::wkGLBindTexture2D(texture->getName());
    wick::wkGLEnableVertexAttribs(wick::kWKVertexAttribFlag_Position | wick::kWKVertexAttribFlag_TexCoords);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float vertices[] = {0, 0, fw, 0, 0, fh, fw, fh};
    const float texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexAttribPointer(wick::kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(wick::kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<uint8_t> rgba = host->readPixels(0, 0, w, h);
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out.push_back(static_cast<uint32_t>(rgba[i]) << 24 | static_cast<uint32_t>(rgba[i + 1]) << 16 |
                      static_cast<uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3]);
    }
    return out;
}

// Channels within one step of each other (GL may round expansions of 5- and
// 6-bit channels either way).
inline bool nearColour(uint32_t a, uint32_t b, int tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > tolerance || cb - ca > tolerance) {
            return false;
        }
    }
    return true;
}

inline std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%08X", v);
    return buf;
}

inline GLint textureParameter(unsigned int name, GLenum parameter) {
    wick::wkGLBindTexture2D(name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

}  // namespace texturetest
