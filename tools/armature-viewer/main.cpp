// armature-viewer: loads an armature export (XML, JSON or binary), builds
// an armature from it, plays a movement and shows it for a number of
// frames, headless or in a window, and can save the last frame as a PNG.
//
//   armature-viewer EXPORT [--armature NAME] [--movement NAME]
//                   [--sheet PLIST] [--frames N] [--size WxH]
//                   [--headless | --window] [--screenshot out.png] [--verify]
//
// EXPORT is read from its own folder, which becomes the resource root, so
// the sprite sheets the export names load beside it; --sheet loads another
// sheet from that folder (XML exports name none). The armature defaults to
// the first one the export defines and the movement to its first. The
// armature's first pose is centred on the surface, on a grey background. Headless frames run on the virtual clock, one frame of 1/60 s
// each. --verify makes the exit status 1 unless the last frame shows
// something besides the background.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/base/wkTypes.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/HostEvents.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"

using namespace wick;
using namespace wick::extension;

namespace {

const wkColor4B kBackground = {64, 64, 64, 255};

struct Options {
    std::string exportPath;
    std::string armature;
    std::string movement;
    std::string sheet;
    unsigned int frames = 60;
    bool headless = false;
    bool window = false;
    int width = 320;
    int height = 240;
    std::string screenshot;
    bool verify = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: armature-viewer EXPORT [--armature NAME] [--movement NAME] [--sheet PLIST]\n"
                 "                       [--frames N] [--size WxH] [--headless | --window]\n"
                 "                       [--screenshot out.png] [--verify]\n");
}

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--armature" && hasValue) {
            o->armature = argv[++i];
        } else if (a == "--movement" && hasValue) {
            o->movement = argv[++i];
        } else if (a == "--sheet" && hasValue) {
            o->sheet = argv[++i];
        } else if (a == "--frames" && hasValue) {
            const long n = std::strtol(argv[++i], nullptr, 10);
            if (n <= 0 || n > 1000000) return false;
            o->frames = static_cast<unsigned int>(n);
        } else if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o->width, &o->height) != 2 || o->width <= 0 || o->height <= 0 ||
                o->width > 8192 || o->height > 8192) {
                return false;
            }
        } else if (a == "--headless") {
            o->headless = true;
        } else if (a == "--window") {
            o->window = true;
        } else if (a == "--screenshot" && hasValue) {
            o->screenshot = argv[++i];
        } else if (a == "--verify") {
            o->verify = true;
        } else if (!a.empty() && a[0] != '-' && o->exportPath.empty()) {
            o->exportPath = a;
        } else {
            return false;
        }
    }
    return !o->exportPath.empty() && !(o->headless && o->window);
}

// Loads the export, builds the armature at the centre of a grey scene and
// plays the movement. Failures are reported on stderr and leave `failed`.
class ViewerApp : public WKApplication {
public:
    ViewerApp(const Options& options, const std::string& fileName) : m_options(options), m_fileName(fileName) {}

    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        const WKSize frame = view->getFrameSize();
        view->setDesignResolutionSize(frame.width, frame.height, kResolutionExactFit);
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60);

        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(kBackground));
        director->runWithScene(scene);

        WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureFileInfo(m_fileName.c_str());
        if (!m_options.sheet.empty()) {
            WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(m_options.sheet.c_str());
        }
        std::string name = m_options.armature;
        if (name.empty()) {
            const std::vector<std::string>& defined = manager->getRelativeData(m_fileName.c_str())->armatures;
            if (defined.empty()) {
                std::fprintf(stderr, "armature-viewer: %s defines no armature\n", m_options.exportPath.c_str());
                failed = true;
                return true;
            }
            name = defined.front();
        }
        WKArmature* armature = WKArmature::create(name.c_str());
        if (!armature) {
            std::fprintf(stderr, "armature-viewer: no armature \"%s\"\n", name.c_str());
            failed = true;
            return true;
        }
        // The first pose's box in the middle of the surface.
        const WKRect box = armature->boundingBox();
        armature->setPosition(WKPoint(frame.width / 2 - (box.origin.x + box.size.width / 2),
                                      frame.height / 2 - (box.origin.y + box.size.height / 2)));
        scene->addChild(armature);

        WKArmatureAnimation* player = armature->getAnimation();
        WKAnimationData* animations = player->getAnimationData();
        std::string movement = m_options.movement;
        if (movement.empty() && animations && !animations->movementNames.empty()) {
            movement = animations->movementNames.front();
        }
        if (!movement.empty()) {
            if (!animations || !animations->getMovement(movement.c_str())) {
                std::fprintf(stderr, "armature-viewer: \"%s\" has no movement \"%s\"\n", name.c_str(),
                             movement.c_str());
                failed = true;
                return true;
            }
            player->play(movement.c_str(), -1, -1, -1, 10000);
        }
        std::printf("armature-viewer: armature \"%s\", %u bones, movement \"%s\"\n", name.c_str(),
                    armature->getBoneDic()->count(), movement.c_str());
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    bool failed = false;

private:
    const Options& m_options;
    std::string m_fileName;
};

// Pixels of an RGBA frame that differ from the background.
size_t drawnPixels(const std::vector<uint8_t>& frame) {
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        if (frame[i] != kBackground.r || frame[i + 1] != kBackground.g || frame[i + 2] != kBackground.b) {
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        usage();
        return 2;
    }
    // The export's folder is the resource root: the names inside it resolve
    // there.
    const size_t slash = o.exportPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : o.exportPath.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? o.exportPath : o.exportPath.substr(slash + 1);
    setenv("WICK_RESOURCE_ROOT", folder.c_str(), 1);

    const bool hasDisplay = std::getenv("DISPLAY") && std::getenv("DISPLAY")[0];
    const bool headless = o.headless || (!o.window && !hasDisplay);
    if (!headless && !hasDisplay) {
        std::fprintf(stderr, "armature-viewer: --window needs an X display\n");
        return 1;
    }
    std::unique_ptr<HeadlessGLHost> headlessHost;
    std::unique_ptr<SDLGLHost> windowHost;
    HostEventQueue queue;
    GLHost* host = nullptr;
    HostEventSource* events = nullptr;
    if (headless) {
        headlessHost = HeadlessGLHost::create(o.width, o.height);
        host = headlessHost.get();
        events = &queue;
    } else {
        windowHost = SDLGLHost::create("armature-viewer", o.width, o.height);
        if (windowHost) windowHost->setKeepsFrames(true);
        host = windowHost.get();
        events = windowHost.get();
    }
    if (!host) {
        std::fprintf(stderr, "armature-viewer: no GL host\n");
        return 1;
    }
    std::unique_ptr<EAGLView> view = EAGLView::create(host, events, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
    if (!view) {
        std::fprintf(stderr, "armature-viewer: no GL view\n");
        return 1;
    }
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(host, events, headless);

    ViewerApp app(o, fileName);
    driver->setFrameLimit(o.frames);
    app.run();

    int status = app.failed ? 1 : 0;
    const std::vector<uint8_t>& frame = headless ? headlessHost->lastFrame() : windowHost->lastFrame();
    const size_t drawn = drawnPixels(frame);
    std::printf("armature-viewer: %u frames, %zu pixels drawn over the background\n",
                WKDirector::sharedDirector()->getTotalFrames(), drawn);
    if (!o.screenshot.empty()) {
        const bool saved = headless ? headlessHost->saveLastFrame(o.screenshot) : windowHost->saveLastFrame(o.screenshot);
        if (saved) {
            std::printf("armature-viewer: saved %s\n", o.screenshot.c_str());
        } else {
            std::fprintf(stderr, "armature-viewer: cannot save %s\n", o.screenshot.c_str());
            status = 1;
        }
    }
    if (o.verify && (frame.empty() || drawn == 0)) {
        std::fprintf(stderr, "armature-viewer: the last frame shows only the background\n");
        status = 1;
    }

    // The armature and its data go in the host's context, before the view.
    WKPoolManager::sharedPoolManager()->pop();
    WKDirector* director = WKDirector::sharedDirector();
    director->end();
    director->mainLoop();
    WKArmatureDataManager::purgeArmatureDataManager();
    WKDirectorCaller::destroy();
    view.reset();
    return status;
}
