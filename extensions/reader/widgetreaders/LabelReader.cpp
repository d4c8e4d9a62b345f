/*
 * Fills a text label from one node of a GUI file: font, size, text area, alignments and text. In
 * both forms the text is set after the other label properties; JSON gets this by the order of its
 * lookups, while binary remembers the text during the walk and sets it after the end step. Font
 * names differ between the forms: JSON tells font files from system fonts by their ending, binary
 * passes each name through the file lookup. A widget of another class gets only the common
 * properties from the base reader.
 */
#include "extensions/reader/widgetreaders/LabelReader.h"

#include <cctype>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/Label.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// Whether the text from its last "." on reads ".TTF" in any letter case.
bool isFontFileName(const std::string& name) {
    // Only the last dot counts: "my.font.ttf" ends in ".ttf" and passes, "font.ttf.bak" doesn't,
    // and a name without a dot is no font file.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        // toupper is undefined for negative values other than EOF, and a plain char may be
        // negative for the bytes of a non-ASCII name, so each goes through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return extension == ".TTF";
}

// A font file beside the GUI file; a refused name sets no font.
void setFontFile(ui::Label* label, const char* name) {
    const std::string path = WidgetReader::getFileResourcePath(name);
    if (!path.empty()) {
        label->setFontName(path);
    }
}

}  // namespace

LabelReader* LabelReader::getInstance() {
    static LabelReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new LabelReader();
    }
    return s_instance;
}

WKObject* LabelReader::createInstance() { return getInstance(); }

void LabelReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::Label* label = widgetAs<ui::Label>(widget, "LabelReader");
    if (!label) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    label->setTouchScaleEnabled(json()->getBoolValue(options, "touchScaleEnable"));
    label->setFontSize(fileFontSize(json()->getIntValue(options, "fontSize", 20)));
    // The default has no dot, so it takes the system-font branch below.
    const char* fontName = json()->getStringValue(options, "fontName", "微软雅黑");
    if (isFontFileName(fontName)) {
        setFontFile(label, fontName);
    } else {
        label->setFontName(fontName);
    }
    // A lone side is ignored here, while binary accepts either side by itself.
    if (hasJsonNumber(options, "areaWidth") && hasJsonNumber(options, "areaHeight")) {
        label->setTextAreaSize(fileTextArea(
            WKSize(json()->getFloatValue(options, "areaWidth"), json()->getFloatValue(options, "areaHeight"))));
    }
    // Tested first so that a missing key keeps the alignment the label already has instead of
    // writing a default over it.
    if (hasJsonNumber(options, "hAlignment")) {
        label->setTextHorizontalAlignment(json()->getIntValue(options, "hAlignment"));
    }
    if (hasJsonNumber(options, "vAlignment")) {
        label->setTextVerticalAlignment(json()->getIntValue(options, "vAlignment"));
    }
    // Last: the label renders its text once, with everything above.
    label->setText(json()->getStringValue(options, "text", "Text Label"));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LabelReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::Label* label = widgetAs<ui::Label>(widget, "LabelReader");
    if (!label || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    beginSetBasicProperties(widget);
    // The text is set once everything else is: the label renders it once,
    // at its final size and with its final font and layout.
    const char* text = nullptr;
    // The text is kept as a bare pointer, not a copy, so the string handed to the lambda has to
    // stay valid until setText after the end step.
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode*) {
        if (key == "touchScaleEnable") {
            label->setTouchScaleEnabled(valueToBool(value));
        } else if (key == "text") {
            text = value;
        } else if (key == "fontSize") {
            label->setFontSize(fileFontSize(valueToInt(value)));
        } else if (key == "fontName") {
            // This form names every font as a file beside the GUI file.
            setFontFile(label, value);
        } else if (key == "areaWidth") {
            // Each side arrives as its own key and keeps the other as it stands: with an area of
            // 120 x 40, an areaWidth of 200 passes 200 x 40 on to fileTextArea.
            label->setTextAreaSize(fileTextArea(WKSize(valueToFloat(value), label->getTextAreaSize().height)));
        } else if (key == "areaHeight") {
            label->setTextAreaSize(fileTextArea(WKSize(label->getTextAreaSize().width, valueToFloat(value))));
        } else if (key == "hAlignment") {
            label->setTextHorizontalAlignment(valueToInt(value));
        } else if (key == "vAlignment") {
            label->setTextVerticalAlignment(valueToInt(value));
        }
    });
    endSetBasicProperties(widget);
    // Null means that the node has no text key, and the label keeps its text. An empty text is not
    // null and is still set.
    if (text) {
        label->setText(text);
    }
}

void LabelReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    keys->insert({"touchScaleEnable", "text", "fontSize", "fontName", "areaWidth", "areaHeight", "hAlignment",
                  "vAlignment"});
}

}  // namespace extension
}  // namespace wick
