// guards: the misuses the engine refuses and says, each made once, to show
// that every one prints its line in every build, Release too (where the
// engine's internal assertions are compiled out). Run headless on a
// 320 x 240 surface:
//
//   guards --headless --size 320x240 --frames 12
//
// it makes, in order:
//   - full screen asked before the window exists;
//   - the frame's size set before the window exists (the launch options
//     choose it: --size);
//   - a content scale factor set after the design resolution;
//   - a label added to a sprite batch node;
//   - a 640 x 480 pixel-perfect design on the 320 x 240 frame;
//   - a render texture begun and never ended;
//   - a pixel-perfect design too large for any texture (said once, though
//     every frame after it draws);
//   - a node scheduled for fixed steps with no fixedUpdate of its own (said
//     once, though it takes a step every frame).
// It prints what each call answered and "guards: done" at the end; the
// engine's lines ("Wick: ...") say the rest.

#include <cstdio>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

class GuardsLayer : public WKLayer {
public:
    WK_CREATE_FUNC(GuardsLayer);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        m_pTexture = WKRenderTexture::create(32, 32);
        if (!m_pTexture) {
            return false;
        }
        m_pTexture->retain();
        scheduleUpdate();
        return true;
    }
    ~GuardsLayer() override { WK_SAFE_RELEASE(m_pTexture); }

    void update(float /*dt*/) override {
        ++m_frame;
        if (m_frame == 2) {
            // Begun and never ended: the director ends it at the present.
            m_pTexture->begin();
            std::printf("guards: a render texture begun and not ended\n");
        } else if (m_frame == 4) {
            WKEGLView::sharedOpenGLView()->setDesignResolutionSize(20000, 16000, kResolutionPixelPerfect);
            std::printf("guards: a 20000 x 16000 pixel-perfect design\n");
        }
        std::fflush(stdout);
    }

private:
    WKRenderTexture* m_pTexture = nullptr;
    int m_frame = 0;
};

class GuardsApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(640, 480, kResolutionPixelPerfect);
        std::printf("guards: setContentScaleFactor after the design resolution: %s\n",
                    view->setContentScaleFactor(2.0f) ? "taken" : "refused");
        director->setAnimationInterval(1.0 / 60);

        WKScene* scene = WKScene::create();
        const unsigned char white[4 * 4 * 4] = {255, 255, 255, 255};
        WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(WKTexture2D::createWithPixels(white, 4, 4));
        WKLabelTTF* label = WKLabelTTF::create("not in a batch", "sans-serif", 12);
        if (!batch || !label) {
            return false;
        }
        batch->addChild(label);
        std::printf("guards: a label added to a batch node: %s\n", label->getParent() ? "taken" : "refused");
        scene->addChild(batch);
        GuardsLayer* layer = GuardsLayer::create();
        if (!layer) {
            return false;
        }
        scene->addChild(layer);
        // A plain node has no fixedUpdate: its steps do nothing.
        WKNode* still = WKNode::create();
        scene->addChild(still);
        still->scheduleFixedUpdate();
        std::printf("guards: a node without a fixedUpdate scheduled for fixed steps\n");
        director->runWithScene(scene);
        std::fflush(stdout);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("guards");
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    // Before the launcher runs there is no window to put full screen.
    std::printf("guards: setFullscreen before the window: %s\n",
                WKEGLView::sharedOpenGLView()->setFullscreen(true) ? "taken" : "refused");
    // Nor one to size: the size is --size's, and the call is named.
    WKEGLView::sharedOpenGLView()->setFrameSize(640, 480);
    GuardsApp app;
    const int status = launcher.run(app);
    std::printf("guards: done\n");
    return status;
}
