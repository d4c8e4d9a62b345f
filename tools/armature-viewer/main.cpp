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

#include <cstdio>
#include <cstdlib>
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

        if (!m_options.guiPath.empty()) {
            showGui(scene);
            return true;
        }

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
    // The GUI file's tree in a touch group over the background; its
    // animations stay filed with the action manager, unplayed.
    void showGui(WKScene* scene) {
        GUIReader* reader = GUIReader::getInstance();
        const bool binary = WKFileUtils::nameEndsWith(m_fileName, ".csb");
        ui::Widget* root =
            binary ? reader->widgetFromBinaryFile(m_fileName.c_str()) : reader->widgetFromJsonFile(m_fileName.c_str());
        if (!root) {
            std::fprintf(stderr, "armature-viewer: %s gives no widget tree\n", m_options.guiPath.c_str());
            failed = true;
            return;
        }
        ui::TouchGroup* group = ui::TouchGroup::create();
        group->addWidget(root);
        scene->addChild(group);
        std::printf("armature-viewer: GUI file \"%s\", root \"%s\" %gx%g with %u children\n", m_fileName.c_str(),
                    root->getName(), root->getSize().width, root->getSize().height, root->getChildrenCount());
    }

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
        return 2;
    }
    if (o.exportPath.empty() == o.guiPath.empty()) {
        std::fprintf(stderr, "armature-viewer: give one of --export and --gui\n%s", launcher.usage().c_str());
        return 2;
    }
    launcher.options().keepLastFrame = o.verify;

    // The file's folder is the resource root: the names inside it resolve
    // there.
    const std::string& path = o.guiPath.empty() ? o.exportPath : o.guiPath;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    setenv("WICK_RESOURCE_ROOT", folder.c_str(), 1);
    if (!launcher.open()) {
        return 1;
    }

    ViewerApp app(o, fileName);
    int status = launcher.run(app);
    if (app.failed) {
        status = 1;
    }
    const std::vector<uint8_t>& frame = launcher.lastFrame();
    const size_t drawn = drawnPixels(frame);
    std::printf("armature-viewer: %u frames, %zu pixels drawn over the background\n", launcher.framesRun(), drawn);
    if (status == 0 && !launcher.options().screenshot.empty()) {
        std::printf("armature-viewer: saved %s\n", launcher.options().screenshot.c_str());
    }
    if (o.verify && (frame.empty() || drawn == 0)) {
        std::fprintf(stderr, "armature-viewer: the last frame shows only the background\n");
        status = 1;
    }

    // The records and their sheets go while the caches are still there.
    WKArmatureDataManager::purgeArmatureDataManager();
    launcher.close();
    return status;
}
