// GUI files in JSON form (either generation, picked by the file's version
// as the reader does): the widget tree a game reads from gui/ui.json, shown
// in a running scene, its editor animations played, then cloned.
#include "extensions/reader/gui/GUIReader.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGui.h"
#include "fuzz/FuzzTarget.h"

void wkfuzz::Target::setUp() {
    wkfuzz::Scene::start();
    wkfuzz::putGuiImages(wkfuzz::Env::get());
    wkfuzz::showSampleGui(wkfuzz::Env::get());
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!wkfuzz::Scene::get()) {
        return;
    }
    const std::string name = env.put("gui/ui.json", data, size);
    wick::ui::Widget* root = wick::extension::GUIReader::getInstance()->widgetFromJsonFile(name.c_str());
    wkfuzz::showWidgetTree(root, name.c_str());
    env.drain();
}
