/*
 * Builds widget trees from the newer JSON nodes and from binary GUI files. In both forms a node's
 * class name selects a widget and a reader object through GUIReader; the reader applies the
 * options, option keys it does not know are reported, and the children are built by recursion and
 * attached. createWidgetFromBinary handles a whole file around that: sprite sheets, design size,
 * widget tree, then animations. The property operations for the widget classes read JSON options
 * directly and resolve image records through resource. For a widget of another class they apply
 * the common options and stop there.
 */
#include "extensions/reader/gui/WidgetPropertiesReader0300.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/Margin.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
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
#include "extensions/reader/widgetreaders/WidgetReaderProtocol.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// True only for a JSON true or false. A number or a text gives false, and the callers then leave
// the widget's own setting alone.
bool hasBool(const rapidjson::Value& options, const char* key) {
    return json()->getSubDictionary(options, key).IsBool();
}

// Values compared with CsbNode::GetType. A widget node has to be an object and a list of children
// an array; nodes of another type are passed over.
const int kCsbObject = 3;
const int kCsbArray = 4;

// Names the keys of a widget's options that its reader does not read. A
// reader of a game's own knows its keys; the built-in ones say theirs.
void noteUnknownKeys(const std::string& className, WidgetReaderProtocol* reader, const std::vector<std::string>& keys) {
    // A null reader ends here too, since dynamic_cast of null gives null. Callers can therefore
    // pass whatever reader they ended up with.
    const WidgetReader* known = dynamic_cast<const WidgetReader*>(reader);
    if (!known) {
        return;
    }
    // "customProperty" is listed here because this generation reads it itself, in
    // applyCustomProperty. Without the entry it could be reported as unknown although it is used.
    std::set<std::string> names{"customProperty"};
    known->addOptionKeys(&names);
    GUIReader::getInstance()->noteUnknownOptionKeys(className.c_str(), names, keys);
}

}  // namespace

// A node goes through three steps: create the widget, let a reader apply the options, then build
// the children. The result is null when the class name is missing or no widget could be created,
// and the children are then not read.
ui::Widget* WidgetPropertiesReader0300::widgetFromJsonNode(const rapidjson::Value& node, int depth) {
    const char* className = json()->getStringValue(node, "classname");
    if (!className) {
        return nullptr;
    }
    GUIReader* guiReader = GUIReader::getInstance();
    ui::Widget* widget = guiReader->createWidgetByClassName(className);
    if (!widget) {
        return nullptr;
    }
    // A value of another type reads as empty options.
    const rapidjson::Value& options = json()->getSubDictionary(node, "options");

    // The first choice is a reader found by the class name in the file. If there is none, the
    // reader is chosen from the created widget itself, which can serve a class name that has no
    // reader of its own.
    WidgetReaderProtocol* reader =
        guiReader->createReaderByClassName(GUIReader::getWidgetReaderClassName(className));
    if (reader) {
        setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    } else {
        reader = guiReader->createReaderByClassName(GUIReader::getWidgetReaderClassNameFromWidget(widget));
        if (reader) {
            setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
            // Only this second route reads "customProperty". The class name from the file is
            // passed on, because the callback is looked up under it.
            applyCustomProperty(className, widget, json()->getStringValue(options, "customProperty"));
        }
    }
    std::vector<std::string> keys;
    // rapidjson allows MemberBegin only on an object, so options of another type are kept out and
    // give an empty list of keys.
    if (options.IsObject()) {
        for (auto member = options.MemberBegin(); member != options.MemberEnd(); ++member) {
            // The name is built with its length, so a key holding a zero character is kept whole.
            keys.emplace_back(member->name.GetString(), member->name.GetStringLength());
        }
    }
    noteUnknownKeys(className, reader, keys);

    const rapidjson::Value& children = json()->getArray(node, "children");
    const int childCount = json()->getArraySize(children);
    // A refused depth drops the children but keeps this widget with its options.
    if (childCount > 0 && mayBuildChildrenAt(depth)) {
        for (int i = 0; i < childCount; ++i) {
            // The child is null when its node could not be built. No test is made here, so
            // attachChild has to accept null.
            attachChild(widget, widgetFromJsonNode(json()->getArrayElement(children, i), depth + 1));
        }
    }
    return widget;
}

// A null reader or widget makes this a no-op. The options are handed on unchanged; what is read
// from them is up to the reader.
void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader,
                                                                        ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
    if (reader && widget) {
        reader->setPropsFromJsonDictionary(widget, options);
    }
}

// Parses the text held in "customProperty" as a JSON document of its own and hands the result to
// the custom step. The JSON and the binary route both come through here.
void WidgetPropertiesReader0300::applyCustomProperty(const std::string& className, ui::Widget* widget,
                                                     const char* text) {
    // A custom widget without its own text has nothing for the custom step.
    if (!text) {
        return;
    }
    // The document lives only for this call, so a callback must copy whatever it wants to keep
    // from the custom options.
    rapidjson::Document customOptions;
    parseJsonText(customOptions, text, std::strlen(text));
    setPropsForAllCustomWidgetFromJsonDictionary(className, widget, customOptions);
}

// A custom callback consists of an object and a member function, each held in its own map under
// the class name. If only one of them is found, or either is null, nothing is called and nothing
// is reported.
void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(
    const std::string& className, ui::Widget* widget, const rapidjson::Value& customOptions) {
    GUIReader* guiReader = GUIReader::getInstance();
    // Both maps are copied into locals, so the iterators below stay valid even if the callback
    // changes the registrations while it runs.
    const std::map<std::string, WKObject*> objects = guiReader->getParseObjectMap();
    const std::map<std::string, SEL_ParseEvent> callbacks = guiReader->getParseCallBackMap();
    const auto object = objects.find(className);
    const auto callback = callbacks.find(className);
    if (object != objects.end() && callback != callbacks.end() && object->second && callback->second) {
        (object->second->*(callback->second))(className, widget, customOptions);
    }
}

// Walks the root's children twice: the first pass loads the sheets, takes the design size and
// builds the tree, the second looks for the animation. The first pass handles keys in file order,
// so the tree is built with only the textures and design size that stand before it. Returns null
// without a loader, a root or a tree that can be built.
ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(CsbLoader* loader, const CsbNode* root,
                                                               const char* fileName) {
    if (!loader || !root) {
        return nullptr;
    }
    // Set before any child is handled, because file names in the options are resolved against the
    // directory of the GUI file. A null fileName is looked up as an empty name.
    m_filePath = directoryOf(WKFileUtils::sharedFileUtils()->fullPathForFilename(fileName ? fileName : ""));

    float width = 0.0f;
    float height = 0.0f;
    ui::Widget* widget = nullptr;
    const int count = root->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = root->GetChild(loader, i);
        if (!child) {
            continue;
        }
        const std::string key = child->GetName(loader);
        if (key == "textures") {
            const int textureCount = child->GetChildNum();
            // One set is shared by the entries of this list, so loadSpriteSheet can tell which
            // sheets were already tried.
            std::set<std::string> triedSheets;
            for (int t = 0; t < textureCount; ++t) {
                const CsbNode* texture = child->GetChild(loader, t);
                if (texture) {
                    loadSpriteSheet(texture->GetValue(loader), &triedSheets);
                }
            }
        } else if (key == "designWidth") {
            // The binary form gives values as text, so a design width of "960" has to be converted
            // to a number.
            width = TextNumber::toFloat(child->GetValue(loader));
        } else if (key == "designHeight") {
            height = TextNumber::toFloat(child->GetValue(loader));
        } else if (key == "widgetTree") {
            // The design size is recorded before the tree is built, and even when the node turns
            // out not to be an object.
            recordDesignSize(fileName, width, height);
            if (child->GetType(loader) == kCsbObject) {
                widget = widgetFromBinary(loader, child);
            }
            // A root panel of size 0 by 0 takes the design size. With a design of 960 by 640 it is
            // given 960 by 640; a panel of 100 by 0 keeps its size, and so does a root that is not
            // a Layout.
            if (widget && widget->getContentSize().equals(WKSize(0.0f, 0.0f)) &&
                dynamic_cast<ui::Layout*>(widget)) {
                widget->setSize(WKSize(width, height));
            }
        }
    }

    // The animation is handed the finished widget, so it waits for a second pass. An "animation"
    // node standing before "widgetTree" therefore still gets the built tree. Only the first such
    // node is used.
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = root->GetChild(loader, i);
        if (child && std::strcmp(child->GetName(loader), "animation") == 0) {
            ActionManager::getInstance()->initWithBinary(fileName, widget, loader, child);
            break;
        }
    }
    return widget;
}

// The node passed in counts as depth 0, and each level of children below it adds one.
ui::Widget* WidgetPropertiesReader0300::widgetFromBinary(CsbLoader* loader, const CsbNode* node) {
    return widgetFromBinaryNode(loader, node, 0);
}

// Collects the class name, the options and the children first and uses them afterwards. Their
// order in the file therefore does not matter, although options can be applied only once the
// widget exists. What follows takes the same two reader routes as the JSON form.
ui::Widget* WidgetPropertiesReader0300::widgetFromBinaryNode(CsbLoader* loader, const CsbNode* node, int depth) {
    if (!loader || !node) {
        return nullptr;
    }
    GUIReader* guiReader = GUIReader::getInstance();
    std::string className;
    ui::Widget* widget = nullptr;
    const CsbNode* options = nullptr;
    const CsbNode* children = nullptr;
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = node->GetChild(loader, i);
        if (!child) {
            continue;
        }
        const char* key = child->GetName(loader);
        if (std::strcmp(key, "classname") == 0) {
            const char* value = child->GetValue(loader);
            // An empty class name leaves className empty and creates no widget, so no reader is
            // looked up by name below.
            if (value[0] != '\0') {
                className = value;
                widget = guiReader->createWidgetByClassName(value);
            }
        } else if (std::strcmp(key, "options") == 0) {
            options = child;
        } else if (std::strcmp(key, "children") == 0) {
            children = child;
        }
    }

    WidgetReaderProtocol* reader = className.empty()
                                       ? nullptr
                                       : guiReader->createReaderByClassName(
                                             GUIReader::getWidgetReaderClassName(className));
    // A reader found by name settles the route even when the node has no options; nothing is
    // applied then, and the fallback is not tried.
    if (reader) {
        if (widget && options) {
            setPropsForAllWidgetFromBinary(reader, widget, loader, options);
        }
    } else {
        reader = guiReader->createReaderByClassName(GUIReader::getWidgetReaderClassNameFromWidget(widget));
        if (reader && widget && options) {
            setPropsForAllWidgetFromBinary(reader, widget, loader, options);
            const int optionCount = options->GetChildNum();
            // Binary options are a list of child nodes, so "customProperty" has to be searched for
            // by name. The first match is used and ends the loop.
            for (int i = 0; i < optionCount; ++i) {
                const CsbNode* option = options->GetChild(loader, i);
                if (option && std::strcmp(option->GetName(loader), "customProperty") == 0) {
                    applyCustomProperty(className, widget, option->GetValue(loader));
                    break;
                }
            }
        }
    }

    // Stands after both routes because the second one may have replaced the reader, and the known
    // keys are asked of the reader finally chosen.
    if (widget && options) {
        std::vector<std::string> keys;
        for (int i = 0; i < options->GetChildNum(); ++i) {
            if (const CsbNode* option = options->GetChild(loader, i)) {
                keys.emplace_back(option->GetName(loader));
            }
        }
        noteUnknownKeys(className, reader, keys);
    }

    // Children are not built without a widget, as there would be nothing to attach them to.
    if (widget && children && children->GetType(loader) == kCsbArray) {
        const int childCount = children->GetChildNum();
        if (childCount > 0 && mayBuildChildrenAt(depth)) {
            for (int i = 0; i < childCount; ++i) {
                const CsbNode* child = children->GetChild(loader, i);
                // An element that is not an object is skipped without ending the loop: of an
                // object, a text and another object, the first and the third are built.
                if (child && child->GetType(loader) == kCsbObject) {
                    attachChild(widget, widgetFromBinaryNode(loader, child, depth + 1));
                }
            }
        }
    }
    return widget;
}

// Needs all four pointers; with any of them null the widget stays as it is.
void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                                CsbLoader* loader, const CsbNode* options) {
    if (reader && widget && loader && options) {
        reader->setPropsFromBinary(widget, loader, options);
    }
}

// Reads the image record under key, made of "resourceType" and "path". Type 0 is a file and gives
// the result of dataFilePath, type 1 is a sprite frame and gives the path as written; another
// type, or a frame without a path, gives an empty name. A record with type 1 and the path "ok.png"
// thus yields "ok.png" and true, while the same path with type 2 yields an empty name and false.
bool WidgetPropertiesReader0300::resource(const rapidjson::Value& options, const char* key, std::string* name,
                                          int* type) const {
    const rapidjson::Value& record = json()->getSubDictionary(options, key);
    *type = json()->getIntValue(record, "resourceType");
    const char* path = json()->getStringValue(record, "path");
    if (*type == 0) {
        *name = dataFilePath(path);
    } else if (*type == 1 && path) {
        // A sprite-frame name is a name, not a path.
        *name = path;
    } else {
        name->clear();
    }
    // Both outputs are written on failure as well, so callers can reuse the same variables for
    // several images without an earlier name carrying over.
    return !name->empty();
}

// The common step. It tests for null itself because most class operations call it before their
// dynamic_cast. Unlike the older generation it does not read "width" and "height"; the layout and
// loading bar operations do that themselves.
void WidgetPropertiesReader0300::setPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    if (!widget) {
        return;
    }
    if (hasBool(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(json()->getBoolValue(options, "ignoreSize"));
    }
    // From here to the position, values are written without a test for their keys, so a missing
    // key does not keep the widget's own value.
    widget->setSizeType(json()->getIntValue(options, "sizeType"));
    widget->setPositionType(json()->getIntValue(options, "positionType"));
    widget->setSizePercent(
        WKPoint(json()->getFloatValue(options, "sizePercentX"), json()->getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(WKPoint(json()->getFloatValue(options, "positionPercentX"),
                                       json()->getFloatValue(options, "positionPercentY")));
    widget->setTag(json()->getIntValue(options, "tag"));
    widget->setActionTag(json()->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json()->getBoolValue(options, "touchAble"));
    widget->setName(json()->getStringValue(options, "name", "default"));
    widget->setPosition(WKPoint(json()->getFloatValue(options, "x"), json()->getFloatValue(options, "y")));
    // Written only when a number is given, so that a missing key cannot change the widget's scale
    // or rotation.
    if (hasNumber(options, "scaleX")) {
        widget->setScaleX(json()->getFloatValue(options, "scaleX"));
    }
    if (hasNumber(options, "scaleY")) {
        widget->setScaleY(json()->getFloatValue(options, "scaleY"));
    }
    if (hasNumber(options, "rotation")) {
        widget->setRotation(json()->getFloatValue(options, "rotation"));
    }
    if (hasBool(options, "visible")) {
        widget->setVisible(json()->getBoolValue(options, "visible"));
    }
    widget->setZOrder(json()->getIntValue(options, "ZOrder"));

    WidgetReader::setLayoutParameterFromJsonDictionary(widget, options);
}

// Shares applyJsonColorProps with the older generation, but passes over a null widget.
void WidgetPropertiesReader0300::setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options) {
    if (widget) {
        applyJsonColorProps(widget, options);
    }
}

// The common options are applied before the class is tested, so a widget that is not a button gets
// those and nothing else, not even the colours.
void WidgetPropertiesReader0300::setPropsForButtonFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Button* button = dynamic_cast<ui::Button*>(widget);
    if (!button) {
        return;
    }
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    // These two are reused for all three images. resource rewrites both on each call, so the type
    // belongs to the name just read.
    std::string name;
    int type = 0;
    // Each image is loaded separately with its own type, so the normal image may be a file and the
    // pressed one a sprite frame. A missing image causes no load call.
    if (resource(options, "normalData", &name, &type)) {
        button->loadTextureNormal(name.c_str(), type);
    }
    if (resource(options, "pressedData", &name, &type)) {
        button->loadTexturePressed(name.c_str(), type);
    }
    if (resource(options, "disabledData", &name, &type)) {
        button->loadTextureDisabled(name.c_str(), type);
    }
    // Cap insets and size count only in scale-9 mode, and the size needs both numbers: with a
    // scale9Width of 200 and no scale9Height, no size is set here.
    if (scale9) {
        button->setCapInsets(WidgetReader::capInsetsFromJsonDictionary(options));
        if (hasNumber(options, "scale9Width") && hasNumber(options, "scale9Height")) {
            button->setSize(WKSize(json()->getFloatValue(options, "scale9Width"),
                                   json()->getFloatValue(options, "scale9Height")));
        }
    }
    applyJsonButtonTitleProps(button, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::CheckBox* checkBox = dynamic_cast<ui::CheckBox*>(widget);
    if (!checkBox) {
        return;
    }
    typedef void (ui::CheckBox::*Loader)(const char*, int);
    // Pairs the key of each record with the member function that loads it. A further image needs
    // only a row here, provided its loader takes a name and a type.
    static const struct {
        const char* key;
        Loader load;
    } kImages[] = {
        {"backGroundBoxData", &ui::CheckBox::loadTextureBackGround},
        {"backGroundBoxSelectedData", &ui::CheckBox::loadTextureBackGroundSelected},
        {"frontCrossData", &ui::CheckBox::loadTextureFrontCross},
        {"backGroundBoxDisabledData", &ui::CheckBox::loadTextureBackGroundDisabled},
        {"frontCrossDisabledData", &ui::CheckBox::loadTextureFrontCrossDisabled},
    };
    for (const auto& image : kImages) {
        std::string name;
        int type = 0;
        // A row without a usable image is passed over, and the rows after it are still tried.
        if (resource(options, image.key, &name, &type)) {
            (checkBox->*image.load)(name.c_str(), type);
        }
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForImageViewFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::ImageView* imageView = dynamic_cast<ui::ImageView*>(widget);
    if (!imageView) {
        return;
    }
    std::string name;
    int type = 0;
    // The image is loaded before scale-9 is switched, the reverse of the order in the button
    // operation.
    if (resource(options, "fileNameData", &name, &type)) {
        imageView->loadTexture(name.c_str(), type);
    }
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        if (hasNumber(options, "scale9Width") && hasNumber(options, "scale9Height")) {
            imageView->setSize(WKSize(json()->getFloatValue(options, "scale9Width"),
                                      json()->getFloatValue(options, "scale9Height")));
        }
        imageView->setCapInsets(WidgetReader::capInsetsFromJsonDictionary(options));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLabelFromJsonDictionary(ui::Widget* widget,
                                                                    const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Label* label = dynamic_cast<ui::Label*>(widget);
    if (!label) {
        return;
    }
    applyJsonLabelProps(label, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelAtlas* labelAtlas = dynamic_cast<ui::LabelAtlas*>(widget);
    if (!labelAtlas) {
        return;
    }
    const char* stringValue = json()->getStringValue(options, "stringValue");
    const char* startCharMap = json()->getStringValue(options, "startCharMap");
    const rapidjson::Value& record = json()->getSubDictionary(options, "charMapFileData");
    // "charMapFile" must exist as a text, but its value is not used: the path comes from the
    // "charMapFileData" record. Only resource type 0 is accepted, as the path is resolved as a
    // file.
    if (stringValue && startCharMap && json()->getStringValue(options, "charMapFile") &&
        hasNumber(options, "itemWidth") && hasNumber(options, "itemHeight") &&
        json()->getIntValue(record, "resourceType") == 0) {
        const std::string path = dataFilePath(json()->getStringValue(record, "path"));
        if (!path.empty()) {
            // The item sizes are not divided by the content scale factor as in the older
            // generation: an itemWidth of 24 stays 24 whatever the factor.
            labelAtlas->setProperty(stringValue, path, WidgetReader::truncateToInt(json()->getFloatValue(options, "itemWidth")),
                                    WidgetReader::truncateToInt(json()->getFloatValue(options, "itemHeight")), startCharMap);
        }
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelBMFont* labelBMFont = dynamic_cast<ui::LabelBMFont*>(widget);
    if (!labelBMFont) {
        return;
    }
    // The font file is a file beside the GUI file like every other record's;
    // a font has no sprite-frame form.
    std::string name;
    int type = 0;
    // resource also succeeds for sprite frames, so the type has to be tested once more.
    if (resource(options, "fileNameData", &name, &type) && type == 0) {
        labelBMFont->setFntFile(name.c_str());
    }
    // The text is set even if no font file was loaded.
    if (const char* text = json()->getStringValue(options, "text")) {
        labelBMFont->setText(text);
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LoadingBar* loadingBar = dynamic_cast<ui::LoadingBar*>(widget);
    if (!loadingBar) {
        return;
    }
    std::string name;
    int type = 0;
    if (resource(options, "textureData", &name, &type)) {
        loadingBar->loadTexture(name.c_str(), type);
    }
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    loadingBar->setScale9Enabled(scale9);
    // The size is taken from "width" and "height" in scale-9 mode only. The common step of this
    // generation does not read them, so without scale-9 the two keys have no effect in this
    // operation.
    if (scale9) {
        loadingBar->setCapInsets(WidgetReader::capInsetsFromJsonDictionary(options));
        loadingBar->setSize(
            WKSize(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    }
    loadingBar->setDirection(json()->getIntValue(options, "direction"));
    loadingBar->setPercent(json()->getIntValue(options, "percent"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForSliderFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Slider* slider = dynamic_cast<ui::Slider*>(widget);
    if (!slider) {
        return;
    }
    const bool scale9 = json()->getBoolValue(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    std::string name;
    int type = 0;
    // The "barFileName" key decides whether the bar is handled at all, though the image itself is
    // taken from "barFileNameData".
    if (json()->checkKeyExists(options, "barFileName")) {
        if (resource(options, "barFileNameData", &name, &type)) {
            slider->loadBarTexture(name.c_str(), type);
        }
        // Runs even when the bar image could not be resolved. The height is the content height
        // after a possible load: a length of 250 with a content height of 18 gives 250 by 18.
        if (scale9) {
            slider->setSize(WKSize(json()->getFloatValue(options, "length"), slider->getContentSize().height));
        }
    }
    // The balls and the progress bar do not depend on "barFileName"; each is loaded if its own
    // record resolves.
    if (resource(options, "ballNormalData", &name, &type)) {
        slider->loadBallTextureNormal(name.c_str(), type);
    }
    if (resource(options, "ballPressedData", &name, &type)) {
        slider->loadBallTexturePressed(name.c_str(), type);
    }
    if (resource(options, "ballDisabledData", &name, &type)) {
        slider->loadBallTextureDisabled(name.c_str(), type);
    }
    slider->setPercent(json()->getIntValue(options, "percent"));
    if (resource(options, "progressBarData", &name, &type)) {
        slider->loadProgressBarTexture(name.c_str(), type);
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForTextFieldFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::TextField* textField = dynamic_cast<ui::TextField*>(widget);
    if (!textField) {
        return;
    }
    applyJsonTextFieldProps(textField, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// Also the foundation of the page, scroll and list view operations, which call it once they have
// tested for their own class.
void WidgetPropertiesReader0300::setPropsForLayoutFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options) {
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) {
        return;
    }
    // With "adaptScreen" on, the window size wins and "width" and "height" are ignored: a panel of
    // 480 by 320 in a window of 960 by 640 is given 960 by 640.
    if (json()->getBoolValue(options, "adaptScreen")) {
        layout->setSize(WKDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(WKSize(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    }
    // Scroll views and list views are left out, so "clipAble" does not change their clipping.
    if (!dynamic_cast<ui::ScrollView*>(widget) && !dynamic_cast<ui::ListView*>(widget)) {
        layout->setClippingEnabled(json()->getBoolValue(options, "clipAble"));
    }
    std::string name;
    int type = 0;
    const bool hasImage = resource(options, "backGroundImageData", &name, &type);
    // A missing image is passed as null and not as an empty string. The type passed with it is
    // still the one read from the record.
    applyJsonBackGroundProps(layout, options, hasImage ? name.c_str() : nullptr, type, true);
    layout->setLayoutType(json()->getIntValue(options, "layoutType"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// A page view has no options of its own here and is treated as a layout. Exactly one branch runs,
// since the layout step already includes the common one.
void WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options) {
    if (dynamic_cast<ui::PageView*>(widget)) {
        setPropsForLayoutFromJsonDictionary(widget, options);
    } else {
        setPropsForWidgetFromJsonDictionary(widget, options);
    }
}

// The class is tested first so that the common step runs once: directly for another class, or
// inside the layout step for a scroll view.
void WidgetPropertiesReader0300::setPropsForScrollViewFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options) {
    ui::ScrollView* scrollView = dynamic_cast<ui::ScrollView*>(widget);
    if (!scrollView) {
        setPropsForWidgetFromJsonDictionary(widget, options);
        return;
    }
    setPropsForLayoutFromJsonDictionary(widget, options);
    applyJsonScrollViewProps(scrollView, options);
    // The layout step has applied the colours already; they are applied again after the scroll
    // properties.
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// Does not use applyJsonScrollViewProps: inner size, direction, gravity and item margin are set
// here one by one. The colours come from the layout step alone.
void WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options) {
    ui::ListView* listView = dynamic_cast<ui::ListView*>(widget);
    if (!listView) {
        setPropsForWidgetFromJsonDictionary(widget, options);
        return;
    }
    setPropsForLayoutFromJsonDictionary(widget, options);
    // Follows the layout step, which has set the outer size by then.
    listView->setInnerContainerSize(
        WKSize(json()->getFloatValue(options, "innerWidth"), json()->getFloatValue(options, "innerHeight")));
    // The direction is read as a float and then converted, unlike the gravity, which is read as an
    // integer directly.
    listView->setDirection(WidgetReader::truncateToInt(json()->getFloatValue(options, "direction")));
    listView->setGravity(json()->getIntValue(options, "gravity"));
    listView->setItemMargin(json()->getFloatValue(options, "itemMargin"));
}

}  // namespace extension
}  // namespace wick
