#include "extensions/reader/gui/WidgetPropertiesReader0300.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/widgetreaders/WidgetReaderProtocol.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

const int kCsbObject = 3;
const int kCsbArray = 4;

}  // namespace

ui::Widget* WidgetPropertiesReader0300::createWidget(const rapidjson::Value& document, const char* fileDirectory,
                                                     const char* fileName) {
    return widgetFromJsonDocument(document, fileDirectory, fileName);
}

ui::Widget* WidgetPropertiesReader0300::widgetFromJsonDictionary(const rapidjson::Value& node) {
    return widgetFromJsonNode(node, 0);
}

ui::Widget* WidgetPropertiesReader0300::widgetFromJsonNode(const rapidjson::Value& node, int depth) {
    const char* className = json()->getStringValue(node, "classname");
    if (!className) {
        return nullptr;
    }
    GUIReader* guiReader = GUIReader::getInstance();
    ui::Widget* widget = guiReader->createWidgetByClassName(className);
    if (!widget) {
        return nullptr;
    }
    // A value of another type reads as empty options.
    const rapidjson::Value& options = json()->getSubDictionary(node, "options");

    WidgetReaderProtocol* reader =
        guiReader->createReaderByClassName(GUIReader::getWidgetReaderClassName(className));
    if (reader) {
        setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    } else {
        reader = guiReader->createReaderByClassName(GUIReader::getWidgetReaderClassNameFromWidget(widget));
        if (reader) {
            setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
            applyCustomProperty(className, widget, json()->getStringValue(options, "customProperty"));
        }
    }

    const int childCount = json()->getArrayCount(node, "children");
    if (childCount > 0 && mayBuildChildrenAt(depth)) {
        for (int i = 0; i < childCount; ++i) {
            attachChild(widget, widgetFromJsonNode(json()->getDictionaryFromArray(node, "children", i), depth + 1));
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader,
                                                                        ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
    if (reader && widget) {
        reader->setPropsFromJsonDictionary(widget, options);
    }
}

void WidgetPropertiesReader0300::applyCustomProperty(const std::string& className, ui::Widget* widget,
                                                     const char* text) {
    // A custom widget without its own text has nothing for the custom step.
    if (!text) {
        return;
    }
    rapidjson::Document customOptions;
    parseJsonText(customOptions, text, std::strlen(text));
    setPropsForAllCustomWidgetFromJsonDictionary(className, widget, customOptions);
}

void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(
    const std::string& className, ui::Widget* widget, const rapidjson::Value& customOptions) {
    GUIReader* guiReader = GUIReader::getInstance();
    const std::map<std::string, WKObject*> objects = guiReader->getParseObjectMap();
    const std::map<std::string, SEL_ParseEvent> callbacks = guiReader->getParseCallBackMap();
    const auto object = objects.find(className);
    const auto callback = callbacks.find(className);
    if (object != objects.end() && callback != callbacks.end() && object->second && callback->second) {
        (object->second->*(callback->second))(className, widget, customOptions);
    }
}

ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(CsbLoader* loader, const CsbNode* root,
                                                               const char* fileName) {
    if (!loader || !root) {
        return nullptr;
    }
    m_filePath = directoryOf(WKFileUtils::sharedFileUtils()->fullPathForFilename(fileName ? fileName : ""));

    float width = 0.0f;
    float height = 0.0f;
    ui::Widget* widget = nullptr;
    const int count = root->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = root->GetChild(loader, i);
        if (!child) {
            continue;
        }
        const std::string key = child->GetName(loader);
        if (key == "textures") {
            const int textureCount = child->GetChildNum();
            for (int t = 0; t < textureCount; ++t) {
                const CsbNode* texture = child->GetChild(loader, t);
                if (texture) {
                    loadSpriteSheet(texture->GetValue(loader));
                }
            }
        } else if (key == "designWidth") {
            width = TextNumber::toFloat(child->GetValue(loader));
        } else if (key == "designHeight") {
            height = TextNumber::toFloat(child->GetValue(loader));
        } else if (key == "widgetTree") {
            recordDesignSize(fileName, width, height);
            if (child->GetType(loader) == kCsbObject) {
                widget = widgetFromBinary(loader, child);
            }
            if (widget && widget->getContentSize().equals(WKSize(0.0f, 0.0f)) &&
                dynamic_cast<ui::Layout*>(widget)) {
                widget->setSize(WKSize(width, height));
            }
        }
    }

    for (int i = 0; i < count; ++i) {
        const CsbNode* child = root->GetChild(loader, i);
        if (child && std::strcmp(child->GetName(loader), "animation") == 0) {
            ActionManager::getInstance()->initWithBinary(fileName, widget, loader, child);
            break;
        }
    }
    return widget;
}

ui::Widget* WidgetPropertiesReader0300::widgetFromBinary(CsbLoader* loader, const CsbNode* node) {
    return widgetFromBinaryNode(loader, node, 0);
}

ui::Widget* WidgetPropertiesReader0300::widgetFromBinaryNode(CsbLoader* loader, const CsbNode* node, int depth) {
    if (!loader || !node) {
        return nullptr;
    }
    GUIReader* guiReader = GUIReader::getInstance();
    std::string className;
    ui::Widget* widget = nullptr;
    const CsbNode* options = nullptr;
    const CsbNode* children = nullptr;
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = node->GetChild(loader, i);
        if (!child) {
            continue;
        }
        const char* key = child->GetName(loader);
        if (std::strcmp(key, "classname") == 0) {
            const char* value = child->GetValue(loader);
            if (value[0] != '\0') {
                className = value;
                widget = guiReader->createWidgetByClassName(value);
            }
        } else if (std::strcmp(key, "options") == 0) {
            options = child;
        } else if (std::strcmp(key, "children") == 0) {
            children = child;
        }
    }

    WidgetReaderProtocol* reader = className.empty()
                                       ? nullptr
                                       : guiReader->createReaderByClassName(
                                             GUIReader::getWidgetReaderClassName(className));
    if (reader) {
        if (widget && options) {
            setPropsForAllWidgetFromBinary(reader, widget, loader, options);
        }
    } else {
        reader = guiReader->createReaderByClassName(GUIReader::getWidgetReaderClassNameFromWidget(widget));
        if (reader && widget && options) {
            setPropsForAllWidgetFromBinary(reader, widget, loader, options);
            const int optionCount = options->GetChildNum();
            for (int i = 0; i < optionCount; ++i) {
                const CsbNode* option = options->GetChild(loader, i);
                if (option && std::strcmp(option->GetName(loader), "customProperty") == 0) {
                    applyCustomProperty(className, widget, option->GetValue(loader));
                    break;
                }
            }
        }
    }

    if (widget && children && children->GetType(loader) == kCsbArray) {
        const int childCount = children->GetChildNum();
        if (childCount > 0 && mayBuildChildrenAt(depth)) {
            for (int i = 0; i < childCount; ++i) {
                const CsbNode* child = children->GetChild(loader, i);
                if (child && child->GetType(loader) == kCsbObject) {
                    attachChild(widget, widgetFromBinaryNode(loader, child, depth + 1));
                }
            }
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                                CsbLoader* loader, const CsbNode* options) {
    if (reader && widget && loader && options) {
        reader->setPropsFromBinary(widget, loader, options);
    }
}

}  // namespace extension
}  // namespace wick
