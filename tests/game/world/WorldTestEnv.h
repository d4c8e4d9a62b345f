#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/AEGameManager.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

// One frame of a fixture sheet: a solid rectangle of one colour (0xRRGGBBAA).
struct SheetFrame {
    std::string name;
    int width;
    int height;
    uint32_t colour;
};

// A fresh director on the headless GL host (256 x 256 points, manual clock)
// over a private resource root and data folder, with a running scene the
// test adds its nodes to. Sheets are written by the test itself, so every
// frame size is known: the world pieces are measured from them.
class WorldTestEnv : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        m_root = m_dir.path() + "res/";
        wick::HostPaths::makeDirectories(m_root);
        wick::HostPaths::makeDirectories(m_dir.path() + "data/");
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        setenv("WICK_DATA_DIR", (m_dir.path() + "data/").c_str(), 1);
        setenv("WICK_CACHE_DIR", (m_dir.path() + "cache/").c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        scene = wick::WKScene::create();
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override {
        DirectorTestEnv::TearDown();
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();
        wick::WKUserDefault::purgeSharedUserDefault();
        wick::WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }

    // Writes "<base>.png" and "<base>.plist" (frames left to right, two
    // transparent texels apart) and loads the frames into the shared cache,
    // sampled nearest so that scaled pieces keep their colour to the edge.
    void loadSheet(const std::string& base, const std::vector<SheetFrame>& frames) {
        int width = 2, height = 2;
        for (const SheetFrame& f : frames) {
            width += f.width + 2;
            height = std::max(height, f.height + 4);
        }
        std::vector<uint32_t> texels(static_cast<size_t>(width) * height, 0u);
        std::string entries;
        int x = 2;
        for (const SheetFrame& f : frames) {
            for (int row = 2; row < 2 + f.height; ++row) {
                for (int col = x; col < x + f.width; ++col) {
                    texels[static_cast<size_t>(row) * width + col] = f.colour;
                }
            }
            entries += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + ",2},{" +
                       std::to_string(f.width) + "," + std::to_string(f.height) +
                       "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                       "<key>sourceSize</key><string>{" +
                       std::to_string(f.width) + "," + std::to_string(f.height) + "}</string></dict>";
            x += f.width + 2;
        }
        putImageTexels(base + ".png", width, height, texels);
        putFile(base + ".plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
                    base + ".png</string></dict><key>frames</key><dict>" + entries + "</dict></dict></plist>\n");
        wick::WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((base + ".plist").c_str());
        wick::WKTexture2D* texture = wick::WKTextureCache::sharedTextureCache()->addImage((base + ".png").c_str());
        ASSERT_NE(texture, nullptr) << base;
        texture->setAliasTexParameters();
    }

    // A w x h image of one colour under the resource root.
    void putImage(const std::string& name, int w, int h, uint32_t colour) {
        putImageTexels(name, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
    }

    void putImageTexels(const std::string& name, int w, int h, const std::vector<uint32_t>& texels) {
        const wktest::Bytes png = wktest::encodePNG(wktest::rgbaBytes(texels), w, h);
        wktest::writeFile(m_root + name, png);
    }

    void putFile(const std::string& name, const std::string& contents) {
        FILE* f = std::fopen((m_root + name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }

    // A batch node of the sheet's texture, added to the running scene.
    wick::WKSpriteBatchNode* addBatch(const std::string& png) {
        wick::WKSpriteBatchNode* batch = wick::WKSpriteBatchNode::createWithFile(png.c_str(), 75);
        EXPECT_NE(batch, nullptr) << png;
        if (batch) {
            scene->addChild(batch);
        }
        return batch;
    }

    static wick::WKSpriteFrame* frameNamed(const char* name) {
        return wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }

    // Whether the sprite shows the named frame of the cache.
    static bool shows(wick::WKSprite* sprite, const char* name) {
        wick::WKSpriteFrame* frame = frameNamed(name);
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }

    // Pixel (x, y) of the last frame drawn, as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const { return host->readPixel(x, y); }

    TempDir m_dir;
    std::string m_root;
    wick::WKScene* scene = nullptr;
};
