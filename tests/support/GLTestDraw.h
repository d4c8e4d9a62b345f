#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/platform/WKGL.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/GLTestHost.h"
#include "engine/wickmath/wickmath.h"

// Drawing into a host's framebuffer at one unit per pixel, origin bottom
// left, and reading what landed there as 0xRRGGBBAA pixels.
namespace wktest {

const uint32_t kOpaqueBlack = 0x000000FFu;

// Clears the bound framebuffer to a colour given as 0xRRGGBBAA.
inline void clearTo(uint32_t rgba) {
    glClearColor((rgba >> 24) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
                 (rgba & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Binds the host's framebuffer over its whole size and clears it.
inline void bindAndClear(const wick::GLHost* host, uint32_t rgba = kOpaqueBlack) {
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glViewport(0, 0, host->width(), host->height());
    clearTo(rgba);
}

// Replaces the projection with a w x h orthographic one (origin bottom left)
// and the model-view with the identity, leaving model-view mode current.
// Returns the projection.
inline wmMat4 loadOrtho(float w, float h, float zNear, float zFar) {
    wmMat4 ortho;
    wmMat4OrthographicProjection(&ortho, 0, w, 0, h, zNear, zFar);
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLLoadIdentity();
    wmGLMultMatrix(&ortho);
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLLoadIdentity();
    return ortho;
}

// The same over pushed matrices, for popOrtho to give back.
inline wmMat4 pushOrtho(float w, float h, float zNear, float zFar) {
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPushMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPushMatrix();
    return loadOrtho(w, h, zNear, zFar);
}

// One unit per pixel of the host.
inline wmMat4 pushPixelOrtho(const wick::GLHost* host, float zNear = -1024, float zFar = 1024) {
    return pushOrtho(static_cast<float>(host->width()), static_cast<float>(host->height()), zNear, zFar);
}

inline void popOrtho() {
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPopMatrix();
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPopMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
}

// One RGBA pixel of bytes as 0xRRGGBBAA.
inline uint32_t packPixel(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Pixel (x, y) of an RGBA frame `width` pixels wide, rows as GL reads them.
inline uint32_t pixelOf(const std::vector<uint8_t>& frame, int width, int x, int y) {
    return packPixel(frame.data() + (static_cast<size_t>(y) * width + x) * 4);
}

// The bound framebuffer's w x h pixels from (x, y): element j * w + i is
// pixel (x + i, y + j).
inline std::vector<uint32_t> readPixels(const wick::GLHost* host, int x, int y, int w, int h) {
    const std::vector<uint8_t> rgba = host->readPixels(x, y, w, h);
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out.push_back(packPixel(&rgba[i]));
    }
    return out;
}

// Every channel within `tolerance` steps (GL may round expansions of 5- and
// 6-bit channels, and blends, either way).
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

// Red, green and blue within `tolerance` steps; alpha ignored.
inline void expectNearRGB(uint32_t got, uint32_t want, int tolerance) {
    EXPECT_TRUE(nearColour(got | 0xFFu, want | 0xFFu, tolerance))
        << "pixel 0x" << hex(got) << " want 0x" << hex(want) << " (RGB within " << tolerance << ")";
}

// A pixel and the colour it must have.
struct PixelProbe {
    int x, y;
    uint32_t colour;
};

inline void expectPixels(const wick::GLHost* host, std::initializer_list<PixelProbe> probes) {
    for (const PixelProbe& p : probes) {
        const uint32_t got = host->readPixel(p.x, p.y);
        EXPECT_EQ(got, p.colour) << "at " << p.x << "," << p.y << ": 0x" << hex(got);
    }
}

// A 1 x 1 texture of a colour given as 0xRRGGBBAA, premultiplied as an
// image file with alpha is once loaded, sampled nearest; autoreleased.
inline wick::WKTexture2D* texel(uint32_t rgba) {
    const uint8_t a = rgba & 0xFF;
    const uint8_t bytes[4] = {static_cast<uint8_t>(((rgba >> 24) * a + 127) / 255),
                              static_cast<uint8_t>((((rgba >> 16) & 0xFF) * a + 127) / 255),
                              static_cast<uint8_t>((((rgba >> 8) & 0xFF) * a + 127) / 255), a};
    wick::WKTexture2D* texture = new wick::WKTexture2D();
    EXPECT_TRUE(texture->initWithData(bytes, wick::kWKTexture2DPixelFormat_RGBA8888, 1, 1, wick::WKSize(1, 1)));
    texture->setPremultipliedAlpha(true);
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

}  // namespace wktest

// The shared host's framebuffer bound and cleared, one unit per pixel with
// the origin bottom left (pushed on the matrix stacks and popped again), and
// no GL error left at the end.
class GL2DTestEnv : public ::testing::Test {
protected:
    explicit GL2DTestEnv(uint32_t clearColour = wktest::kOpaqueBlack, float zNear = -1024, float zFar = 1024)
        : m_clearColour(clearColour), m_zNear(zNear), m_zFar(zFar) {}

    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        wktest::bindAndClear(host, m_clearColour);
        wktest::pushPixelOrtho(host, m_zNear, m_zFar);
    }
    void TearDown() override {
        if (host) {
            wktest::popOrtho();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    void expectPixels(std::initializer_list<wktest::PixelProbe> probes) const { wktest::expectPixels(host, probes); }

    wick::HeadlessGLHost* host = nullptr;

private:
    uint32_t m_clearColour;
    float m_zNear, m_zFar;
};
