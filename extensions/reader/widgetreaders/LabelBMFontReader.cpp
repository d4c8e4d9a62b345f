/*
 * Fills a bitmap-font label from one node of a GUI file: the font file first, then the text in
 * JSON, or both in file order in binary. The two forms accept a font under the same conditions,
 * resource type 0 and a path that isn't empty, and otherwise leave the label's font alone. Common
 * properties go through the base reader, and a widget of another class gets only those.
 */
#include "extensions/reader/widgetreaders/LabelBMFontReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/LabelBMFont.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

LabelBMFontReader* LabelBMFontReader::getInstance() {
    static LabelBMFontReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new LabelBMFontReader();
    }
    return s_instance;
}

WKObject* LabelBMFontReader::createInstance() { return getInstance(); }

void LabelBMFontReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::LabelBMFont* label = widgetAs<ui::LabelBMFont>(widget, "LabelBMFontReader");
    if (!label) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const rapidjson::Value& fontData = json()->getSubDictionary(options, "fileNameData");
    if (json()->getIntValue(fontData, "resourceType") == 0) {
        const std::string fontFile = getFileResourcePath(json()->getStringValue(fontData, "path"));
        // An empty path means the name was missing or refused; the text below is still set.
        if (!fontFile.empty()) {
            label->setFntFile(fontFile.c_str());
        }
    }
    label->setText(json()->getStringValue(options, "text", "Text Label"));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LabelBMFontReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::LabelBMFont* label = widgetAs<ui::LabelBMFont>(widget, "LabelBMFontReader");
    if (!label || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    // Must come before the walk: the common values are collected from here on and applied by the
    // matching end step.
    beginSetBasicProperties(widget);
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        if (key == "fileNameData") {
            std::string fontFile;
            int resourceType = 0;
            // binaryResource fills both locals, so it has to run before they are tested; the order
            // of the conditions matters.
            if (binaryResource(loader, node, &fontFile, &resourceType) && resourceType == 0 && !fontFile.empty()) {
                label->setFntFile(fontFile.c_str());
            }
        } else if (key == "text") {
            // Applied as soon as the key is met, so the text may be set before the font is loaded.
            // Without the key the label keeps the text it has.
            label->setText(value);
        }
    });
    // The end step also gives the loaded font the colour and opacity.
    endSetBasicProperties(widget);
}

void LabelBMFontReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    keys->insert({"fileNameData", "text"});
}

}  // namespace extension
}  // namespace wick
