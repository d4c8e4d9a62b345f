// first-program: a program of one's own on the engine. A scene with a
// label, a sprite that turns, an armature playing a movement and a panel
// read from a GUI file, started through the launcher, headless or in a
// window. Its files are in Resources/ beside the executable.
//
//   first-program [--headless | --window] [--frames N] [--size WxH] [--screenshot FILE]

#include <cstdio>

#include "engine/platform/linux/wick_linux.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/reader/gui/GUIReader.h"

using namespace wick;
using namespace wick::extension;

namespace {

// Says where each touch (a click of the left button in a window) begins,
// in the scene's design points (y up), and takes none: the widgets under it
// still get it. At any screen density a click at one place in the window
// lands on the same design point.
class TouchReporter : public WKLayer {
public:
    static TouchReporter* create() {
        TouchReporter* layer = new TouchReporter();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        setTouchMode(kWKTouchesOneByOne);
        setTouchPriority(-1000);
        setTouchEnabled(true);
        return true;
    }
    bool touchBegan(WKTouch* touch, WKEvent*) override {
        const WKPoint at = touch->getLocation();
        std::printf("first-program: touch at %.1f %.1f\n", at.x, at.y);
        std::fflush(stdout);
        return false;
    }
};

// The application object: the launcher calls it once the view exists.
class FirstApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        // The scene is laid out on 320 x 240 points, scaled to fit any
        // surface with its proportions kept.
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);

        // Each of these is null when its file cannot be loaded; the engine
        // has then logged which file and why.
        WKSprite* box = WKSprite::createWithFile("art/box.png");
        WKArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo("art/arm.ExportJson");
        WKArmature* arm = WKArmature::create("arm");
        ui::Widget* panel = GUIReader::getInstance()->widgetFromJsonFile("ui/panel.json");
        if (!box || !arm || !panel) {
            return false;
        }

        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));

        WKLabelTTF* title = WKLabelTTF::create("Hello, Tumblewick", "sans-serif", 20);
        title->setPosition(WKPoint(160, 210));
        scene->addChild(title);

        box->setPosition(WKPoint(80, 120));
        box->runAction(WKRepeatForever::create(WKRotateBy::create(2, 360)));
        scene->addChild(box);

        arm->setPosition(WKPoint(240, 120));
        arm->getAnimation()->play("spin");
        scene->addChild(arm);

        panel->setPosition(WKPoint(100, 20));
        ui::TouchGroup* gui = ui::TouchGroup::create();
        gui->addWidget(panel);
        scene->addChild(gui);

        // A clipping layout shows its 120 x 120 red square only inside its
        // own 40 x 40 box. Upright on screen, it clips by the scissor: the
        // view needs no stencil buffer for it.
        ui::Layout* window = ui::Layout::create();
        window->setSize(WKSize(40, 40));
        window->setPosition(WKPoint(20, 20));
        window->setClippingEnabled(true);
        WKLayerColor* red = WKLayerColor::createWithColorSize(wkc4(255, 0, 0, 255), 120, 120);
        red->setPosition(WKPoint(-40, -40));
        window->addNode(red);
        gui->addWidget(window);

        if (TouchReporter* reporter = TouchReporter::create()) {
            scene->addChild(reporter);
        }

        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("first-program");
    launcher.options().title = "First program";
    // The view gets the launcher's buffers: neither depth nor stencil. A
    // program that draws with depth, or turns a clipping layout on screen,
    // asks: launcher.options().depthFormat = GL_DEPTH24_STENCIL8_OES.
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    FirstApp app;
    // 1, with a line, when the launch above returns false.
    return launcher.run(app);
}
