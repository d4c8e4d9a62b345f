// armature-viewer: loads an armature export (XML, JSON or binary), builds
// an armature from it, plays a movement and shows it, started through the
// launcher, headless or in a window (see WKLauncher for the shared options).
// With --gui it shows a GUI file instead (JSON or binary), its widget tree in
// a touch group from the bottom left corner.
//
//   armature-viewer --export FILE [--armature NAME] [--movement NAME]
//                   [--sheet PLIST] [--verify] [--headless | --window]
//                   [--frames N] [--size WxH] [--screenshot FILE]
//   armature-viewer --gui FILE [--verify] [--headless | --window] ...
//
// The export is read from its own folder, which becomes the resource root,
// so the sprite sheets it names load beside it; --sheet loads another sheet
// from that folder (XML exports name none). The armature defaults to the
// first one the export defines and the movement to its first. The first
// pose is centred on the surface, on a grey background. --verify makes the
// exit status 1 unless the last frame shows something besides it.
//
// A file that cannot be read (missing, unreadable, not an armature export or
// not a GUI file) is reported as "cannot read FILE: reason" on standard
// error, and so is any other failure to show what was asked (an armature or
// movement the export lacks) in its own words: the status is then 1, no
// frame is drawn and no screenshot is written, so a failure never leaves a
// picture that looks like a result.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/linux/wick_linux.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"

using namespace wick;
using namespace wick::extension;

namespace {

const wkColor4B kBackground = {64, 64, 64, 255};

struct Options {
    std::string exportPath;
    std::string guiPath;
    std::string armature;
    std::string movement;
    std::string sheet;
    bool verify = false;
};

// Why the file at path cannot be read, or empty when its bytes can be: the
// system's words for a missing file, a denied one or a folder. What the
// bytes hold is the readers' business, checked once the engine runs.
std::string unreadableReason(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    char byte;
    const ssize_t got = ::read(fd, &byte, 1);
    const int readError = errno;
    ::close(fd);
    return got < 0 ? std::strerror(readError) : std::string();
}

// Loads the file into a grey scene before any frame is drawn: the export's
// armature at the centre, playing the movement, or the GUI file's widget
// tree. When that fails the reason is kept, the launch stops (the frame loop
// never starts) and the screenshot is called off.
class ViewerApp : public WKApplication {
public:
    ViewerApp(const Options& options, const std::string& fileName, WKLaunchOptions& launch)
        : m_options(options), m_fileName(fileName), m_launch(launch) {}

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
        const bool shown = m_options.guiPath.empty() ? showArmature(scene, frame) : showGui(scene);
        if (!shown) {
            m_launch.screenshot.clear();
            return false;
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    // The launch stopped before the first frame; failure() says why.
    bool failed() const { return !m_failure.empty(); }
    const std::string& failure() const { return m_failure; }

private:
    bool fail(const std::string& message) {
        m_failure = message;
        return false;
    }
    bool cannotRead(const std::string& path, const char* reason) {
        return fail("cannot read " + path + ": " + reason);
    }

    bool showArmature(WKScene* scene, const WKSize& frame) {
        WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureFileInfo(m_fileName.c_str());
        // A file of another kind, or one the reader rejects, defines nothing.
        const std::vector<std::string>& defined = manager->getRelativeData(m_fileName.c_str())->armatures;
        if (defined.empty()) {
            return cannotRead(m_options.exportPath, "not an armature export");
        }
        if (!m_options.sheet.empty()) {
            WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(m_options.sheet.c_str());
        }
        const std::string name = m_options.armature.empty() ? defined.front() : m_options.armature;
        WKArmature* armature = WKArmature::create(name.c_str());
        if (!armature) {
            return fail("armature-viewer: no armature \"" + name + "\" in " + m_options.exportPath);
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
                return fail("armature-viewer: \"" + name + "\" has no movement \"" + movement + "\"");
            }
            player->play(movement.c_str(), -1, -1, -1, 10000);
        }
        std::printf("armature-viewer: armature \"%s\", %u bones, movement \"%s\"\n", name.c_str(),
                    armature->getBoneDic()->count(), movement.c_str());
        return true;
    }

    // The GUI file's tree in a touch group over the background; its
    // animations stay filed with the action manager, unplayed.
    bool showGui(WKScene* scene) {
        GUIReader* reader = GUIReader::getInstance();
        const bool binary = WKFileUtils::nameEndsWith(m_fileName, ".csb");
        ui::Widget* root =
            binary ? reader->widgetFromBinaryFile(m_fileName.c_str()) : reader->widgetFromJsonFile(m_fileName.c_str());
        if (!root) {
            return cannotRead(m_options.guiPath, "not a GUI file");
        }
        ui::TouchGroup* group = ui::TouchGroup::create();
        group->addWidget(root);
        scene->addChild(group);
        std::printf("armature-viewer: GUI file \"%s\", root \"%s\" %gx%g with %u children\n", m_fileName.c_str(),
                    root->getName(), root->getSize().width, root->getSize().height, root->getChildrenCount());
        return true;
    }

    const Options& m_options;
    std::string m_fileName;
    WKLaunchOptions& m_launch;
    std::string m_failure;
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
    WKLauncher launcher("armature-viewer");
    launcher.options().frames = 60;
    Options o;
    const auto text = [](std::string* field) {
        return [field](const char* value) {
            *field = value;
            return !field->empty();
        };
    };
    launcher.addOption("--export", "FILE", "the armature export to show", text(&o.exportPath));
    launcher.addOption("--gui", "FILE", "a GUI file (.json, .ExportJson or .csb) to show instead", text(&o.guiPath));
    launcher.addOption("--armature", "NAME", "the armature to build", text(&o.armature));
    launcher.addOption("--movement", "NAME", "the movement to play", text(&o.movement));
    launcher.addOption("--sheet", "PLIST", "a sprite sheet to load from the export's folder", text(&o.sheet));
    launcher.addOption("--verify", nullptr, "fail unless the last frame shows something over the background",
                       [&o](const char*) { return o.verify = true; });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    if (o.exportPath.empty() == o.guiPath.empty()) {
        return launcher.refuse("give one of --export and --gui");
    }
    launcher.options().keepLastFrame = o.verify;
    // A GUI file's layouts may clip with the stencil.
    if (!o.guiPath.empty()) {
        launcher.options().depthFormat = GL_DEPTH24_STENCIL8_OES;
    }

    // A file that is not there or cannot be opened is known before any
    // window or GL context is made.
    const std::string& path = o.guiPath.empty() ? o.exportPath : o.guiPath;
    const std::string unreadable = unreadableReason(path);
    if (!unreadable.empty()) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), unreadable.c_str());
        return 1;
    }

    // The file's folder is the resource root: the names inside it resolve
    // there.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    setenv("WICK_RESOURCE_ROOT", folder.c_str(), 1);
    if (!launcher.open()) {
        return 1;
    }

    ViewerApp app(o, fileName, launcher.options());
    int status = launcher.run(app);
    if (app.failed()) {
        std::fprintf(stderr, "%s\n", app.failure().c_str());
        status = 1;
    } else {
        const std::vector<uint8_t>& frame = launcher.lastFrame();
        const size_t drawn = drawnPixels(frame);
        std::printf("armature-viewer: %u frames, %zu pixels drawn over the background\n", launcher.framesRun(),
                    drawn);
        if (status == 0 && !launcher.options().screenshot.empty()) {
            std::printf("armature-viewer: saved %s\n", launcher.options().screenshot.c_str());
        }
        if (o.verify && (frame.empty() || drawn == 0)) {
            std::fprintf(stderr, "armature-viewer: the last frame shows only the background\n");
            status = 1;
        }
    }

    // The records and their sheets go while the caches are still there.
    WKArmatureDataManager::purgeArmatureDataManager();
    launcher.close();
    return status;
}
