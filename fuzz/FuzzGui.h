#pragma once

#include <string>

#include "engine/base/WKArray.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/actions/ActionNode.h"
#include "extensions/reader/actions/ActionObject.h"
#include "extensions/reader/gui/GUIReader.h"
#include "fuzz/FuzzScene.h"
#include "tools/editor-fixtures/GuiSample.h"

// What the GUI targets do with a widget tree read from a file, as a game
// does: it goes into the running scene and is laid out and drawn, the
// editor animations filed for the file play for a few updates, and the
// tree is cloned and the clone drawn too. Everything is taken out of the
// scene again before the next input.
namespace wkfuzz {

// The images and sheet the seed GUI files name, under gui/ of the resource
// root (written by a target's set-up).
inline void putGuiImages(const Env& env) {
    wick::HostPaths::makeDirectories(env.root() + "gui");
    editorfixtures::GuiSample::writeImages(env.root() + "gui");
    // A bitmap font of the ten digits over the digit strip, for bitmap-font
    // labels ("gui_images/digits.fnt").
    std::string fnt = "common lineHeight=12 base=10 scaleW=80 scaleH=12 pages=1\npage id=0 file=\"digits.png\"\n";
    for (int i = 0; i < 10; ++i) {
        fnt += "char id=" + std::to_string(48 + i) + " x=" + std::to_string(i * 8) +
               " y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n";
    }
    Env::write(env.root() + "gui/gui_images/digits.fnt", reinterpret_cast<const uint8_t*>(fnt.data()), fnt.size());
}

// Calls visit on every track of every animation filed under the file's key.
template <typename Visit>
void forEachActionNode(wick::WKArray* objects, Visit visit) {
    for (unsigned int i = 0; objects && i < objects->count(); ++i) {
        auto* object = dynamic_cast<wick::extension::ActionObject*>(objects->objectAtIndex(i));
        wick::WKArray* nodes = object ? object->getActionNodeList() : nullptr;
        for (unsigned int j = 0; nodes && j < nodes->count(); ++j) {
            if (auto* node = dynamic_cast<wick::extension::ActionNode*>(nodes->objectAtIndex(j))) {
                visit(object, node);
            }
        }
    }
}

// Plays every track of every animation filed under the file's key: one
// update on the timeline half way, then the tracks run over a few frames.
inline void playActions(Scene* scene, const char* fileName) {
    wick::WKArray* objects = wick::extension::ActionManager::getInstance()->getActionObjects(fileName);
    forEachActionNode(objects, [](wick::extension::ActionObject* object, wick::extension::ActionNode* node) {
        node->updateActionToTimeLine(object->getTotalTime() / 2);
        node->playAction();
    });
    for (int f = 0; f < 3; ++f) {
        scene->frame();
    }
    forEachActionNode(objects, [](wick::extension::ActionObject*, wick::extension::ActionNode* node) {
        node->stopAction();
    });
}

inline void showWidgetTree(wick::ui::Widget* root, const char* fileName);

// Shows the sample GUI file (every widget kind) once in a target's set-up:
// the GL driver compiles its shaders for what is drawn the first time it is
// drawn, at a cost (about a second of CPU without its disk cache) that is
// the driver's and not a reader's, so it is paid before the first input.
inline void showSampleGui(const Env& env) {
    const std::string text = editorfixtures::GuiSample::jsonText();
    Env::write(env.root() + "gui/sample_gui.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    showWidgetTree(wick::extension::GUIReader::getInstance()->widgetFromJsonFile("gui/sample_gui.json"),
                   "gui/sample_gui.json");
    env.drain();
}

inline void showWidgetTree(wick::ui::Widget* root, const char* fileName) {
    Scene* scene = Scene::get();
    if (!scene) {
        return;
    }
    if (root) {
        scene->group()->addWidget(root);
        scene->frame();
        playActions(scene, fileName);
        // Through the engine's own path, as a program clones what it read:
        // the clone's text budget is the engine's to keep.
        wick::ui::Widget* copy = root->clone();
        if (copy) {
            scene->group()->addWidget(copy);
            scene->frame();
        }
        scene->group()->clear();
        scene->frame();
    }
}

}  // namespace wkfuzz
