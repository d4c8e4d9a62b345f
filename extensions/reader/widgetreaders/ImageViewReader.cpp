#include "extensions/reader/widgetreaders/ImageViewReader.h"

#include "engine/base/WKLog.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/widgets/ImageView.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

ui::ImageView* asImageView(ui::Widget* widget) {
    ui::ImageView* imageView = dynamic_cast<ui::ImageView*>(widget);
    if (widget && !imageView) {
        WKLog("ImageViewReader: widget %s is no image view; only its common properties are read",
              widget->getName());
    }
    return imageView;
}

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
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    ui::ImageView* imageView = asImageView(widget);
    if (imageView) {
        const rapidjson::Value& imageData = json()->getSubDictionary(options, "fileNameData");
        const int resourceType = json()->getIntValue(imageData, "resourceType");
        const char* path = json()->getStringValue(imageData, "path");
        if (resourceType == 0) {
            const std::string fullPath = getFileResourcePath(path);
            if (!fullPath.empty()) {
                imageView->loadTexture(fullPath.c_str(), 0);
            }
        } else if (resourceType == 1 && path) {
            imageView->loadTexture(path, 1);
        }
        const bool scale9 = json()->getBoolValue(options, "scale9Enable");
        imageView->setScale9Enabled(scale9);
        if (scale9) {
            imageView->setSize(WKSize(json()->getFloatValue(options, "scale9Width", 80.0f),
                                      json()->getFloatValue(options, "scale9Height", 80.0f)));
            imageView->setCapInsets(WKRect(json()->getFloatValue(options, "capInsetsX"),
                                           json()->getFloatValue(options, "capInsetsY"),
                                           json()->getFloatValue(options, "capInsetsWidth", 1.0f),
                                           json()->getFloatValue(options, "capInsetsHeight", 1.0f)));
        }
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    WidgetReader::setPropsFromBinary(widget, loader, options);
    ui::ImageView* imageView = asImageView(widget);
    if (!imageView || !loader || !options) {
        return;
    }
    beginSetBasicProperties(widget);
    WKRect capInsets(0, 0, 0, 0);
    const int count = options->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = options->GetChild(loader, i);
        if (!child || setBasicPropertyFromBinary(widget, loader, child)) {
            continue;
        }
        const std::string key = child->GetName(loader);
        const char* value = child->GetValue(loader);
        if (key == "scale9Enable") {
            imageView->setScale9Enabled(valueToBool(value));
        } else if (key == "fileNameData") {
            // A record is path, property-list file, type; a shorter one
            // loads nothing.
            const CsbNode* typeNode = child->GetChild(loader, 2);
            if (typeNode) {
                const int resourceType = valueToInt(typeNode->GetValue(loader));
                const std::string path = getResourcePath(loader, child, resourceType);
                if (!path.empty()) {
                    imageView->loadTexture(path.c_str(), resourceType);
                }
            }
        } else if (key == "scale9Width") {
            imageView->setSize(WKSize(valueToFloat(value), imageView->getCustomSize().height));
        } else if (key == "scale9Height") {
            imageView->setSize(WKSize(imageView->getCustomSize().width, valueToFloat(value)));
        } else if (key == "capInsetsX") {
            capInsets.origin.x = valueToFloat(value);
        } else if (key == "capInsetsY") {
            capInsets.origin.y = valueToFloat(value);
        } else if (key == "capInsetsWidth") {
            capInsets.size.width = valueToFloat(value);
        } else if (key == "capInsetsHeight") {
            capInsets.size.height = valueToFloat(value);
        }
    }
    if (imageView->isScale9Enabled()) {
        imageView->setCapInsets(capInsets);
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace wick
