/*
 * Prepares tests that run the engine over the resource folder, and gives them a second way to read
 * its pictures without the engine. The fixture empties the shared caches before and after each
 * test, so that one test's loads do not serve the next. Its path() builds full names that suit the
 * libpng reader as well, so the two decoders can be compared on the same file.
 */
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/WKFileUtils.h"
#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/sprites/WKAnimationCache.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureCache.h"
#include "tests/support/DirectorTestEnv.h"

// A fresh director on the headless GL host over the generated resource
// folder (WICK_RESOURCE_ROOT), with empty frame, texture and font caches.
class AssetTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        const char* root = std::getenv("WICK_RESOURCE_ROOT");
        ASSERT_TRUE(root && *root) << "WICK_RESOURCE_ROOT names no folder";
        m_root = root;
        if (m_root.back() != '/') {
            m_root += '/';
        }
        wick::WKFileUtils::purgeFileUtils();
        // A fatal failure inside the base leaves only the base's SetUp(); this macro makes it end
        // this one too.
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        purgeCaches();
    }
    void TearDown() override {
        // The caches go first, while the base environment still stands.
        purgeCaches();
        DirectorTestEnv::TearDown();
        wick::WKFileUtils::purgeFileUtils();
    }
    static void purgeCaches() {
        wick::WKAnimationCache::purgeSharedAnimationCache();
        wick::WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        wick::WKTextureCache::purgeSharedTextureCache();
        wick::purgeFntConfigurationCache();
    }
    static wick::WKSpriteFrameCache* frames() { return wick::WKSpriteFrameCache::sharedSpriteFrameCache(); }
    static wick::WKTextureCache* textures() { return wick::WKTextureCache::sharedTextureCache(); }
    // Relies on the closing slash that SetUp() makes sure of.
    std::string path(const std::string& name) const { return m_root + name; }

    std::string m_root;
};

namespace assettest {

// A PNG decoded by libpng alone (not the engine), as straight RGBA rows top
// first; width 0 when the file cannot be read.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;
    // The pixel must lie inside the picture. With w 10, x 3 and y 2 it starts at byte (2 * 10 + 3)
    // * 4 = 92.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline Picture readPng(const std::string& path) {
    Picture out;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return out;
    }
    // Must be set before PNG_IMAGE_SIZE, which works from it: 480x320 at four bytes a pixel gives
    // 614400.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        out.rgba.clear();
        return out;
    }
    // The size is filled in last, so a failure at either step above still returns width 0.
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    return out;
}

}  // namespace assettest
