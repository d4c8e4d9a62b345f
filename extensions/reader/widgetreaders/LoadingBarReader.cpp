#include "extensions/reader/widgetreaders/LoadingBarReader.h"

#include "engine/base/WKLog.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/LoadingBar.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

ui::LoadingBar* asLoadingBar(ui::Widget* widget) {
    ui::LoadingBar* bar = dynamic_cast<ui::LoadingBar*>(widget);
    if (widget && !bar) {
        WKLog("LoadingBarReader: widget %s is no loading bar; only its common properties are read",
              widget->getName());
    }
    return bar;
}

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
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    ui::LoadingBar* bar = asLoadingBar(widget);
    if (bar) {
        const rapidjson::Value& textureData = json()->getSubDictionary(options, "textureData");
        const int resourceType = json()->getIntValue(textureData, "resourceType");
        const char* path = json()->getStringValue(textureData, "path");
        if (resourceType == 0) {
            const std::string fullPath = getFileResourcePath(path);
            if (!fullPath.empty()) {
                bar->loadTexture(fullPath.c_str(), 0);
            }
        } else if (resourceType == 1 && path) {
            bar->loadTexture(path, 1);
        }
        const bool scale9 = json()->getBoolValue(options, "scale9Enable");
        bar->setScale9Enabled(scale9);
        if (scale9) {
            bar->setCapInsets(WKRect(json()->getFloatValue(options, "capInsetsX"),
                                     json()->getFloatValue(options, "capInsetsY"),
                                     json()->getFloatValue(options, "capInsetsWidth", 1.0f),
                                     json()->getFloatValue(options, "capInsetsHeight", 1.0f)));
            bar->setSize(WKSize(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
        }
        bar->setDirection(json()->getIntValue(options, "direction"));
        bar->setPercent(json()->getIntValue(options, "percent", 100));
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    WidgetReader::setPropsFromBinary(widget, loader, options);
    ui::LoadingBar* bar = asLoadingBar(widget);
    if (!bar || !loader || !options) {
        return;
    }
    beginSetBasicProperties(widget);
    WKRect capInsets(0, 0, 0, 0);
    int percent = 0;
    const int count = options->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = options->GetChild(loader, i);
        if (!child || setBasicPropertyFromBinary(widget, loader, child)) {
            continue;
        }
        const std::string key = child->GetName(loader);
        const char* value = child->GetValue(loader);
        if (key == "scale9Enable") {
            bar->setScale9Enabled(valueToBool(value));
        } else if (key == "textureData") {
            // A record is path, property-list file, type; a shorter one
            // loads nothing.
            const CsbNode* typeNode = child->GetChild(loader, 2);
            if (typeNode) {
                const int resourceType = valueToInt(typeNode->GetValue(loader));
                const std::string path = getResourcePath(loader, child, resourceType);
                if (!path.empty()) {
                    bar->loadTexture(path.c_str(), resourceType);
                }
            }
        } else if (key == "capInsetsX") {
            capInsets.origin.x = valueToFloat(value);
        } else if (key == "capInsetsY") {
            capInsets.origin.y = valueToFloat(value);
        } else if (key == "capInsetsWidth") {
            capInsets.size.width = valueToFloat(value);
        } else if (key == "capInsetsHeight") {
            capInsets.size.height = valueToFloat(value);
        } else if (key == "direction") {
            bar->setDirection(valueToInt(value));
        } else if (key == "percent") {
            percent = valueToInt(value);
        }
    }
    endSetBasicProperties(widget);
    bar->setPercent(percent);
    if (bar->isScale9Enabled()) {
        bar->setCapInsets(capInsets);
    }
}

}  // namespace extension
}  // namespace wick
