/*
 * Builds a slider from its node: bar, ball and progress images, length and percentage. Each image
 * key is paired with a member function of the slider, so one piece of code resolves the resource
 * and calls the right loader. The order differs by form: JSON reads by key in a fixed order, while
 * binary meets keys in file order and leaves length and percentage until the common values are in
 * place.
 */
#include "extensions/reader/widgetreaders/SliderReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/Slider.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// Points to one of the slider's image loaders, which share this signature; it lets the image be
// chosen by key and loaded in one place.
typedef void (ui::Slider::*SliderImageLoader)(const char*, int);

}  // namespace

SliderReader* SliderReader::getInstance() {
    static SliderReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new SliderReader();
    }
    return s_instance;
}

WKObject* SliderReader::createInstance() { return getInstance(); }

void SliderReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::Slider* slider = widgetAs<ui::Slider>(widget, "SliderReader");
    if (!slider) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Loads the image under one key; when no name results, the loader is not called and the slider
    // keeps its present image.
    auto load = [&](const char* key, SliderImageLoader loader) {
        std::string name;
        int type = 0;
        if (jsonResource(json()->getSubDictionary(options, key), &name, &type)) {
            (slider->*loader)(name.c_str(), type);
        }
    };
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    const float length = json()->getFloatValue(options, "length", 290.0f);
    load("barFileNameData", &ui::Slider::loadBarTexture);
    // The height is read back from the slider, so the bar image has to be loaded by now. With
    // length 290 and a content height of 14 the size becomes 290 x 14.
    if (scale9) {
        slider->setSize(WKSize(length, slider->getContentSize().height));
    }
    load("ballNormalData", &ui::Slider::loadBallTextureNormal);
    load("ballPressedData", &ui::Slider::loadBallTexturePressed);
    load("ballDisabledData", &ui::Slider::loadBallTextureDisabled);
    // The progress image, loaded after the percentage, is cut to it.
    slider->setPercent(json()->getIntValue(options, "percent"));
    load("progressBarData", &ui::Slider::loadProgressBarTexture);
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void SliderReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::Slider* slider = widgetAs<ui::Slider>(widget, "SliderReader");
    if (!slider || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    beginSetBasicProperties(widget);
    float length = 0.0f;
    int percent = 0;
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        // Stays null for keys that are not images, so the resource lookup after the chain is
        // skipped for them.
        SliderImageLoader load = nullptr;
        if (key == "scale9Enable") {
            slider->setScale9Enabled(valueToBool(value));
        } else if (key == "percent") {
            percent = valueToInt(value);
        } else if (key == "barFileNameData") {
            load = &ui::Slider::loadBarTexture;
        } else if (key == "length") {
            length = valueToFloat(value);
        } else if (key == "ballNormalData") {
            load = &ui::Slider::loadBallTextureNormal;
        } else if (key == "ballPressedData") {
            load = &ui::Slider::loadBallTexturePressed;
        } else if (key == "ballDisabledData") {
            load = &ui::Slider::loadBallTextureDisabled;
        } else if (key == "progressBarData") {
            load = &ui::Slider::loadProgressBarTexture;
        }
        std::string name;
        int type = 0;
        // The name is tested as well because binaryResource reports true once the type is found,
        // even if the path came out empty.
        if (load && binaryResource(loader, node, &name, &type) && !name.empty()) {
            (slider->*load)(name.c_str(), type);
        }
    });
    endSetBasicProperties(widget);
    slider->setPercent(percent);
    // Has to follow the end step, which sets the size from "width" and "height" and would
    // otherwise replace the length.
    if (slider->isScale9Enabled()) {
        slider->setSize(WKSize(length, slider->getContentSize().height));
    }
}

void SliderReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    // Lists the names both forms look up beyond the common ones.
    keys->insert({"scale9Enable", "barFileNameData", "length", "ballNormalData", "ballPressedData",
                  "ballDisabledData", "progressBarData", "percent"});
}

}  // namespace extension
}  // namespace wick
