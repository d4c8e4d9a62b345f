/*
 * Turns the parsed JSON of a GUI file into a widget tree, keeping here the steps that format
 * generations share and leaving each node to the derived reader. createWidget drives a read: it
 * stores the file's directory, loads the sprite sheets, records the design size, has the tree
 * built from depth 0 and hands the animation section over with the root. mayBuildChildrenAt bounds
 * the derived reader's recursion, and attachChild links a finished child to its parent. The
 * applyJson functions hold no state: they copy groups of options onto an existing widget, and a
 * key tested for presence first leaves the widget's own value alone when it is missing.
 */
#include "extensions/reader/gui/WidgetPropertiesReader.h"

#include <climits>
#include <cstdio>
#include <set>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

namespace {

// createWidget hides this function with a local pointer of the same name, so it writes json->
// where the other methods write json()->.
JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// A colour component read from a file keeps the low 8 bits of its integer.
uint8_t component(const rapidjson::Value& options, const char* key, int def) {
    // The cast wraps modulo 256 and does not clamp: 300 becomes 44, 256 becomes 0 and -1 becomes
    // 255.
    return static_cast<uint8_t>(json()->getIntValue(options, key, def));
}

}  // namespace

WidgetPropertiesReader::WidgetPropertiesReader() : m_depthReported(false) {}

WidgetPropertiesReader::~WidgetPropertiesReader() = default;

std::string WidgetPropertiesReader::directoryOf(const std::string& path) {
    // For "gui/menu/main.json" the last slash is at index 8, so the first 9 characters,
    // "gui/menu/", are kept; "main.json" gives an empty text.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WidgetPropertiesReader::hasNumber(const rapidjson::Value& options, const char* key) {
    return json()->getSubDictionary(options, key).IsNumber();
}

ui::Widget* WidgetPropertiesReader::widgetFromJsonDictionary(const rapidjson::Value& node) {
    return widgetFromJsonNode(node, 0);
}

ui::Widget* WidgetPropertiesReader::createWidget(const rapidjson::Value& document, const char* fileDirectory,
                                                 const char* fileName) {
    JsonDictionaryHelper* json = JsonDictionaryHelper::sharedHelper();
    // Must be set before the sheets are loaded, because dataFilePath resolves their names against
    // it. A null directory becomes empty text, since a std::string cannot be assigned from null.
    m_filePath = fileDirectory ? fileDirectory : "";

    const rapidjson::Value& textures = json->getArray(document, "textures");
    const int textureCount = json->getArraySize(textures);
    std::set<std::string> triedSheets;
    for (int i = 0; i < textureCount; ++i) {
        // The sheets are loaded before the tree is built, so their frames are already in the
        // shared cache while the widgets are being made.
        loadSpriteSheet(json->getStringElement(textures, i), &triedSheets);
    }

    const float width = json->getFloatValue(document, "designWidth");
    const float height = json->getFloatValue(document, "designHeight");
    // This only logs; the read goes on, and recordDesignSize picks the fallback for the stored
    // size.
    if (width <= 0.0f || height <= 0.0f) {
        WKLog("Read design size error!");
    }
    recordDesignSize(fileName, width, height);

    ui::Widget* root = widgetFromJsonDictionary(json->getSubDictionary(document, "widgetTree"));
    // A root that got a size from its own options keeps it. With a design size of 960 x 0, a root
    // without a size is set to 960 x 0, while the size recorded for the file is the window's.
    if (root && root->getContentSize().equals(WKSize(0.0f, 0.0f))) {
        // The raw values, also when the design size fell back to the window.
        root->setSize(WKSize(width, height));
    }

    // Comes last because it takes the finished root; it is also called when the tree gave no root,
    // with null in its place.
    ActionManager::getInstance()->initWithDictionary(fileName, json->getSubDictionary(document, "animation"),
                                                     root);
    return root;
}

std::string WidgetPropertiesReader::dataFilePath(const char* name) const {
    // An empty name ends here without asking the file utilities, and loadSpriteSheet takes the
    // empty result as nothing to load.
    if (!name || name[0] == '\0') {
        return std::string();
    }
    // The file utilities decide which names stay inside the resource
    // folders (and say so in the log when they refuse one).
    return WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(name, m_filePath.c_str());
}

void WidgetPropertiesReader::loadSpriteSheet(const char* name, std::set<std::string>* tried) const {
    // insert reports false for a name already in the set, so a repeated mention stops before its
    // path is resolved again.
    if (!name || !tried->insert(name).second) {
        return;
    }
    const std::string path = dataFilePath(name);
    if (!path.empty() && tried->insert(path).second) {
        WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
    }
}

void WidgetPropertiesReader::recordDesignSize(const char* fileName, float width, float height) {
    // One bad side replaces both: 960 x 0 is stored as the whole window size, never as a mix of
    // the two.
    if (width <= 0.0f || height <= 0.0f) {
        GUIReader::getInstance()->storeFileDesignSize(fileName, WKDirector::sharedDirector()->getWinSize());
    } else {
        GUIReader::getInstance()->storeFileDesignSize(fileName, WKSize(width, height));
    }
}

void WidgetPropertiesReader::attachChild(ui::Widget* parent, ui::Widget* child) {
    // A child that could not be built arrives as null and is simply left out, so callers need no
    // test of their own.
    if (!parent || !child) {
        return;
    }
    // The parent's real type picks the call, not the class name in the file. The special
    // containers are tested before the plain addChild, which would accept them as ordinary widgets
    // and bypass their page and item lists.
    if (ui::PageView* pageView = dynamic_cast<ui::PageView*>(parent)) {
        // A page view holds containers only; another child is left to the
        // autorelease pool.
        if (ui::Layout* page = dynamic_cast<ui::Layout*>(child)) {
            pageView->addPage(page);
        }
    } else if (ui::ListView* listView = dynamic_cast<ui::ListView*>(parent)) {
        listView->pushBackItem(child);
    } else {
        parent->addChild(child);
    }
}

bool WidgetPropertiesReader::mayBuildChildrenAt(int depth) {
    // Depth counts from 0 at the root. A node at depth 126 may have children, since 127 < 128; one
    // at depth 127 may not, which leaves levels 0 to 127, or 128 in all.
    if (depth + 1 < kMaxTreeDepth) {
        return true;
    }
    if (!m_depthReported) {
        // The flag is not cleared again, so the one log line per read relies on each read having
        // its own reader object.
        m_depthReported = true;
        WKLog("GUI file: widget tree deeper than %d levels, the widgets below are skipped", kMaxTreeDepth);
    }
    return false;
}

void WidgetPropertiesReader::applyJsonColorProps(ui::Widget* widget, const rapidjson::Value& options) {
    if (hasNumber(options, "opacity")) {
        widget->setOpacity(component(options, "opacity", 255));
    }
    // Unlike the opacity, the colour is set even when its keys are missing, and the widget then
    // becomes white.
    widget->setColor(wkc3(component(options, "colorR", 255), component(options, "colorG", 255),
                          component(options, "colorB", 255)));
    // Widget type 1 is a container. The default fills each axis on its own: a label whose file
    // gives only "anchorPointX" 1 gets the anchor (1, 0.5).
    const float anchor = widget->getWidgetType() == 1 ? 0.0f : 0.5f;
    widget->setAnchorPoint(WKPoint(json()->getFloatValue(options, "anchorPointX", anchor),
                                   json()->getFloatValue(options, "anchorPointY", anchor)));
    widget->setFlipX(json()->getBoolValue(options, "flipX"));
    widget->setFlipY(json()->getBoolValue(options, "flipY"));
}

void WidgetPropertiesReader::applyJsonButtonTitleProps(ui::Button* button, const rapidjson::Value& options) {
    if (const char* text = json()->getStringValue(options, "text")) {
        button->setTitleText(text);
    }
    // Set in any case, so a button without colour keys gets a white title whatever colour it had
    // before.
    button->setTitleColor(wkc3(component(options, "textColorR", 255), component(options, "textColorG", 255),
                               component(options, "textColorB", 255)));
    if (hasNumber(options, "fontSize")) {
        button->setTitleFontSize(
            static_cast<float>(WidgetReader::fileFontSize(json()->getIntValue(options, "fontSize"))));
    }
    if (const char* fontName = json()->getStringValue(options, "fontName")) {
        button->setTitleFontName(fontName);
    }
}

void WidgetPropertiesReader::applyJsonLabelProps(ui::Label* label, const rapidjson::Value& options) {
    label->setTouchScaleEnabled(json()->getBoolValue(options, "touchScaleEnable"));
    if (hasNumber(options, "fontSize")) {
        label->setFontSize(WidgetReader::fileFontSize(json()->getIntValue(options, "fontSize")));
    }
    if (const char* fontName = json()->getStringValue(options, "fontName")) {
        label->setFontName(fontName);
    }
    // Both sides are needed; a width alone leaves the label's text area as it was.
    if (hasNumber(options, "areaWidth") && hasNumber(options, "areaHeight")) {
        label->setTextAreaSize(WidgetReader::fileTextArea(
            WKSize(json()->getFloatValue(options, "areaWidth"), json()->getFloatValue(options, "areaHeight"))));
    }
    if (hasNumber(options, "hAlignment")) {
        label->setTextHorizontalAlignment(json()->getIntValue(options, "hAlignment"));
    }
    if (hasNumber(options, "vAlignment")) {
        label->setTextVerticalAlignment(json()->getIntValue(options, "vAlignment"));
    }
    // Last: the label renders its text once, with everything above.
    if (const char* text = json()->getStringValue(options, "text")) {
        label->setText(text);
    }
}

void WidgetPropertiesReader::applyJsonTextFieldProps(ui::TextField* textField, const rapidjson::Value& options) {
    if (const char* placeHolder = json()->getStringValue(options, "placeHolder")) {
        textField->setPlaceHolder(placeHolder);
    }
    if (const char* text = json()->getStringValue(options, "text")) {
        textField->setText(text);
    }
    if (hasNumber(options, "fontSize")) {
        textField->setFontSize(WidgetReader::fileFontSize(json()->getIntValue(options, "fontSize")));
    }
    if (const char* fontName = json()->getStringValue(options, "fontName")) {
        textField->setFontName(fontName);
    }
    // As with a label's text area, one side without the other changes nothing.
    if (hasNumber(options, "touchSizeWidth") && hasNumber(options, "touchSizeHeight")) {
        textField->setTouchSize(WKSize(json()->getFloatValue(options, "touchSizeWidth"),
                                       json()->getFloatValue(options, "touchSizeHeight")));
    }
    const bool maxLengthEnabled = json()->getBoolValue(options, "maxLengthEnable");
    textField->setMaxLengthEnabled(maxLengthEnabled);
    // The switch is written either way, but the length is read only when it is on, so a
    // "maxLength" beside a false "maxLengthEnable" has no effect.
    if (maxLengthEnabled) {
        textField->setMaxLength(json()->getIntValue(options, "maxLength"));
    }
    const bool passwordEnabled = json()->getBoolValue(options, "passwordEnable");
    textField->setPasswordEnabled(passwordEnabled);
    // The style text likewise counts only with the password switch on, and a missing one leaves
    // the field's own style in place.
    if (passwordEnabled) {
        if (const char* style = json()->getStringValue(options, "passwordStyleText")) {
            textField->setPasswordStyleText(style);
        }
    }
}

void WidgetPropertiesReader::applyJsonBackGroundProps(ui::Layout* layout, const rapidjson::Value& options,
                                                      const char* image, int imageType, bool skipMissingImage) {
    const bool scale9 = json()->getBoolValue(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    // Colour parts missing here default to 0, not 255 as for widgets and titles, and so does the
    // opacity: a file without these keys asks for black at opacity 0.
    const wkColor3B color =
        wkc3(component(options, "bgColorR", 0), component(options, "bgColorG", 0), component(options, "bgColorB", 0));
    const wkColor3B startColor = wkc3(component(options, "bgStartColorR", 0), component(options, "bgStartColorG", 0),
                                      component(options, "bgStartColorB", 0));
    const wkColor3B endColor = wkc3(component(options, "bgEndColorR", 0), component(options, "bgEndColorG", 0),
                                    component(options, "bgEndColorB", 0));
    layout->setBackGroundColorVector(
        WKPoint(json()->getFloatValue(options, "vectorX"), json()->getFloatValue(options, "vectorY")));
    const uint8_t colorOpacity = component(options, "bgColorOpacity", 0);
    layout->setBackGroundColorType(json()->getIntValue(options, "colorType"));
    // The gradient pair and the plain colour are both passed on whatever "colorType" says;
    // choosing between them is left to the layout.
    layout->setBackGroundGradientColors(startColor, endColor);
    layout->setBackGroundColor(color);
    layout->setBackGroundColorOpacity(colorOpacity);
    // A null image with skipMissingImage true leaves the layout's image untouched; with it false,
    // the null itself reaches setBackGroundImage.
    if (image || !skipMissingImage) {
        layout->setBackGroundImage(image, imageType);
    }
    // Cap insets matter only to a nine-slice image, so without the switch those in the file are
    // not even read.
    if (scale9) {
        layout->setBackGroundImageCapInsets(WidgetReader::capInsetsFromJsonDictionary(options));
    }
}

void WidgetPropertiesReader::applyJsonScrollViewProps(ui::ScrollView* scrollView, const rapidjson::Value& options) {
    scrollView->setInnerContainerSize(
        WKSize(json()->getFloatValue(options, "innerWidth"), json()->getFloatValue(options, "innerHeight")));
    // The direction is read as a float and then made an int, unlike "colorType", which is read as
    // an int directly.
    scrollView->setDirection(WidgetReader::truncateToInt(json()->getFloatValue(options, "direction")));
    scrollView->setBounceEnabled(json()->getBoolValue(options, "bounceEnable"));
}

}  // namespace extension
}  // namespace wick
