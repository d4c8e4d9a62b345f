// Armature exports: XML, JSON or binary, picked by the first byte of the
// file as a game's file name would ('<' XML, '{' '[' or white space JSON,
// anything else binary). The export is loaded into the armature data
// manager and its first armature is built as the render component builds
// it, put into the running scene playing its first movement for a few
// frames, then removed and the file unloaded. Before that the second (or
// the first, when it is the only one) is built and let go before it draws,
// never entered (a preview, a failed set-up): the frame's pool frees it.
// The seeds' sprite sheet is under sheets/ of the resource root, and a
// particle effect exports may name as "comp/fire.plist".
#include <string>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/editor/Armature/utils/WKRelativeData.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzScene.h"
#include "fuzz/FuzzTarget.h"
#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/ComponentEntries.h"

using namespace wick;
using namespace wick::extension;

void wkfuzz::Target::setUp() {
    wkfuzz::Scene::start();
    wkfuzz::Env& env = wkfuzz::Env::get();
    HostPaths::makeDirectories(env.root() + "sheets");
    editorfixtures::ArmatureSample::sheet().writeFiles(env.root() + "sheets/hero");
    editorfixtures::ComponentResources::writeFiles(env.root());
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    wkfuzz::Scene* scene = wkfuzz::Scene::get();
    if (!scene) {
        return;
    }
    const char* extension = ".csb";
    if (size > 0) {
        const uint8_t first = data[0];
        if (first == '<') {
            extension = ".xml";
        } else if (first == '{' || first == '[' || first == ' ' || first == '\n' || first == '\t' || first == '\r') {
            extension = ".ExportJson";
        }
    }
    const std::string name = env.put(std::string("armature") + extension, data, size);
    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    manager->addArmatureFileInfo(name.c_str());
    const WKRelativeData* relative = manager->getRelativeData(name.c_str());
    if (relative && !relative->armatures.empty()) {
        // Let go unentered: the frame's pool frees it before it draws.
        const size_t idle = relative->armatures.size() > 1 ? 1 : 0;
        WKArmature::create(relative->armatures[idle].c_str());
        scene->frame();
    }
    if (relative) {
        int built = 0;
        for (size_t i = 0; i < relative->armatures.size() && built < 1; ++i) {
            WKArmature* armature = WKArmature::create(relative->armatures[i].c_str());
            if (!armature) {
                continue;
            }
            ++built;
            if (armature->getAnimation()) {
                armature->getAnimation()->playWithIndex(0);
            }
            scene->scene()->addChild(armature);
            for (int f = 0; f < 3; ++f) {
                scene->frame();
            }
            armature->removeFromParentWithCleanup(true);
        }
    }
    manager->removeArmatureFileInfo(name.c_str());
    WKArmatureDataManager::purgeArmatureDataManager();
    env.drain();
}
