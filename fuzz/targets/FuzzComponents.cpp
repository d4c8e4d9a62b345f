// Component entries of editor scene files: the render, audio, attribute and
// controller components read their entry (JSON object, or the entry's
// children in a binary scene) and are attached to a node of a running
// scene for a few frames, which builds, plays and drops what they name.
// The first byte: bits 0-1 the component (render, audio, attribute,
// controller), bit 2 the form (0 JSON entry, 1 binary scene whose root's
// first child's first child is the entry). A render component's entry is
// read a second time first, into a component on a node that is never
// entered and is let go before the next frame draws (what it built, an
// armature say, goes with the frame's pool). The resources the seeds name
// (and the GUI sample file) are written under the resource root.
#include <rapidjson/document.h>

#include "engine/nodes/WKNode.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/reader/components/ComponentSerializeData.h"
#include "extensions/reader/components/WKComAttribute.h"
#include "extensions/reader/components/WKComAudio.h"
#include "extensions/reader/components/WKComController.h"
#include "extensions/reader/components/WKComRender.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGui.h"
#include "fuzz/FuzzScene.h"
#include "fuzz/FuzzTarget.h"
#include "tools/editor-fixtures/ComponentEntries.h"

using namespace wick;
using namespace wick::extension;

namespace {

WKComponent* makeComponent(int kind) {
    switch (kind) {
        case 0: return WKComRender::create();
        case 1: return WKComAudio::create();
        case 2: return WKComAttribute::create();
        default: return WKComController::create();
    }
}

}  // namespace

void wkfuzz::Target::setUp() {
    wkfuzz::Scene::start();
    wkfuzz::Env& env = wkfuzz::Env::get();
    editorfixtures::ComponentResources::writeFiles(env.root());
    wkfuzz::putGuiImages(env);
    // Also writes gui/sample_gui.json, which the seeds' render components name.
    wkfuzz::showSampleGui(env);
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    wkfuzz::Scene* scene = wkfuzz::Scene::get();
    if (!scene) {
        return;
    }
    wkfuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    const int kind = choice & 3;
    const bool binary = (choice & 4) != 0;
    // The entry's texts point into these; they outlive the component's read.
    std::vector<char> bytes(in.data(), in.data() + in.size());
    rapidjson::Document document;
    CsbLoader loader;
    ComponentSerializeData entry;
    if (!binary) {
        if (parseJsonText(document, bytes.data(), bytes.size())) {
            entry.jsonEntry = &document;
        }
    } else if (loader.ReadBinaryBuffer(bytes.data(), bytes.size())) {
        const CsbNode* root = loader.GetRootCsbNode();
        const CsbNode* list = root ? root->GetChild(&loader, 0) : nullptr;
        const CsbNode* node = list ? list->GetChild(&loader, 0) : nullptr;
        if (node) {
            entry.binaryEntry = node->GetChildArray(&loader);
            entry.binaryLoader = &loader;
            entry.binaryChildCount = node->GetChildNum();
        }
    }
    if (kind == 0) {
        WKComponent* idle = makeComponent(kind);
        if (idle && idle->serialize(&entry)) {
            WKNode::create()->addComponent(idle);
        }
        scene->frame();
    }
    WKComponent* component = makeComponent(kind);
    // A controller reads nothing of its entry; it is attached all the same.
    const bool read = component && component->serialize(&entry);
    if (component && (read || kind == 3)) {
        WKNode* owner = WKNode::create();
        owner->addComponent(component);
        scene->scene()->addChild(owner);
        for (int f = 0; f < 3; ++f) {
            scene->frame();
        }
        owner->removeFromParentWithCleanup(true);
        scene->frame();
    }
    env.drain();
}
