// shapes-and-pixels: shapes, a screenshot, a texture from pixels and render
// textures, each checked by the program itself on the frames it shows, one
// line each ("ok: ..." or "FAILED: ..."), and status 1 if any failed:
//
//   shapes-and-pixels --headless --frames 40
//
//  - a WKDrawNode holding a filled circle, a rectangle outline and a
//    3-pixel segment draws them in one draw call, each where it should be;
//  - WKDirector::saveScreenshot writes the frame shown, pixel for pixel;
//  - a texture made from a 4 x 4 buffer shows those pixels;
//  - red at alpha 128 drawn into a transparent render texture reads back
//    at alpha 128, and half-transparent drawing shown through a render
//    texture looks as drawn straight (each channel within 1);
//  - a render texture begun and never ended is ended by the director (its
//    one line in the log), and the next frames reach the screen.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const int kWide = 320;
const int kHigh = 240;
WKLauncher* s_launcher = nullptr;
int s_failures = 0;

void report(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    s_failures += ok ? 0 : 1;
}

// The last frame shown, each pixel as 0xRRGGBBAA (x from the left, y from
// the bottom).
uint32_t shown(int x, int y) { return s_launcher->lastFramePixel(x, y); }

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 8; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) {
            return false;
        }
    }
    return true;
}

// A sprite of one straight-alpha colour (0xRRGGBBAA), side pixels a side,
// its bottom left at (x, y).
WKSprite* square(uint32_t rgba, float x, float y, float side) {
    const unsigned char pixel[4] = {static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                                    static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba)};
    WKSprite* sprite = WKSprite::createWithTexture(WKTexture2D::createWithPixels(pixel, 1, 1));
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(x, y));
    sprite->setScale(side);
    return sprite;
}

// The 4 x 4 buffer: rows from the top, each pixel its own colour.
const unsigned char* fourByFour() {
    static unsigned char rgba[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        rgba[i * 4 + 0] = static_cast<unsigned char>(i * 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(255 - i * 16);
        rgba[i * 4 + 2] = static_cast<unsigned char>(i % 4 * 80);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

class Checks : public WKLayer {
public:
    WK_CREATE_FUNC(Checks);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        addChild(WKLayerColor::createWithColor(wkc4(20, 20, 40, 255)));
        m_pShapes = WKDrawNode::create();
        const wkColor4F yellow = {1, 1, 0, 1};
        const wkColor4F none = {0, 0, 0, 0};
        m_pShapes->drawCircle(WKPoint(60, 180), 30, yellow, 0, none);
        m_pShapes->drawRect(WKPoint(120, 150), WKPoint(200, 210), none, 2, yellow);
        m_pShapes->drawSegment(WKPoint(220, 180.5f), WKPoint(300, 180.5f), 3, yellow);
        addChild(m_pShapes);

        WKTexture2D* pixels = WKTexture2D::createWithPixels(fourByFour(), 4, 4);
        if (!pixels) {
            return false;
        }
        pixels->setAliasTexParameters();
        WKSprite* board = WKSprite::createWithTexture(pixels);
        board->setAnchorPoint(WKPointZero);
        board->setPosition(WKPoint(20, 20));
        board->setScale(10);  // each pixel 10 x 10, over 20..60
        addChild(board);

        // Half-transparent drawing, to be shown through a render texture.
        m_pGlass = WKNode::create();
        m_pGlass->addChild(square(0xFF000080u, 100, 20, 100));
        m_pGlass->addChild(square(0x00FF0060u, 150, 60, 100));
        addChild(m_pGlass);
        scheduleUpdate();
        return true;
    }

    void update(float) override {
        ++m_nFrames;
        // Each check reads the frame shown before it draws anything.
        if (m_nFrames == 10) {
            m_vStraight = s_launcher->lastFrame();
            checkShapesAndPixels();
            showGlassThroughATexture();
        } else if (m_nFrames == 12) {
            checkGlassThroughTheTexture();
            // Every pixel of this frame is opaque, as a PNG reader gives it.
            checkScreenshot();
            checkAlphaKept();
            // Begun, and never ended.
            m_pStuck = WKRenderTexture::create(64, 64);
            m_pStuck->retain();
            m_pStuck->begin();
        } else if (m_nFrames == 16) {
            report(!m_pStuck->isBegun() && WKRenderTexture::current() == nullptr,
                   "a render texture left begun was ended when the frame was shown");
            report(shown(60, 180) == 0xFFFF00FFu && shown(25, 25) == 0xC03F00FFu,
                   "the frames after it are on the screen");
            m_pStuck->release();
        }
    }

private:
    void checkShapesAndPixels() {
        const uint32_t yellow = 0xFFFF00FFu;
        const uint32_t back = 0x141428FFu;
        report(shown(60, 180) == yellow && shown(85, 180) == yellow && shown(93, 180) == back,
               "the filled circle within 30 pixels of (60, 180)");
        report(shown(120, 180) == yellow && shown(199, 180) == yellow && shown(160, 210) == yellow &&
                   shown(160, 180) == back && shown(116, 180) == back,
               "the rectangle's outline along (120, 150)-(200, 210), nothing inside");
        report(shown(260, 179) == yellow && shown(260, 180) == yellow && shown(260, 181) == yellow &&
                   shown(260, 177) == back && shown(260, 183) == back,
               "the 3-pixel segment: rows 179 to 181");
        const unsigned char* rgba = fourByFour();
        bool same = true;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const unsigned char* p = rgba + (row * 4 + column) * 4;
                const uint32_t want = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | 0xFF;
                same = same && shown(20 + column * 10 + 5, 60 - row * 10 - 5) == want;
            }
        }
        report(same, "the texture from a 4 x 4 buffer shows its 16 pixels, the first row on top");
        wkGLFlushPendingDraws();
        const unsigned int before = g_uNumberOfDraws;
        m_pShapes->visit();
        report(g_uNumberOfDraws == before + 1, "the circle, the outline and the segment: one draw call");
    }

    void checkScreenshot() {
        const std::string path = WKDirector::sharedDirector()->saveScreenshot("shot.png");
        WKImage* saved = new WKImage();
        bool same = !path.empty() && saved->initWithImageFile(path.c_str(), WKImage::kFmtPng) &&
                    saved->getWidth() == s_launcher->lastFrameWidth() &&
                    saved->getHeight() == s_launcher->lastFrameHeight();
        const std::vector<uint8_t>& frame = s_launcher->lastFrame();
        const size_t row = static_cast<size_t>(kWide) * 4;
        for (int y = 0; same && y < kHigh; ++y) {
            // The file's first row is the top; the frame's the bottom.
            same = std::equal(saved->getData() + y * row, saved->getData() + (y + 1) * row,
                              frame.begin() + static_cast<long>((kHigh - 1 - y) * row));
        }
        saved->release();
        report(same, "saveScreenshot wrote the frame shown, pixel for pixel: " + path);
    }

    void showGlassThroughATexture() {
        m_pGlass->retain();
        m_pGlass->removeFromParentWithCleanup(false);
        WKRenderTexture* glass = WKRenderTexture::create(kWide, kHigh);
        glass->beginWithClear(0, 0, 0, 0);
        m_pGlass->visit();
        glass->end();
        glass->setPosition(WKPoint(kWide / 2.0f, kHigh / 2.0f));
        addChild(glass);
        m_pGlass->release();
    }

    void checkGlassThroughTheTexture() {
        const std::vector<uint8_t>& through = s_launcher->lastFrame();
        int differing = 0;
        for (size_t i = 0; i + 3 < through.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                const int d = static_cast<int>(through[i + c]) - static_cast<int>(m_vStraight[i + c]);
                differing += (d > 1 || d < -1) ? 1 : 0;
            }
        }
        report(!through.empty() && differing == 0 && !near(shown(180, 80), 0x141428FFu, 1),
               "half-transparent drawing through a render texture looks as drawn straight (" +
                   std::to_string(differing) + " channels off by more than 1)");
    }

    void checkAlphaKept() {
        WKRenderTexture* texture = WKRenderTexture::create(8, 8);
        texture->beginWithClear(0, 0, 0, 0);
        square(0xFF000080u, 0, 0, 8)->visit();
        texture->end();
        WKImage* image = texture->newImage();
        const int alpha = image ? image->getData()[3] : -1;
        if (image) {
            image->release();
        }
        report(alpha >= 127 && alpha <= 129,
               "red at alpha 128 drawn into a transparent texture reads back at alpha " + std::to_string(alpha));
    }

    int m_nFrames = 0;
    WKDrawNode* m_pShapes = nullptr;
    WKNode* m_pGlass = nullptr;
    WKRenderTexture* m_pStuck = nullptr;
    std::vector<uint8_t> m_vStraight;
};

class ShapesApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWide, kHigh, kResolutionExactFit);
        // One point a pixel, exactly.
        director->setProjection(kWKDirectorProjection2D);
        director->setAnimationInterval(1.0 / 60);
        Checks* checks = Checks::create();
        if (!checks) {
            return false;
        }
        WKScene* scene = WKScene::create();
        scene->addChild(checks);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("shapes-and-pixels");
    launcher.options().width = kWide;
    launcher.options().height = kHigh;
    launcher.options().keepLastFrame = true;
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    s_launcher = &launcher;
    ShapesApp app;
    const int status = launcher.run(app);
    return status != 0 ? status : (s_failures > 0 ? 1 : 0);
}
