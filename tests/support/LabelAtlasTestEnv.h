#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/base/wkTypes.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/wickmath/wickmath.h"

namespace atlastest {

// Texels as 0xRRGGBBAA, rows from the top.
typedef std::vector<uint32_t> Texels;

inline std::vector<unsigned char> rgbaBytes(const Texels& texels) { return wktest::rgbaBytes(texels); }

inline std::vector<unsigned char> encodePNG(const Texels& texels, int w, int h) {
    return wktest::encodePNG(wktest::rgbaBytes(texels), w, h);
}

// True when every byte landed (the shared writer fails the test otherwise).
inline bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    wktest::writeFile(path, bytes);
    return !::testing::Test::HasFatalFailure();
}

// A w x h image of cells x cells each filled with one texel of the list,
// cells in rows from the top-left.
inline Texels cellImage(int cellW, int cellH, int perRow, int rows, const Texels& cellColours) {
    const int w = cellW * perRow;
    Texels out(static_cast<size_t>(w) * cellH * rows, 0u);
    for (int y = 0; y < cellH * rows; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t cell = static_cast<size_t>((y / cellH) * perRow + x / cellW);
            out[static_cast<size_t>(y) * w + x] = cell < cellColours.size() ? cellColours[cell] : 0u;
        }
    }
    return out;
}

// A colour as 0xRRGGBB, for comparing.
inline uint32_t rgb(const wick::wkColor3B& c) {
    return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

using wktest::hex;

// Red, green and blue within the tolerance (alpha ignored).
inline ::testing::AssertionResult nearRGB(uint32_t got, uint32_t want, int tolerance = 2) {
    for (int shift = 8; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) {
            return ::testing::AssertionFailure() << "pixel " << hex(got) << ", want " << hex(want);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace atlastest

// Nodes drawn into the shared headless framebuffer at one unit per pixel
// (origin bottom left) over an opaque clear colour. The director that the
// label code consults is ended afterwards, with the caches it purges.
class AtlasGLTest : public ::testing::Test {
protected:
    static constexpr uint32_t kBackground = 0x0000FFFFu;

    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        wmGLMatrixMode(WM_GL_PROJECTION);
        wmGLPushMatrix();
        wmGLLoadIdentity();
        wmMat4 ortho;
        wmMat4OrthographicProjection(&ortho, 0, static_cast<float>(host->width()), 0,
                                     static_cast<float>(host->height()), -1024, 1024);
        wmGLMultMatrix(&ortho);
        wmGLMatrixMode(WM_GL_MODELVIEW);
        wmGLPushMatrix();
        wmGLLoadIdentity();
        clear();
    }

    void TearDown() override {
        if (!host) {
            return;
        }
        wick::WKPoolManager::sharedPoolManager()->pop();
        wmGLPopMatrix();
        wmGLMatrixMode(WM_GL_PROJECTION);
        wmGLPopMatrix();
        wmGLMatrixMode(WM_GL_MODELVIEW);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        wick::WKDirector* director = wick::WKDirector::sharedDirector();
        director->end();
        director->mainLoop();
    }

    void clear() {
        glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
        glViewport(0, 0, host->width(), host->height());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // An autoreleased texture of the texels, sampled nearest. Decoded from a
    // PNG (premultiplied, as every image with alpha is), or uploaded from
    // straight RGBA.
    wick::WKTexture2D* texture(int w, int h, const atlastest::Texels& texels, bool premultiplied = true) {
        wick::WKImage* image = new wick::WKImage();
        bool decoded;
        if (premultiplied) {
            const std::vector<unsigned char> png = atlastest::encodePNG(texels, w, h);
            decoded = image->initWithImageData(png.data(), static_cast<int>(png.size()));
        } else {
            const std::vector<unsigned char> rgba = atlastest::rgbaBytes(texels);
            decoded = image->initWithRawData(rgba.data(), static_cast<int>(rgba.size()), w, h, 8);
        }
        EXPECT_TRUE(decoded);
        wick::WKTexture2D* tex = new wick::WKTexture2D();
        EXPECT_TRUE(tex->initWithImage(image));
        image->release();
        EXPECT_EQ(tex->hasPremultipliedAlpha(), premultiplied);
        tex->setAliasTexParameters();
        tex->autorelease();
        return tex;
    }

    uint32_t pixel(int x, int y) const { return host->readPixel(x, y); }

    wick::HeadlessGLHost* host = nullptr;
};
