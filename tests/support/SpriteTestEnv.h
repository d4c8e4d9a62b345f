#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/TextureTestEnv.h"
#include "engine/platform/WKGL.h"
#include "engine/sprites/WKAnimationCache.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/wickmath/wickmath.h"

// Sprites drawn into the shared headless framebuffer at one unit per pixel
// (origin bottom left), over a private resource root and fresh texture,
// sprite-frame and animation caches.
class SpriteGLTest : public FilesTestEnv {
protected:
    static constexpr uint32_t kClear = 0x000000FFu;

    void SetUp() override {
        FilesTestEnv::SetUp();
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        purgeCaches();
        wktest::pushPixelOrtho(host);
        clear();
    }

    void TearDown() override {
        if (host) {
            wick::WKPoolManager::sharedPoolManager()->pop();
            purgeCaches();
            wktest::popOrtho();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        FilesTestEnv::TearDown();
    }

    static void purgeCaches() {
        wick::WKAnimationCache::purgeSharedAnimationCache();
        wick::WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        wick::WKTextureCache::purgeSharedTextureCache();
    }

    void clear() { wktest::bindAndClear(host, kClear); }

    // An RGBA PNG under the resource root; texels as 0xRRGGBBAA, rows top first.
    std::string putPNG(const std::string& name, int w, int h, const std::vector<uint32_t>& texels) {
        const wktest::Bytes png = wktest::encodePNG(wktest::rgbaBytes(texels), w, h);
        put(m_root + name, std::string(png.begin(), png.end()));
        return name;
    }

    // A PNG texture from the cache, sampled nearest so that scaled texels
    // stay whole blocks of one colour.
    wick::WKTexture2D* pngTexture(const std::string& name, int w, int h, const std::vector<uint32_t>& texels) {
        putPNG(name, w, h, texels);
        wick::WKTexture2D* texture = wick::WKTextureCache::sharedTextureCache()->addImage(name.c_str());
        EXPECT_NE(texture, nullptr);
        if (texture) {
            texture->setAliasTexParameters();
        }
        return texture;
    }

    uint32_t pixel(int x, int y) const { return host->readPixel(x, y); }

    wick::HeadlessGLHost* host = nullptr;
};

// Distinct opaque texel colours, and a 4 x 3 image of them (rows top first).
namespace spritetest {

inline std::vector<uint32_t> palette() {
    return {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0x00FFFFFFu,
            0x800000FFu, 0x008000FFu, 0x000080FFu, 0x808000FFu, 0x800080FFu, 0x008080FFu};
}

}  // namespace spritetest
