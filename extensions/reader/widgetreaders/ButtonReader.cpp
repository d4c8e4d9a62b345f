/*
 * Applies a button's options from either file form: images, nine-slice settings, title and
 * colours. Both entry points check the widget's class first, and one that is no button gets the
 * common properties only. The JSON path looks up each key by name, in an order it chooses itself.
 * The binary path receives keys in walk order, so it collects the order-sensitive values in locals
 * and applies them once the walk is over. One shared reader serves all callers, and each call
 * works on its arguments and locals.
 */
#include "extensions/reader/widgetreaders/ButtonReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/Button.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// Lets the three image setters be picked as data, so one call site serves all the button's states.
typedef void (ui::Button::*ButtonImageLoader)(const char*, int);

}  // namespace

ButtonReader* ButtonReader::getInstance() {
    static ButtonReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new ButtonReader();
    }
    return s_instance;
}

// Returns the shared reader, not a fresh object, so a caller must not delete the result.
WKObject* ButtonReader::createInstance() { return getInstance(); }

void ButtonReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::Button* button = widgetAs<ui::Button>(widget, "ButtonReader");
    if (!button) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    // The common properties go first so that the nine-slice size below can replace the common
    // size.
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    static const struct {
        const char* key;
        ButtonImageLoader load;
    } kImages[] = {
        {"normalData", &ui::Button::loadTextureNormal},
        {"pressedData", &ui::Button::loadTexturePressed},
        {"disabledData", &ui::Button::loadTextureDisabled},
    };
    for (const auto& image : kImages) {
        std::string name;
        int type = 0;
        // When the record yields no resource, the setter is not called and that state's image
        // stays as it was.
        if (jsonResource(json()->getSubDictionary(options, image.key), &name, &type)) {
            (button->*image.load)(name.c_str(), type);
        }
    }
    if (scale9) {
        button->setCapInsets(capInsetsFromJsonDictionary(options));
        // Both numbers are needed: 120 and 40 give a size of 120 by 40, while a width of 120 alone
        // leaves the common size in place.
        if (hasJsonNumber(options, "scale9Width") && hasJsonNumber(options, "scale9Height")) {
            button->setSize(WKSize(json()->getFloatValue(options, "scale9Width"),
                                   json()->getFloatValue(options, "scale9Height")));
        }
    }
    // The font before the text: the title renders once, with its own font,
    // instead of once per property.
    button->setTitleFontSize(fileFontSize(json()->getFloatValue(options, "fontSize", 14.0f)));
    button->setTitleFontName(json()->getStringValue(options, "fontName", "微软雅黑"));
    // No default is passed here, so a null result leaves the title untouched, while an empty
    // string still sets it.
    const char* text = json()->getStringValue(options, "text");
    if (text) {
        button->setTitleText(text);
    }
    // Each absent channel counts as 255: a file with only textColorR set to 0 gives (0, 255, 255).
    button->setTitleColor(wkc3(colorByte(json()->getIntValue(options, "textColorR", 255)),
                               colorByte(json()->getIntValue(options, "textColorG", 255)),
                               colorByte(json()->getIntValue(options, "textColorB", 255))));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ButtonReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::Button* button = widgetAs<ui::Button>(widget, "ButtonReader");
    // A missing loader or options node takes the same way out as a wrong class, before anything
    // below uses them.
    if (!button || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    WidgetReader::setPropsFromBinary(widget, loader, options);
    beginSetBasicProperties(widget);
    // These start values hold for keys the walk never meets, so a title without colour keys turns
    // white.
    WKRect capInsets(0, 0, 0, 0);
    WKSize scale9Size(0, 0);
    wkColor3B titleColor = wkc3(255, 255, 255);
    // The title's properties are kept until the walk ends and set font
    // first, text last: the title renders once, not once per property.
    const char* titleText = nullptr;
    // The flags tell an absent key from a present one. Without a fontSize or fontName key the
    // button keeps its own font, whereas the JSON path falls back to defaults.
    bool hasTitleText = false;
    float titleFontSize = 0.0f;
    bool hasTitleFontSize = false;
    const char* titleFontName = nullptr;
    bool hasTitleFontName = false;
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        // Reset for every key, so it is non-null only when the current key names an image.
        ButtonImageLoader load = nullptr;
        if (key == "scale9Enable") {
            button->setScale9Enabled(valueToBool(value));
        } else if (key == "normalData") {
            load = &ui::Button::loadTextureNormal;
        } else if (key == "pressedData") {
            load = &ui::Button::loadTexturePressed;
        } else if (key == "disabledData") {
            load = &ui::Button::loadTextureDisabled;
        } else if (key == "text") {
            titleText = value;
            hasTitleText = true;
        } else if (readCapInsetsKey(key, value, &capInsets)) {
        } else if (key == "scale9Width") {
            scale9Size.width = valueToFloat(value);
        } else if (key == "scale9Height") {
            scale9Size.height = valueToFloat(value);
        } else if (key == "textColorR") {
            titleColor.r = colorByte(valueToInt(value));
        } else if (key == "textColorG") {
            titleColor.g = colorByte(valueToInt(value));
        } else if (key == "textColorB") {
            titleColor.b = colorByte(valueToInt(value));
        } else if (key == "fontSize") {
            titleFontSize = fileFontSize(valueToFloat(value));
            hasTitleFontSize = true;
        } else if (key == "fontName") {
            titleFontName = value;
            hasTitleFontName = true;
        }
        std::string name;
        int type = 0;
        // The null test comes first, so the node is read as a resource for image keys only; an
        // empty name then loads nothing.
        if (load && binaryResource(loader, node, &name, &type) && !name.empty()) {
            (button->*load)(name.c_str(), type);
        }
    });
    if (hasTitleFontSize) {
        button->setTitleFontSize(titleFontSize);
    }
    if (hasTitleFontName) {
        button->setTitleFontName(titleFontName);
    }
    if (hasTitleText) {
        button->setTitleText(titleText);
    }
    endSetBasicProperties(widget);
    // The nine-slice size comes after the end step, so it wins over the
    // common size in this form.
    if (button->isScale9Enabled()) {
        // The enabled state is asked of the button because the walk may have switched it at any
        // point; insets and size could not be applied reliably before then.
        button->setCapInsets(capInsets);
        button->setSize(scale9Size);
    }
    button->setTitleColor(titleColor);
}

// Extends the base reader's keys with the button's own; as the target is a set, a name added twice
// is stored once.
void ButtonReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    keys->insert({"scale9Enable", "normalData", "pressedData", "disabledData", "scale9Width", "scale9Height",
                  "text", "textColorR", "textColorG", "textColorB", "fontSize", "fontName"});
}

}  // namespace extension
}  // namespace wick
