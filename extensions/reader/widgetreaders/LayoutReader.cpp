/*
 * Fills a container from one node of a GUI file: size, clipping, background fill, background image
 * and the way it lays out its children. The same code serves plain layouts and page, list and
 * scroll views; only the JSON fill colours depend on which of them it is. JSON looks keys up in a
 * fixed order and sets as it goes. Binary applies clipping, nine-slice mode and the image when
 * their keys come up, but gathers the fill, insets and layout type in locals and sets them after
 * the walk. A widget of another class gets only the common properties.
 */
#include "extensions/reader/widgetreaders/LayoutReader.h"

#include "engine/director/WKDirector.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// The JSON colour defaults of a container, by its class: each kind of
// container has its own default look.
struct FillDefaults {
    // Used for the plain fill; the next two are the ends of the gradient.
    wkColor3B color;
    wkColor3B start;
    wkColor3B end;
};

// dynamic_cast also matches subclasses and the first match wins, so a class must be tested before
// any class it derives from. A container that is none of the three gets the last set.
FillDefaults fillDefaults(ui::Layout* layout) {
    if (dynamic_cast<ui::PageView*>(layout)) {
        return {wkc3(150, 150, 100), wkc3(255, 255, 255), wkc3(255, 150, 100)};
    }
    if (dynamic_cast<ui::ListView*>(layout)) {
        return {wkc3(150, 150, 255), wkc3(255, 255, 255), wkc3(150, 150, 255)};
    }
    if (dynamic_cast<ui::ScrollView*>(layout)) {
        return {wkc3(255, 150, 100), wkc3(255, 255, 255), wkc3(255, 150, 100)};
    }
    return {wkc3(150, 200, 255), wkc3(255, 255, 255), wkc3(150, 200, 255)};
}

// Three colour keys, each the low 8 bits of its integer.
wkColor3B jsonColor(const rapidjson::Value& options, const char* r, const char* g, const char* b,
                    const wkColor3B& defaults) {
    // Each channel falls back by itself: a plain layout with only a bgColorR of 10 gets (10, 200,
    // 255). The cast wraps instead of clamping, so 300 becomes 44 and -1 becomes 255.
    return wkc3(static_cast<uint8_t>(json()->getIntValue(options, r, defaults.r)),
                static_cast<uint8_t>(json()->getIntValue(options, g, defaults.g)),
                static_cast<uint8_t>(json()->getIntValue(options, b, defaults.b)));
}

}  // namespace

LayoutReader* LayoutReader::getInstance() {
    static LayoutReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new LayoutReader();
    }
    return s_instance;
}

WKObject* LayoutReader::createInstance() { return getInstance(); }

void LayoutReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::Layout* layout = widgetAs<ui::Layout>(widget, "LayoutReader");
    if (!layout) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // The size again, now with the adapt-screen choice.
    if (json()->getBoolValue(options, "adaptScreen")) {
        // The file's width and height are not looked at in this branch; the window size takes
        // their place.
        layout->setSize(WKDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(WKSize(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    }
    layout->setClippingEnabled(json()->getBoolValue(options, "clipAble"));
    const bool scale9 = json()->getBoolValue(options, "backGroundScale9Enable");
    // The flag is kept in a local because it also decides, further down, whether cap insets are
    // read at all.
    layout->setBackGroundImageScale9Enabled(scale9);

    const FillDefaults defaults = fillDefaults(layout);
    const wkColor3B color = jsonColor(options, "bgColorR", "bgColorG", "bgColorB", defaults.color);
    const wkColor3B start = jsonColor(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", defaults.start);
    const wkColor3B end = jsonColor(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
    // A node without vectorY gets -0.5 here but 0 in binary, so the same omission can turn the
    // gradient differently in the two forms.
    layout->setBackGroundColorVector(
        WKPoint(json()->getFloatValue(options, "vectorX"), json()->getFloatValue(options, "vectorY", -0.5f)));
    // The fill defaults to opacity 100 and type 1 in JSON, while binary starts both at 0.
    const int colorOpacity = json()->getIntValue(options, "bgColorOpacity", 100);
    layout->setBackGroundColorType(json()->getIntValue(options, "colorType", 1));
    // Gradient and plain colour are both set whatever the type is; the type set just before is a
    // separate choice.
    layout->setBackGroundGradientColors(start, end);
    layout->setBackGroundColor(color);
    layout->setBackGroundColorOpacity(colorByte(colorOpacity));

    std::string image;
    int type = 0;
    if (jsonResource(json()->getSubDictionary(options, "backGroundImageData"), &image, &type)) {
        layout->setBackGroundImage(image.c_str(), type);
    }
    // The widget's own colour keys tint the background image as well.
    layout->setBackGroundImageColor(jsonColor(options, "colorR", "colorG", "colorB", wkc3(255, 255, 255)));
    // This is the opacity of the widget, used here for the image; the fill has its own key,
    // bgColorOpacity.
    layout->setBackGroundImageOpacity(colorByte(json()->getIntValue(options, "opacity", 255)));
    if (scale9) {
        layout->setBackGroundImageCapInsets(capInsetsFromJsonDictionary(options, 1.0f));
    }
    layout->setLayoutType(json()->getIntValue(options, "layoutType"));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LayoutReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::Layout* layout = widgetAs<ui::Layout>(widget, "LayoutReader");
    if (!layout || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    WidgetReader::setPropsFromBinary(widget, loader, options);
    beginSetBasicProperties(widget);
    // This form has no class-dependent defaults: black, opacity 0, no fill.
    wkColor3B color = wkc3(0, 0, 0);
    // A channel whose key is missing stays 0, so a node with only a bgStartColorR of 200 starts
    // its gradient at (200, 0, 0).
    wkColor3B start = wkc3(0, 0, 0);
    wkColor3B end = wkc3(0, 0, 0);
    WKPoint vector(0, 0);
    int colorOpacity = 0;
    int colorType = 0;
    // readCapInsetsKey writes here through its pointer, so its branch in the walk has nothing left
    // to do.
    WKRect capInsets(0, 0, 0, 0);
    int layoutType = 0;
    // A colour comes as three keys and the vector as two, in whatever order the file has them,
    // while the setters take whole values; hence the parts are collected here and set once the
    // walk is over.
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        if (key == "clipAble") {
            layout->setClippingEnabled(valueToBool(value));
        } else if (key == "backGroundScale9Enable") {
            layout->setBackGroundImageScale9Enabled(valueToBool(value));
        } else if (key == "bgColorR") {
            color.r = colorByte(valueToInt(value));
        } else if (key == "bgColorG") {
            color.g = colorByte(valueToInt(value));
        } else if (key == "bgColorB") {
            color.b = colorByte(valueToInt(value));
        } else if (key == "bgStartColorR") {
            start.r = colorByte(valueToInt(value));
        } else if (key == "bgStartColorG") {
            start.g = colorByte(valueToInt(value));
        } else if (key == "bgStartColorB") {
            start.b = colorByte(valueToInt(value));
        } else if (key == "bgEndColorR") {
            end.r = colorByte(valueToInt(value));
        } else if (key == "bgEndColorG") {
            end.g = colorByte(valueToInt(value));
        } else if (key == "bgEndColorB") {
            end.b = colorByte(valueToInt(value));
        } else if (key == "vectorX") {
            vector.x = valueToFloat(value);
        } else if (key == "vectorY") {
            vector.y = valueToFloat(value);
        } else if (key == "bgColorOpacity") {
            colorOpacity = valueToInt(value);
        } else if (key == "colorType") {
            colorType = valueToInt(value);
        } else if (key == "backGroundImageData") {
            std::string image;
            int type = 0;
            // A record that can't be read or has an empty name leaves the background image alone.
            if (binaryResource(loader, node, &image, &type) && !image.empty()) {
                layout->setBackGroundImage(image.c_str(), type);
            }
        } else if (readCapInsetsKey(key, value, &capInsets)) {
        } else if (key == "layoutType") {
            layoutType = valueToInt(value);
        }
    });
    layout->setBackGroundColorVector(vector);
    layout->setBackGroundColorType(colorType);
    layout->setBackGroundGradientColors(start, end);
    layout->setBackGroundColor(color);
    layout->setBackGroundColorOpacity(colorByte(colorOpacity));
    // The collected widget colour and opacity tint the background image.
    layout->setBackGroundImageColor(m_color);
    // m_color and m_opacity are members of the one shared reader, not of the widget, so they have
    // to be read after this widget's walk and before another widget is begun.
    layout->setBackGroundImageOpacity(m_opacity);
    // Asks the layout, since backGroundScale9Enable may come after the insets; without that key
    // the mode the layout already has decides.
    if (layout->isBackGroundImageScale9Enabled()) {
        layout->setBackGroundImageCapInsets(capInsets);
    }
    endSetBasicProperties(widget);
    // Set after the end step, when the collected common values, the size among them, are in place.
    // A node without the key sets type 0.
    layout->setLayoutType(layoutType);
}

void LayoutReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    // Joins the base reader's keys in the same set, so a key named by both is held once.
    keys->insert({"adaptScreen", "clipAble", "backGroundScale9Enable", "bgColorR", "bgColorG", "bgColorB",
                  "bgStartColorR", "bgStartColorG", "bgStartColorB", "bgEndColorR", "bgEndColorG",
                  "bgEndColorB", "bgColorOpacity", "vectorX", "vectorY", "colorType", "backGroundImageData",
                  "layoutType"});
}

}  // namespace extension
}  // namespace wick
