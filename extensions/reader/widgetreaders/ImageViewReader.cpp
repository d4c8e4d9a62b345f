/*
 * Fills an image view from one node of a GUI file: its picture, nine-slice mode, size and cap
 * insets. JSON looks up the keys it wants in a fixed order, so mode, size and insets follow one
 * another under a single test. Binary meets the keys in file order, so it sets what it can at
 * once, gathers the insets in a local and applies them after the walk. Both forms hand the common
 * properties to the base reader, and a widget of another class gets nothing more than those.
 */
#include "extensions/reader/widgetreaders/ImageViewReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/ImageView.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

ImageViewReader* ImageViewReader::getInstance() {
    static ImageViewReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new ImageViewReader();
    }
    return s_instance;
}

WKObject* ImageViewReader::createInstance() { return getInstance(); }

void ImageViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::ImageView* imageView = widgetAs<ui::ImageView>(widget, "ImageViewReader");
    if (!imageView) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    std::string image;
    int type = 0;
    if (jsonResource(json()->getSubDictionary(options, "fileNameData"), &image, &type)) {
        imageView->loadTexture(image.c_str(), type);
    }
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        // Each side has its own default: a node with a scale9Width of 200 and no scale9Height
        // gives 200 x 80. With nine-slice mode off, neither key is read and the common size stays.
        imageView->setSize(WKSize(json()->getFloatValue(options, "scale9Width", 80.0f),
                                  json()->getFloatValue(options, "scale9Height", 80.0f)));
        imageView->setCapInsets(capInsetsFromJsonDictionary(options, 1.0f));
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::ImageView* imageView = widgetAs<ui::ImageView>(widget, "ImageViewReader");
    if (!imageView || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    WidgetReader::setPropsFromBinary(widget, loader, options);
    beginSetBasicProperties(widget);
    // Filled by readCapInsetsKey through the pointer it gets, which is why its branch in the walk
    // has an empty body. Insets not in the file stay zero.
    WKRect capInsets(0, 0, 0, 0);
    walkOptions(widget, loader, options, [&](const std::string& key, const char* value, const CsbNode* node) {
        if (key == "scale9Enable") {
            imageView->setScale9Enabled(valueToBool(value));
        } else if (key == "fileNameData") {
            std::string image;
            int type = 0;
            if (binaryResource(loader, node, &image, &type) && !image.empty()) {
                imageView->loadTexture(image.c_str(), type);
            }
        } else if (key == "scale9Width") {
            // Width and height arrive as separate keys, so each one keeps the other side as it
            // stands: with a custom size of 100 x 50, a scale9Width of 200 asks for 200 x 50.
            // Unlike JSON, this doesn't depend on nine-slice mode.
            imageView->setSize(WKSize(valueToFloat(value), imageView->getCustomSize().height));
        } else if (key == "scale9Height") {
            imageView->setSize(WKSize(imageView->getCustomSize().width, valueToFloat(value)));
        } else if (readCapInsetsKey(key, value, &capInsets)) {
        }
    });
    // Asks the widget, not the file, after the walk: scale9Enable may come before or after the
    // insets, and without that key the mode the widget already has decides.
    if (imageView->isScale9Enabled()) {
        imageView->setCapInsets(capInsets);
    }
    // The common size, applied here, wins over the nine-slice size.
    endSetBasicProperties(widget);
}

void ImageViewReader::addOptionKeys(std::set<std::string>* keys) const {
    WidgetReader::addOptionKeys(keys);
    keys->insert({"fileNameData", "scale9Enable", "scale9Width", "scale9Height"});
}

}  // namespace extension
}  // namespace wick
