#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

// A running scene on the 256 x 256 headless host, drawn through the
// platform view with the application's depth format (24-bit depth, 8-bit
// stencil) at one design point per pixel, holding one touch group. Images
// are written as PNG files under a private resource root. Frames run on the
// manual clock; touches go in through the view's handlers, as the window
// delivers them. The platform view takes its events (and switches text
// input) on hostEvents, which a test fills and pumps.
class GuiTestEnv : public DirectorTestEnv {
protected:
    static constexpr int kSize = 256;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        ASSERT_FALSE(m_dir.path().empty());
        m_root = m_dir.path() + "res/";
        wick::HostPaths::makeDirectories(m_root);
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
        purgeCaches();

        m_view = wick::EAGLView::create(host, &hostEvents, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
        ASSERT_NE(m_view, nullptr);
        glView = wick::WKEGLView::sharedOpenGLView();
        director->setOpenGLView(glView);
        glView->setDesignResolutionSize(kSize, kSize, wick::kResolutionExactFit);

        scene = wick::WKScene::create();
        group = wick::ui::TouchGroup::create();
        scene->addChild(group);
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override {
        // The view outlives the test: a touch left down would swallow the
        // next test's first touch of the same id.
        if (glView) {
            EXPECT_EQ(glView->getLiveTouchCount(), 0) << "every touch of a test must end";
        }
        DirectorTestEnv::TearDown();
        purgeCaches();
        m_view.reset();
        wick::WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        if (host) {
            host->makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
        }
    }

    static void purgeCaches() {
        wick::WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        wick::WKTextureCache::purgeSharedTextureCache();
    }

    // An RGBA PNG under the resource root, texels 0xRRGGBBAA, rows top first.
    std::string putPNG(const std::string& name, int w, int h, const std::vector<uint32_t>& texels) {
        wktest::writeFile(m_root + name, wktest::encodePNG(wktest::rgbaBytes(texels), w, h));
        return name;
    }

    // The same, loaded into the texture cache and sampled nearest, so that
    // scaled texels stay whole blocks of one colour.
    wick::WKTexture2D* pngTexture(const std::string& name, int w, int h, const std::vector<uint32_t>& texels) {
        putPNG(name, w, h, texels);
        wick::WKTexture2D* texture = wick::WKTextureCache::sharedTextureCache()->addImage(name.c_str());
        EXPECT_NE(texture, nullptr);
        if (texture) {
            texture->setAliasTexParameters();
        }
        return texture;
    }

    // A touch phase ('b'egan, 'm'oved, 'e'nded, 'c'ancelled) at a design
    // point (y up), as the window reports it (surface pixels, y down).
    void touch(char phase, float x, float y, int id = 1) {
        const float sx = x;
        const float sy = static_cast<float>(kSize) - y;
        switch (phase) {
            case 'b': glView->handleTouchesBegin(1, &id, &sx, &sy); break;
            case 'm': glView->handleTouchesMove(1, &id, &sx, &sy); break;
            case 'e': glView->handleTouchesEnd(1, &id, &sx, &sy); break;
            default: glView->handleTouchesCancel(1, &id, &sx, &sy); break;
        }
    }

    // Pixel (x, y), origin bottom left, of the last frame presented.
    uint32_t pixel(int x, int y) const { return wktest::pixelOf(host->lastFrame(), kSize, x, y); }

    // The smallest rectangle (pixels, origin bottom left) holding every
    // pixel of the last frame that differs from `background`; empty (zero
    // size) when there is none.
    wick::WKRect inkBox(uint32_t background = 0x000000FFu) const {
        int left = kSize, bottom = kSize, right = -1, top = -1;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
            }
        }
        if (right < 0) {
            return wick::WKRect();
        }
        return wick::WKRect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right - left + 1),
                            static_cast<float>(top - bottom + 1));
    }

    // Pending events of the platform view, delivered by pumpHostEvents.
    void pumpHostEvents() { hostEvents.pumpEvents(m_view.get()); }

    wick::HostEventQueue hostEvents;
    wick::WKEGLView* glView = nullptr;
    wick::WKScene* scene = nullptr;
    wick::ui::TouchGroup* group = nullptr;
    std::string m_root;

private:
    TempDir m_dir;
    std::unique_ptr<wick::EAGLView> m_view;
};

// Solid test colours as 0xRRGGBBAA.
namespace guitest {

const uint32_t kBlack = 0x000000FFu;
const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kWhite = 0xFFFFFFFFu;

// w x h texels of one colour.
inline std::vector<uint32_t> solid(int w, int h, uint32_t colour) {
    return std::vector<uint32_t>(static_cast<size_t>(w * h), colour);
}

}  // namespace guitest
