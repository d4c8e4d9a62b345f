// Editor animations of GUI files (the "animation" section) read on their
// own by the action manager over a small widget tree, then played in the
// running scene for a few updates. The first byte: bit 0 the form (0 the
// section as JSON text; 1 a binary editor file whose root has the section
// as its child "animation", else the root is taken as the section).
#include <cstring>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/reader/actions/ActionManager.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGui.h"
#include "fuzz/FuzzScene.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;
using namespace wick::extension;

namespace {

// A panel holding widgets of action tags 1 to 4 and 20 (the tag the seeds
// animate), one of them nested.
ui::Widget* widgetTree() {
    ui::Layout* root = ui::Layout::create();
    root->setSize(WKSize(64, 64));
    ui::Widget* parent = root;
    const int tags[] = {1, 2, 20, 3, 4};
    for (int tag : tags) {
        ui::Widget* widget = ui::Widget::create();
        widget->setActionTag(tag);
        parent->addChild(widget);
        if (tag == 20) {
            parent = widget;
        }
    }
    return root;
}

}  // namespace

void wkfuzz::Target::setUp() {
    wkfuzz::Scene::start();
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    wkfuzz::Scene* scene = wkfuzz::Scene::get();
    if (!scene) {
        return;
    }
    wkfuzz::Input in(data, size);
    const bool binary = (in.byte() & 1) != 0;
    std::vector<char> bytes(in.data(), in.data() + in.size());
    const char* const fileName = "actions.json";
    ui::Widget* root = widgetTree();
    rapidjson::Document document;
    CsbLoader loader;
    if (!binary) {
        parseJsonText(document, bytes.data(), bytes.size());
        ActionManager::getInstance()->initWithDictionary(fileName, document, root);
    } else if (loader.ReadBinaryBuffer(bytes.data(), bytes.size()) && loader.GetRootCsbNode()) {
        const CsbNode* section = loader.GetRootCsbNode();
        for (int i = 0; i < section->GetChildNum(); ++i) {
            const CsbNode* child = section->GetChild(&loader, i);
            if (child && std::strcmp(child->GetName(&loader), "animation") == 0) {
                section = child;
                break;
            }
        }
        ActionManager::getInstance()->initWithBinary(fileName, root, &loader, section);
    }
    scene->group()->addWidget(root);
    scene->frame();
    wkfuzz::playActions(scene, fileName);
    scene->group()->clear();
    // The filed tracks hold the tree; an empty section lets them go.
    ActionManager::getInstance()->initWithDictionary(fileName, JsonDictionaryHelper::nullValue(), nullptr);
    env.drain();
}
