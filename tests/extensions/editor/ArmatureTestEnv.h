#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

// A fresh director on the headless GL host (256 x 256, one point per pixel,
// manual clock) running an empty scene, over a private resource root, with
// a fresh armature data manager and fresh sprite-frame and texture caches.
// Armatures added to the scene are updated once per frame().
class ArmatureTestEnv : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        m_root = m_dir.path() + "res/";
        wick::HostPaths::makeDirectories(m_root);
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        setenv("WICK_DATA_DIR", (m_dir.path() + "data/").c_str(), 1);
        setenv("WICK_CACHE_DIR", (m_dir.path() + "cache/").c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        purgeData();
        scene = wick::WKScene::create();
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override {
        purgeData();
        DirectorTestEnv::TearDown();
        wick::WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }

    static void purgeData() {
        wick::extension::WKArmatureDataManager::purgeArmatureDataManager();
        wick::WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        wick::WKTextureCache::purgeSharedTextureCache();
    }

    static wick::extension::WKArmatureDataManager* manager() {
        return wick::extension::WKArmatureDataManager::sharedArmatureDataManager();
    }

    // Writes "<stem>.png" and "<stem>.plist" under the resource root and
    // loads the frames into the shared cache, sampled nearest so that skins
    // keep their colour to the edge.
    void loadSheet(const std::string& stem, const editorfixtures::SpriteSheetWriter& sheet) {
        const std::string path = m_root + stem;
        wick::HostPaths::makeDirectories(path.substr(0, path.rfind('/') + 1));
        sheet.writeFiles(path);
        wick::WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((stem + ".plist").c_str());
        nearest(stem + ".png");
    }

    // Nearest sampling for a loaded sheet.
    static void nearest(const std::string& png) {
        wick::WKTexture2D* texture = wick::WKTextureCache::sharedTextureCache()->addImage(png.c_str());
        ASSERT_NE(texture, nullptr) << png;
        texture->setAliasTexParameters();
    }

    // Draw calls made by one frame.
    unsigned int drawsOfOneFrame(double dt = 1.0 / 60) {
        wick::g_uNumberOfDraws = 0;
        frame(dt);
        return wick::g_uNumberOfDraws;
    }

    // Pixel (x, y) of the last frame, origin bottom left, as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const { return host->readPixel(x, y); }
    std::vector<uint8_t> pixels() const { return host->readPixels(0, 0, host->width(), host->height()); }

    TempDir m_dir;
    std::string m_root;
    wick::WKScene* scene = nullptr;
};
