/*
 * Sets up a progress bar widget from a GUI file node, either from a JSON object or from a binary
 * node tree. The JSON form pulls keys by name in a fixed order, so texture, nine-slice mode,
 * insets and percent follow one another as written. The binary form takes keys in the order the
 * file has them, so values that depend on others are held in locals and applied once the walk is
 * over.
 */
#include "extensions/reader/widgetreaders/LoadingBarReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/LoadingBar.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

LoadingBarReader* LoadingBarReader::getInstance() {
    static LoadingBarReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new LoadingBarReader();
    }
    return s_instance;
}

WKObject* LoadingBarReader::createInstance() { return getInstance(); }

void LoadingBarReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::LoadingBar* bar = widgetAs<ui::LoadingBar>(widget, "LoadingBarReader");
    if (!bar) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Loaded before scale9 is set: switching scale9 on reloads the same
    // texture into the new renderer.
    std::string texture;
    int type = 0;
    // A false result means an empty name, and the bar then keeps the texture it has.
    if (jsonResource(json()->getSubDictionary(options, "textureData"), &texture, &type)) {
        bar->loadTexture(texture.c_str(), type);
    }
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    // Insets and the explicit size matter in nine-slice mode, so they are applied after the
    // switch; the size repeats what the common step set before it.
    if (scale9) {
        bar->setCapInsets(capInsetsFromJsonDictionary(options, 1.0f));
        bar->setSize(WKSize(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    }
    bar->setDirection(json()->getIntValue(options, "direction"));
    bar->setPercent(json()->getIntValue(options, "percent", 100));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::LoadingBar* bar = widgetAs<ui::LoadingBar>(widget, "LoadingBarReader");
    if (!bar || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    WidgetReader::setPropsFromBinary(widget, loader, options);
    // The common keys were just applied directly; this pass collects them again, starting from the
    // values now on the widget, and adds colour, opacity, anchor and flips.
    beginSetBasicProperties(widget);
    WKRect capInsets(0, 0, 0, 0);
    int percent = 0;
    // The cap inset branch has an empty body because the test itself stores the value in
    // capInsets.
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        if (key == "scale9Enable") {
            bar->setScale9Enabled(valueToBool(value));
        } else if (key == "textureData") {
            std::string texture;
            int type = 0;
            // binaryResource can return true with an empty name, for instance for an unknown
            // resource type, hence the second test.
            if (binaryResource(loader, node, &texture, &type) && !texture.empty()) {
                bar->loadTexture(texture.c_str(), type);
            }
        } else if (readCapInsetsKey(key, value, &capInsets)) {
        } else if (key == "direction") {
            bar->setDirection(valueToInt(value));
        } else if (key == "percent") {
            percent = valueToInt(value);
        }
    });
    endSetBasicProperties(widget);
    bar->setPercent(percent);
    // Tested after the walk, since "scale9Enable" may come after the inset keys in the file.
    if (bar->isScale9Enabled()) {
        bar->setCapInsets(capInsets);
    }
}

void LoadingBarReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    // The cap inset keys are missing here because the base set already has them.
    keys->insert({"scale9Enable", "textureData", "direction", "percent"});
}

}  // namespace extension
}  // namespace wick
