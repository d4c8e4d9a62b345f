/*
 * Configures a text input field from its node. The JSON form reads keys by name, so each mode
 * switch is set before the value that belongs to it. The binary form walks the children once:
 * common keys are collected or applied by the base class, and the field's own keys go straight to
 * the setters as they appear, with later duplicates replacing earlier ones.
 */
#include "extensions/reader/widgetreaders/TextFieldReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/TextField.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

TextFieldReader* TextFieldReader::getInstance() {
    static TextFieldReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new TextFieldReader();
    }
    return s_instance;
}

WKObject* TextFieldReader::createInstance() { return getInstance(); }

void TextFieldReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::TextField* field = widgetAs<ui::TextField>(widget, "TextFieldReader");
    if (!field) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    field->setPlaceHolder(json()->getStringValue(options, "placeHolder", "inputs words here"));
    field->setText(json()->getStringValue(options, "text", "Text Field"));
    // fileFontSize caps the size at the label's maximum; smaller values go through as they are.
    field->setFontSize(fileFontSize(json()->getIntValue(options, "fontSize", 20)));
    field->setFontName(json()->getStringValue(options, "fontName", "微软雅黑"));
    // One side alone is ignored, because the size is set as a pair and the field has its own value
    // to keep.
    if (hasJsonNumber(options, "touchSizeWidth") && hasJsonNumber(options, "touchSizeHeight")) {
        field->setTouchSize(WKSize(json()->getFloatValue(options, "touchSizeWidth"),
                                   json()->getFloatValue(options, "touchSizeHeight")));
    }
    // Each of these applies the text again: it is cut and masked as they
    // arrive.
    const bool maxLengthEnabled = json()->getBoolValue(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // "maxLength" without its switch is not read. With the switch on and no length given, the
    // limit is 10.
    if (maxLengthEnabled) {
        field->setMaxLength(json()->getIntValue(options, "maxLength", 10));
    }
    const bool passwordEnabled = json()->getBoolValue(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled) {
        field->setPasswordStyleText(json()->getStringValue(options, "passwordStyleText", "*"));
    }
    // Same rule as the touch size: both sides or nothing. fileTextArea then caps each side at the
    // label's limit.
    if (hasJsonNumber(options, "areaWidth") && hasJsonNumber(options, "areaHeight")) {
        field->setTextAreaSize(fileTextArea(
            WKSize(json()->getFloatValue(options, "areaWidth"), json()->getFloatValue(options, "areaHeight"))));
    }
    // Read only when present, so a field without the key keeps its current alignment.
    if (hasJsonNumber(options, "hAlignment")) {
        field->setTextHorizontalAlignment(json()->getIntValue(options, "hAlignment"));
    }
    if (hasJsonNumber(options, "vAlignment")) {
        field->setTextVerticalAlignment(json()->getIntValue(options, "vAlignment"));
    }
    // Comes last and sets opacity, anchor and flips even when the node lacks them, using the
    // defaults of the common step.
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void TextFieldReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::TextField* field = widgetAs<ui::TextField>(widget, "TextFieldReader");
    if (!field || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    // Opens the collect, walk and apply sequence; endSetBasicProperties must follow for the
    // collected values to reach the widget.
    beginSetBasicProperties(widget);
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode*) {
        if (key == "placeHolder") {
            field->setPlaceHolder(value);
        } else if (key == "text") {
            field->setText(value);
        } else if (key == "fontSize") {
            field->setFontSize(fileFontSize(valueToInt(value)));
        } else if (key == "fontName") {
            field->setFontName(value);
        } else if (key == "touchSizeWidth") {
            // Each side arrives under its own key, so the other side is taken from the field. From
            // (10, 20), a width of 80 gives (80, 20), and a later height of 40 gives (80, 40).
            field->setTouchSize(WKSize(valueToFloat(value), field->getTouchSize().height));
        } else if (key == "touchSizeHeight") {
            field->setTouchSize(WKSize(field->getTouchSize().width, valueToFloat(value)));
        } else if (key == "maxLengthEnable") {
            field->setMaxLengthEnabled(valueToBool(value));
        } else if (key == "maxLength") {
            // Passed on whatever the switch says, since "maxLengthEnable" may still follow in the
            // file.
            field->setMaxLength(valueToInt(value));
        } else if (key == "passwordEnable") {
            field->setPasswordEnabled(valueToBool(value));
        } else if (key == "passwordStyleText") {
            field->setPasswordStyleText(value);
        }
    });
    endSetBasicProperties(widget);
}

void TextFieldReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    // One set serves both forms, so it also has the area and alignment keys that the JSON form
    // alone applies.
    keys->insert({"placeHolder", "text", "fontSize", "fontName", "touchSizeWidth", "touchSizeHeight",
                  "areaWidth", "areaHeight", "passwordEnable", "passwordStyleText", "maxLengthEnable",
                  "maxLength", "hAlignment", "vAlignment"});
}

}  // namespace extension
}  // namespace wick
