/*
 * Fills a character-map label from one node of a GUI file. The label takes its text, map image,
 * cell size and first character in a single setProperty call, so each form has to have all five
 * values at hand first. JSON looks them up by key inside the call, once the map path proves
 * usable; binary gathers them in locals during the walk and makes the call afterwards. The common
 * properties go through the base reader, and they are all that a widget of another class gets.
 */
#include "extensions/reader/widgetreaders/LabelAtlasReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/LabelAtlas.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

LabelAtlasReader* LabelAtlasReader::getInstance() {
    static LabelAtlasReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new LabelAtlasReader();
    }
    return s_instance;
}

WKObject* LabelAtlasReader::createInstance() { return getInstance(); }

void LabelAtlasReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::LabelAtlas* atlas = widgetAs<ui::LabelAtlas>(widget, "LabelAtlasReader");
    if (!atlas) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const rapidjson::Value& mapData = json()->getSubDictionary(options, "charMapFileData");
    if (json()->getIntValue(mapData, "resourceType") == 0) {
        // Without a usable map file there is nothing to draw from: the map
        // is left unset.
        const std::string mapFile = getFileResourcePath(json()->getStringValue(mapData, "path"));
        if (!mapFile.empty()) {
            // Each missing key gets its own default: a node with only a map and a stringValue of
            // "42" gives the text "42" in cells of 24 x 32 with an empty first character.
            atlas->setProperty(json()->getStringValue(options, "stringValue", "0123456789"), mapFile,
                               json()->getIntValue(options, "itemWidth", 24),
                               json()->getIntValue(options, "itemHeight", 32),
                               json()->getStringValue(options, "startCharMap", ""));
        }
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LabelAtlasReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::LabelAtlas* atlas = widgetAs<ui::LabelAtlas>(widget, "LabelAtlasReader");
    if (!atlas || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    beginSetBasicProperties(widget);
    // Copies, not pointers, hold the strings until the call after the walk.
    std::string stringValue;
    std::string mapFile;
    std::string startCharMap;
    // Cell sizes are parsed as floats and cut to whole numbers only at the call, so 24.9 becomes
    // 24.
    float itemWidth = 0.0f;
    float itemHeight = 0.0f;
    // Starts as 0, the one type accepted below, so a node without charMapFileData still gets its
    // text and cell size set, with an empty map path.
    int resourceType = 0;
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        if (key == "stringValue") {
            stringValue = value;
        } else if (key == "charMapFileData") {
            binaryResource(loader, node, &mapFile, &resourceType);
        } else if (key == "itemWidth") {
            itemWidth = valueToFloat(value);
        } else if (key == "itemHeight") {
            itemHeight = valueToFloat(value);
        } else if (key == "startCharMap") {
            startCharMap = value;
        }
    });
    // Set once after the last key, so the keys may come in any order.
    if (resourceType == 0) {
        atlas->setProperty(stringValue, mapFile, truncateToInt(itemWidth), truncateToInt(itemHeight), startCharMap);
    }
    // Comes after the map is set, so colour, opacity, anchor and flips are applied to a label that
    // already has its characters.
    endSetBasicProperties(widget);
}

void LabelAtlasReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    keys->insert({"stringValue", "charMapFileData", "itemWidth", "itemHeight", "startCharMap"});
}

}  // namespace extension
}  // namespace wick
