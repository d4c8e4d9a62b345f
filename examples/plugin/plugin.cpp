// plugin: the engine linked into a shared object of one's own (a plugin, a
// language module), which a host program loads and calls. The engine's
// static libraries are position-independent, so they go into it whole.
//
// wick_plugin_run runs a scene headless through the launcher: a box moved
// by an action and a per-frame update that counts its calls.

#include <dlfcn.h>

#include <string>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

// Counts the updates it receives and keeps the box's last x.
class CountingLayer : public WKLayer {
public:
    static CountingLayer* create() {
        CountingLayer* layer = new CountingLayer();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    void update(float delta) override {
        (void)delta;
        ++updates;
    }

    int updates = 0;
};

class PluginApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionShowAll);

        WKScene* scene = WKScene::create();
        layer = CountingLayer::create();
        layer->scheduleUpdate();
        scene->addChild(layer);
        box = WKLayerColor::createWithColorSize(wkc4(200, 80, 40, 255), 20, 20);
        box->setPosition(WKPoint(0, 110));
        box->runAction(WKMoveBy::create(10, WKPoint(300, 0)));
        layer->addChild(box);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    CountingLayer* layer = nullptr;
    WKLayerColor* box = nullptr;
};

// The plugin's own file name without its ending ("libwick-plugin" for
// libwick-plugin.so): the launcher names the saved data's folder after it,
// so each plugin built from this one keeps its own.
std::string ownFileName() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&ownFileName), &info) || !info.dli_fname) {
        return "wick-plugin";
    }
    std::string name = info.dli_fname;
    name = name.substr(name.rfind('/') + 1);
    const size_t ending = name.find(".so");
    return name.substr(0, ending);
}

}  // namespace

// Runs the launcher with the arguments given (e.g. --headless --frames 30);
// *updates and *boxX receive what the scene saw. Returns the launcher's
// exit status.
extern "C" __attribute__((visibility("default"))) int wick_plugin_run(int argc, char** argv, int* updates,
                                                                      float* boxX) {
    WKLauncher launcher(ownFileName());
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    PluginApp app;
    const int status = launcher.run(app);
    *updates = app.layer ? app.layer->updates : 0;
    *boxX = app.box ? app.box->getPositionX() : 0.0f;
    return status;
}
