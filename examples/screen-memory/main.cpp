// screen-memory: a game's screens one after another, each with pictures of
// its own that go with it, and what the process keeps resident once they
// are gone. Run headless:
//
//   screen-memory --headless --size 320x240 --frames 40
//
// Every 4 frames the scene is replaced by the next. Screens 1 to 6 each
// make 40 pictures of 1 MB (a menu's backgrounds and panels), with a few
// small objects made between them that live to the end (what a game keeps
// across screens: cached frames, saved values); screen 7 makes none. The
// program prints its resident size (from /proc on Linux) before the first
// screen and two frames after the last replacement:
//
//   screen-memory: resident at the start: N kB
//   screen-memory: resident after the last screen: M kB
//
// The pictures of the screens before are gone by then; what they held
// should be gone from the resident size too, but for some megabytes of
// GL's own (14 MB of software GL here, against 90 MB when kept).

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const int kScreens = 7;
const int kFramesAScreen = 4;
const int kPictures = 40;
// Sides of 384 to 512 texels; the buffer they are filled from is larger,
// as a screenshot's or a decoded file's often is.
const int kPictureSide = 512;
const int kBufferSide = 640;

// The resident size in kB, or -1 where /proc does not say.
long residentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// What lives from screen to screen.
WKArray* s_kept = nullptr;

WKScene* makeScreen(int screen) {
    WKScene* scene = WKScene::create();
    if (screen == kScreens) {
        return scene;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(kBufferSide) * kBufferSide * 4);
    for (int i = 0; i < kPictures; ++i) {
        const int side = kPictureSide - 32 * ((screen + i) % 5);
        std::memset(pixels.data(), (screen * 37 + i) & 0xFF, pixels.size());
        WKTexture2D* texture = WKTexture2D::createWithPixels(pixels.data(), side, side);
        if (!texture) {
            continue;
        }
        WKSprite* sprite = WKSprite::createWithTexture(texture);
        sprite->setScale(0.05f);
        sprite->setPosition(WKPoint(8.0f + 7.0f * i, 120.0f));
        scene->addChild(sprite);
        s_kept->addObject(WKNode::create());
    }
    return scene;
}

// Changes the screens, from the director's scheduler: it outlives them.
class ScreenChanger : public WKObject {
public:
    void update(float /*dt*/) override {
        ++m_frame;
        if (m_frame % kFramesAScreen == 0 && m_screen < kScreens) {
            ++m_screen;
            WKDirector::sharedDirector()->replaceScene(makeScreen(m_screen));
            if (m_screen == kScreens) {
                m_reportAt = m_frame + 2;
            }
        }
        if (m_frame == m_reportAt) {
            std::printf("screen-memory: resident after the last screen: %ld kB\n", residentKB());
            std::fflush(stdout);
        }
    }

private:
    int m_frame = 0;
    int m_screen = 1;
    int m_reportAt = -1;
};

class ScreenMemoryApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        director->setAnimationInterval(1.0 / 60);
        s_kept = WKArray::create();
        s_kept->retain();
        std::printf("screen-memory: resident at the start: %ld kB\n", residentKB());
        std::fflush(stdout);
        director->getScheduler()->scheduleUpdateForTarget(&m_changer, 0, false);
        director->runWithScene(makeScreen(1));
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

private:
    ScreenChanger m_changer;
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("screen-memory");
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    ScreenMemoryApp app;
    const int status = launcher.run(app);
    WK_SAFE_RELEASE(s_kept);
    return status;
}
