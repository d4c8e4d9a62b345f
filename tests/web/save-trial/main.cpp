// save-trial: saves a number one higher every frame and says so only once
// flush() answered true, for a test that reloads the page and kills the
// browser at random moments (tests/web/saves.test.js).
//
//   save-trial [--reload-after N] [--no-flush]
//
// Each frame sets the key "kJ" (J the number modulo kKeys) to the next
// number, flushes, and prints "ack NUMBER" when flush() answered true. At
// its start it prints "start k0=V k1=V ...", what the store loaded, and goes
// on from the highest. --reload-after N loads the page again, without that
// option, right after the first flush that acknowledged N or more returned
// (in the same call, before the browser gets its thread back). --no-flush
// sets the numbers without flushing and prints "set N" after each: the
// store saves them a frame later, or when the page is hidden or closed.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const int kKeys = 8;
long s_reloadAfter = -1;
bool s_noFlush = false;

class Saver : public WKNode {
public:
    static Saver* create() {
        Saver* saver = new Saver();
        saver->autorelease();
        return saver;
    }
    void start() {
        WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
        std::string line = "start";
        for (int key = 0; key < kKeys; ++key) {
            const std::string name = "k" + std::to_string(key);
            const int value = defaults->getIntegerForKey(name.c_str(), 0);
            line += " " + name + "=" + std::to_string(value);
            if (value > m_number) {
                m_number = value;
            }
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        scheduleUpdate();
    }
    void update(float) override {
        ++m_number;
        WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
        defaults->setIntegerForKey(("k" + std::to_string(m_number % kKeys)).c_str(), m_number);
        if (s_noFlush) {
            std::printf("set %d\n", m_number);
            std::fflush(stdout);
            return;
        }
        if (!defaults->flush()) {
            return;
        }
        std::printf("ack %d\n", m_number);
        std::fflush(stdout);
        if (s_reloadAfter >= 0 && m_number >= s_reloadAfter) {
            s_reloadAfter = -1;
            emscripten_run_script("location.replace(location.href.replace(/&option=reload-after=[0-9]+/, ''))");
        }
    }

private:
    int m_number = 0;
};

class TrialApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(64, 64, kResolutionShowAll);
        WKScene* scene = WKScene::create();
        Saver* saver = Saver::create();
        scene->addChild(saver);
        director->runWithScene(scene);
        saver->start();
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("save-trial");
    launcher.addOption("--reload-after", "N", "reload the page right after acknowledging N", [](const char* value) {
        s_reloadAfter = std::strtol(value, nullptr, 10);
        return true;
    });
    launcher.addOption("--no-flush", nullptr, "set the numbers without flushing", [](const char*) {
        s_noFlush = true;
        return true;
    });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    TrialApp app;
    return launcher.run(app);
}
