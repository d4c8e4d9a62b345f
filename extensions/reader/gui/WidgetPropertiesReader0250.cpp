/*
 * Builds a widget tree from the JSON nodes of the older GUI format. widgetFromJsonNode looks a
 * node's class name up in kClasses, creates the widget, runs the row's property operation on the
 * node's options and then recurses into the children. The property operations follow one pattern:
 * check the widget's class, apply the common options, apply what is special to the class and
 * finish with the colour options. Image names pass through imageName, which settles whether a name
 * is a sprite-frame name or a file path.
 */
#include "extensions/reader/gui/WidgetPropertiesReader0250.h"

#include <cstdio>
#include <cstring>

#include "engine/director/WKDirector.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/CheckBox.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/gui/widgets/LabelBMFont.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/gui/widgets/Slider.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

bool has(const rapidjson::Value& options, const char* key) { return json()->checkKeyExists(options, key); }

typedef void (WidgetPropertiesReader0250::*PropertyOperation)(ui::Widget*, const rapidjson::Value&);

// One row joins a class name to the function that makes the widget and the operation that fills
// it. The two must agree: an operation tests the widget with dynamic_cast and returns without
// applying anything when the class does not fit, so a mismatched row would give a bare widget and
// no error.
struct ClassEntry {
    const char* name;
    ui::Widget* (*create)();
    PropertyOperation apply;
};

// Brings the factories of the different widget classes to one signature returning the base
// pointer, so that their addresses fit the create column of the table.
template <typename T>
ui::Widget* make() {
    return T::create();
}

// The class names this generation knows, tested in this order.
const ClassEntry kClasses[] = {
    {"Button", &make<ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"CheckBox", &make<ui::CheckBox>, &WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary},
    {"Label", &make<ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"LabelAtlas", &make<ui::LabelAtlas>, &WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary},
    {"LoadingBar", &make<ui::LoadingBar>, &WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary},
    {"ScrollView", &make<ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
    {"TextArea", &make<ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"TextButton", &make<ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"TextField", &make<ui::TextField>, &WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary},
    {"ImageView", &make<ui::ImageView>, &WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary},
    {"Panel", &make<ui::Layout>, &WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary},
    {"Slider", &make<ui::Slider>, &WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary},
    {"LabelBMFont", &make<ui::LabelBMFont>, &WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary},
    {"DragPanel", &make<ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
};

}  // namespace

// Returns null when the node has no class name, the name is unknown or creation fails; the
// children are then not looked at, so the whole subtree is left out. Otherwise the widget's own
// options are applied before its children are added. depth is the node's level in the tree and
// grows by one with each recursion.
ui::Widget* WidgetPropertiesReader0250::widgetFromJsonNode(const rapidjson::Value& node, int depth) {
    const char* className = json()->getStringValue(node, "classname");
    if (!className) {
        return nullptr;
    }
    const ClassEntry* entry = nullptr;
    for (const ClassEntry& candidate : kClasses) {
        // The match is exact and case-sensitive: "Button" is found, "button" is not.
        if (std::strcmp(candidate.name, className) == 0) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        // An unknown name is reported, while a missing one above is passed over silently.
        GUIReader::getInstance()->noteUnknownWidgetClass(className);
        return nullptr;
    }
    ui::Widget* widget = entry->create();
    if (!widget) {
        return nullptr;
    }
    (this->*(entry->apply))(widget, json()->getSubDictionary(node, "options"));

    const rapidjson::Value& children = json()->getArray(node, "children");
    const int childCount = json()->getArraySize(children);
    // When mayBuildChildrenAt refuses the depth, the widget is still returned with its options
    // applied, only without children.
    if (childCount > 0 && mayBuildChildrenAt(depth)) {
        for (int i = 0; i < childCount; ++i) {
            ui::Widget* child = widgetFromJsonNode(json()->getArrayElement(children, i), depth + 1);
            // A child that could not be built is skipped and its siblings are still added in file
            // order. For children of the classes "Label", "Foo" and "Button", with "Foo" unknown,
            // the widget gets the label and then the button.
            if (child) {
                widget->addChild(child);
            }
        }
    }
    return widget;
}

// Does nothing because this generation fills widgets through the operations in kClasses and not
// through a WidgetReaderProtocol object.
void WidgetPropertiesReader0250::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol*, ui::Widget*,
                                                                        const rapidjson::Value&) {}

void WidgetPropertiesReader0250::setPropsForAllCustomWidgetFromJsonDictionary(const std::string&, ui::Widget*,
                                                                              const rapidjson::Value&) {}

ui::Widget* WidgetPropertiesReader0250::createWidgetFromBinary(CsbLoader*, const CsbNode*, const char*) {
    return nullptr;
}

ui::Widget* WidgetPropertiesReader0250::widgetFromBinary(CsbLoader*, const CsbNode*) { return nullptr; }

void WidgetPropertiesReader0250::setPropsForAllWidgetFromBinary(WidgetReaderProtocol*, ui::Widget*, CsbLoader*,
                                                                const CsbNode*) {}

// The result carries the name, whether there is one, and the texture type for the load call: 1 for
// a sprite-frame name, 0 for a file. With "normal" set to "ok.png", merged gives the path "ok.png"
// and type 1, while not merged gives whatever dataFilePath makes of "ok.png" and type 0. For an
// absent image c_str() is null, and the callers pass that null on to the widget's load call.
WidgetPropertiesReader0250::ImageName WidgetPropertiesReader0250::imageName(const rapidjson::Value& options,
                                                                            const char* key, bool merged) const {
    ImageName image;
    const char* name = json()->getStringValue(options, key);
    if (merged) {
        // Sprite-frame names are names, not paths: passed on unchanged.
        image.textureType = 1;
        // An empty name still counts as present here, so c_str() gives an empty string and not
        // null. The file branch below differs: an empty path there means no image.
        if (name) {
            image.path = name;
            image.present = true;
        }
        return image;
    }
    image.path = dataFilePath(name);
    image.present = !image.path.empty();
    return image;
}

// The common step, which the class operations run first so that their later steps can override it,
// for example the size. There is no null test here, because the callers have already checked the
// pointer with dynamic_cast.
void WidgetPropertiesReader0250::setPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    if (has(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(json()->getBoolValue(options, "ignoreSize"));
    }
    // Size, tags, touch, name and position are written whether or not their keys exist, so a
    // missing key does not keep the widget's own value.
    widget->setSize(WKSize(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    widget->setTag(json()->getIntValue(options, "tag"));
    widget->setActionTag(json()->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json()->getBoolValue(options, "touchAble"));
    widget->setName(json()->getStringValue(options, "name", "default"));
    widget->setPosition(WKPoint(json()->getFloatValue(options, "x"), json()->getFloatValue(options, "y")));
    // Scale and rotation are written only when a number is given. Otherwise whatever getFloatValue
    // returns for a missing key would replace the widget's own value.
    if (hasNumber(options, "scaleX")) {
        widget->setScaleX(json()->getFloatValue(options, "scaleX"));
    }
    if (hasNumber(options, "scaleY")) {
        widget->setScaleY(json()->getFloatValue(options, "scaleY"));
    }
    if (hasNumber(options, "rotation")) {
        widget->setRotation(json()->getFloatValue(options, "rotation"));
    }
    // getSubDictionary serves here to fetch the raw value and test its type. A "visible" of true
    // or false is applied; a 1 or a text is not a JSON boolean, so the widget keeps its
    // visibility.
    if (json()->getSubDictionary(options, "visible").IsBool()) {
        widget->setVisible(json()->getBoolValue(options, "visible"));
    }
    widget->setZOrder(json()->getIntValue(options, "ZOrder"));
}

void WidgetPropertiesReader0250::setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options) {
    applyJsonColorProps(widget, options);
}

// A widget that is not a button is left untouched: not even the common options are applied.
void WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    ui::Button* button = dynamic_cast<ui::Button*>(widget);
    if (!button) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const bool merged = json()->getBoolValue(options, "useMergedTexture");
    const ImageName normal = imageName(options, "normal", merged);
    const ImageName pressed = imageName(options, "pressed", merged);
    const ImageName disabled = imageName(options, "disabled", merged);
    // One texture type serves all three images. That works because the same merged flag made them:
    // with it on each has type 1, with it off each has type 0, even when the normal image is
    // absent.
    button->loadTextures(normal.c_str(), pressed.c_str(), disabled.c_str(), normal.textureType);
    if (scale9) {
        button->setCapInsets(WidgetReader::capInsetsFromJsonDictionary(options));
        // Both numbers are needed. They come after the size of the common step and replace it:
        // with width 100 and height 40, a scale9Width of 200 and a scale9Height of 60 end in 200
        // by 60, whereas scale9Width alone leaves the 100 by 40.
        if (hasNumber(options, "scale9Width") && hasNumber(options, "scale9Height")) {
            button->setSize(WKSize(json()->getFloatValue(options, "scale9Width"),
                                   json()->getFloatValue(options, "scale9Height")));
        }
    }
    applyJsonButtonTitleProps(button, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options) {
    ui::CheckBox* checkBox = dynamic_cast<ui::CheckBox*>(widget);
    if (!checkBox) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool merged = json()->getBoolValue(options, "useMergedTexture");
    const ImageName box = imageName(options, "backGroundBox", merged);
    const ImageName boxSelected = imageName(options, "backGroundBoxSelected", merged);
    const ImageName cross = imageName(options, "frontCross", merged);
    const ImageName boxDisabled = imageName(options, "backGroundBoxDisabled", merged);
    const ImageName crossDisabled = imageName(options, "frontCrossDisabled", merged);
    // The type of the box image stands for all five, as they share the merged flag. The images are
    // told apart by position alone, so the order of the arguments matters.
    checkBox->loadTextures(box.c_str(), boxSelected.c_str(), cross.c_str(), boxDisabled.c_str(),
                           crossDisabled.c_str(), box.textureType);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
    ui::ImageView* imageView = dynamic_cast<ui::ImageView*>(widget);
    if (!imageView) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    const bool merged = json()->getBoolValue(options, "useMergedTexture");
    const ImageName image = imageName(options, "fileName", merged);
    imageView->loadTexture(image.c_str(), image.textureType);
    // Here the size is set before the cap insets, the reverse of the button. Without scale-9
    // neither is read and the width and height of the common step stand.
    if (scale9) {
        if (hasNumber(options, "scale9Width") && hasNumber(options, "scale9Height")) {
            imageView->setSize(WKSize(json()->getFloatValue(options, "scale9Width"),
                                      json()->getFloatValue(options, "scale9Height")));
        }
        imageView->setCapInsets(WidgetReader::capInsetsFromJsonDictionary(options));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// Also serves "TextArea" nodes, which kClasses builds as labels.
void WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary(ui::Widget* widget,
                                                                    const rapidjson::Value& options) {
    ui::Label* label = dynamic_cast<ui::Label*>(widget);
    if (!label) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    applyJsonLabelProps(label, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options) {
    ui::LabelAtlas* labelAtlas = dynamic_cast<ui::LabelAtlas*>(widget);
    if (!labelAtlas) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const char* stringValue = json()->getStringValue(options, "stringValue");
    const char* charMapFile = json()->getStringValue(options, "charMapFile");
    const char* startCharMap = json()->getStringValue(options, "startCharMap");
    // setProperty takes its five values in one call, so nothing is set unless each is there. The
    // text may be empty, but the map file name may not. The common and colour options are applied
    // either way.
    if (stringValue && charMapFile && charMapFile[0] != '\0' && startCharMap && hasNumber(options, "itemWidth") &&
        hasNumber(options, "itemHeight")) {
        const std::string path = dataFilePath(charMapFile);
        if (!path.empty()) {
            const float scale = WKDirector::sharedDirector()->getContentScaleFactor();
            // The item sizes are divided by the content scale factor: an itemWidth of 24 with a
            // factor of 2 gives 12. A factor of zero or below counts as 1, which keeps the
            // division defined.
            const float divisor = scale > 0.0f ? scale : 1.0f;
            const int itemWidth = WidgetReader::truncateToInt(json()->getFloatValue(options, "itemWidth") / divisor);
            const int itemHeight = WidgetReader::truncateToInt(json()->getFloatValue(options, "itemHeight") / divisor);
            labelAtlas->setProperty(stringValue, path, itemWidth, itemHeight, startCharMap);
        }
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options) {
    ui::LabelBMFont* labelBMFont = dynamic_cast<ui::LabelBMFont*>(widget);
    if (!labelBMFont) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const std::string path = dataFilePath(json()->getStringValue(options, "fileName"));
    // Font and text are independent: without a usable font path the text is still set, and without
    // a text the font is still loaded.
    if (!path.empty()) {
        labelBMFont->setFntFile(path.c_str());
    }
    if (const char* text = json()->getStringValue(options, "text")) {
        labelBMFont->setText(text);
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options) {
    ui::LoadingBar* loadingBar = dynamic_cast<ui::LoadingBar*>(widget);
    if (!loadingBar) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool merged = json()->getBoolValue(options, "useMergedTexture");
    const ImageName image = imageName(options, "texture", merged);
    // Runs even without a texture name, and then passes null as the path.
    loadingBar->loadTexture(image.c_str(), image.textureType);
    loadingBar->setDirection(json()->getIntValue(options, "direction"));
    loadingBar->setPercent(json()->getIntValue(options, "percent"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    ui::Slider* slider = dynamic_cast<ui::Slider*>(widget);
    if (!slider) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool scale9 = json()->getBoolValue(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    const float length = json()->getFloatValue(options, "length");
    const bool merged = json()->getBoolValue(options, "useMergedTexture");
    // The test is for the key, not for a usable name. When the key is there but its name gives no
    // path, the bar is loaded with null and the size is still set from the length.
    if (has(options, "barFileName")) {
        const ImageName bar = imageName(options, "barFileName", merged);
        slider->loadBarTexture(bar.c_str(), bar.textureType);
        if (scale9) {
            // Only the length comes from the options; the height is the slider's content height at
            // this moment, after the bar texture call. With a length of 300 and a content height
            // of 20 the size is 300 by 20.
            slider->setSize(WKSize(length, slider->getContentSize().height));
        }
    }
    // The ball and progress images are loaded whether or not their keys exist, unlike the bar
    // above.
    const ImageName normal = imageName(options, "ballNormal", merged);
    const ImageName pressed = imageName(options, "ballPressed", merged);
    const ImageName disabled = imageName(options, "ballDisabled", merged);
    slider->loadBallTextures(normal.c_str(), pressed.c_str(), disabled.c_str(), normal.textureType);
    slider->setPercent(json()->getIntValue(options, "percent"));
    const ImageName progress = imageName(options, "progressBarFileName", merged);
    slider->loadProgressBarTexture(progress.c_str(), progress.textureType);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
    ui::TextField* textField = dynamic_cast<ui::TextField*>(widget);
    if (!textField) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    applyJsonTextFieldProps(textField, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// Serves "Panel" nodes directly and scroll views by way of
// setPropsForScrollViewFromJsonDictionary, so the widget may be of a class derived from Layout.
void WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) {
        return;
    }
    setPropsForWidgetFromJsonDictionary(widget, options);
    // Scroll views and list views keep the clipping they already have; "clipAble" is read for
    // other layouts only.
    if (!dynamic_cast<ui::ScrollView*>(widget) && !dynamic_cast<ui::ListView*>(widget)) {
        layout->setClippingEnabled(json()->getBoolValue(options, "clipAble"));
    }
    const bool merged = json()->getBoolValue(options, "useMergedTexture");
    const ImageName image = imageName(options, "backGroundImage", merged);
    applyJsonBackGroundProps(layout, options, image.c_str(), image.textureType, false);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// The class is tested before the layout step, because that step would accept a plain panel and
// fill it. The layout step brings in the common, background and colour options; the colours are
// applied once more after the scroll properties.
void WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options) {
    ui::ScrollView* scrollView = dynamic_cast<ui::ScrollView*>(widget);
    if (!scrollView) {
        return;
    }
    setPropsForLayoutFromJsonDictionary(widget, options);
    applyJsonScrollViewProps(scrollView, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

}  // namespace extension
}  // namespace wick
