/*
 * Fills a check box from one node of a GUI file, in JSON or binary form. A single table pairs each
 * image key with the check-box method that loads it: JSON goes through the table and looks each
 * key up, while binary takes each node it meets and looks for it in the table. Common properties
 * go through the base reader, before the images in JSON and between a begin and an end step in
 * binary. When the widget is of another class, or binary gets no loader or options, the method
 * applies the common properties and returns.
 */
#include "extensions/reader/widgetreaders/CheckBoxReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/CheckBox.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// The five loaders share this signature, path then resource type, which lets one loop call any of
// them through the table.
typedef void (ui::CheckBox::*CheckBoxImageLoader)(const char*, int);

// The five images in the order the JSON form reads them.
const struct {
    const char* key;
    CheckBoxImageLoader load;
} kImages[] = {
    {"backGroundBoxData", &ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &ui::CheckBox::loadTextureFrontCrossDisabled},
};

}  // namespace

CheckBoxReader* CheckBoxReader::getInstance() {
    static CheckBoxReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new CheckBoxReader();
    }
    return s_instance;
}

WKObject* CheckBoxReader::createInstance() { return getInstance(); }

void CheckBoxReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::CheckBox* checkBox = widgetAs<ui::CheckBox>(widget, "CheckBoxReader");
    if (!checkBox) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    for (const auto& image : kImages) {
        // Declared inside the loop so that a name or type read for one image can't carry over to
        // the next.
        std::string name;
        int type = 0;
        if (jsonResource(json()->getSubDictionary(options, image.key), &name, &type)) {
            (checkBox->*image.load)(name.c_str(), type);
        }
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void CheckBoxReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::CheckBox* checkBox = widgetAs<ui::CheckBox>(widget, "CheckBoxReader");
    if (!checkBox || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    beginSetBasicProperties(widget);
    // The value string is left unnamed because an image's path and type are read from the node
    // itself.
    walkOptions(widget, loader, options, [&](const std::string& key, const char*, const CsbNode* node) {
        for (const auto& image : kImages) {
            if (key != image.key) {
                continue;
            }
            std::string name;
            int type = 0;
            // A record that yields an empty name leaves the image as it was.
            if (binaryResource(loader, node, &name, &type) && !name.empty()) {
                (checkBox->*image.load)(name.c_str(), type);
            }
            // Leaves only the lambda. The keys in the table are distinct, so a node matches one
            // entry at most.
            return;
        }
    });
    endSetBasicProperties(widget);
}

void CheckBoxReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    // These repeat the keys of kImages by hand; an image added to the table needs its key here
    // too.
    keys->insert({"backGroundBoxData", "backGroundBoxSelectedData", "frontCrossData",
                  "backGroundBoxDisabledData", "frontCrossDisabledData"});
}

}  // namespace extension
}  // namespace wick
