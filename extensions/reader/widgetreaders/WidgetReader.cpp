/*
 * Applies the properties that all widgets share and supplies the helpers the other widget readers
 * build on. JSON goes through two steps, the basic properties and then colour, opacity, anchor and
 * flips. Binary has a direct form that sets each key as it is met, and a collecting form that must
 * run as begin, walk, end on one widget, because the values in between sit in members of the
 * reader. During the walk each key is offered to the common code first, and what it does not know
 * goes to the calling reader's handler. Resource helpers turn a record into a texture name and
 * type.
 */
#include "extensions/reader/widgetreaders/WidgetReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/support/wkTruncatedInt.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/Margin.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/timeline/TimelineActionData.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

// A JSON anchor component: the container or plain-widget default when the
// key is missing or of another type, 0 when it is null.
float anchorComponent(const rapidjson::Value& options, const char* key, float missing) {
    // An explicit null and a missing key need different answers, so the key's existence is checked
    // when the value is null. With a default of 0.5, null gives 0, a missing key gives 0.5, and so
    // does a string.
    const rapidjson::Value& value = json()->getSubDictionary(options, key);
    if (value.IsNumber()) {
        return json()->getFloatValue(options, key, missing);
    }
    if (value.IsNull() && json()->checkKeyExists(options, key)) {
        return 0.0f;
    }
    return missing;
}

// A key that applies only when present: present with a bool or null (null
// reads as false); a value of another type counts as missing.
bool hasJsonBool(const rapidjson::Value& options, const char* key) {
    // A number does not count: "visible": 1 leaves the widget's visibility alone.
    const rapidjson::Value& value = json()->getSubDictionary(options, key);
    return value.IsBool() || (value.IsNull() && json()->checkKeyExists(options, key));
}

}  // namespace

WidgetReader* WidgetReader::getInstance() {
    static WidgetReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new WidgetReader();
    }
    return s_instance;
}

WKObject* WidgetReader::createInstance() { return getInstance(); }

// These members are working storage for the collecting binary pass. beginSetBasicProperties
// overwrites them for each widget, so the values here do not reach a widget that goes through the
// full sequence.
WidgetReader::WidgetReader()
    : m_sizePercentX(0.0f),
      m_sizePercentY(0.0f),
      m_positionPercentX(0.0f),
      m_positionPercentY(0.0f),
      m_width(0.0f),
      m_height(0.0f),
      m_color(wkc3(255, 255, 255)),
      m_opacity(0),
      m_position(0.0f, 0.0f),
      m_isAdaptScreen(false),
      m_anchorPoint(0.0f, 0.0f) {}

WidgetReader::~WidgetReader() = default;

// First half of the JSON path; colour, opacity, anchor and flips are left to
// setColorPropsFromJsonDictionary, which readers call after their own keys. Most setters run even
// when the key is missing and so replace the widget's value with the default.
void WidgetReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    if (!widget) {
        return;
    }
    // Unlike the keys below, this one is skipped when missing, so the widget keeps the mode it was
    // built with.
    if (hasJsonBool(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(json()->getBoolValue(options, "ignoreSize"));
    }
    widget->setSizeType(json()->getIntValue(options, "sizeType"));
    widget->setPositionType(json()->getIntValue(options, "positionType"));
    widget->setSizePercent(WKPoint(json()->getFloatValue(options, "sizePercentX"),
                                   json()->getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(WKPoint(json()->getFloatValue(options, "positionPercentX"),
                                       json()->getFloatValue(options, "positionPercentY")));
    widget->setSize(WKSize(json()->getFloatValue(options, "width"),
                           json()->getFloatValue(options, "height")));
    widget->setTag(json()->getIntValue(options, "tag"));
    // "actiontag" and "actionTag" are separate keys that differ in one letter's case. The first
    // becomes the widget's action tag, the second goes into the timeline data attached as its user
    // object.
    widget->setActionTag(json()->getIntValue(options, "actiontag"));
    widget->setUserObject(
        wickstudio::timeline::TimelineActionData::create(json()->getIntValue(options, "actionTag")));
    widget->setTouchEnabled(json()->getBoolValue(options, "touchAble"));
    widget->setName(json()->getStringValue(options, "name", "default"));
    widget->setPosition(WKPoint(json()->getFloatValue(options, "x"), json()->getFloatValue(options, "y")));
    // Scale needs an explicit default of 1, as a scale of 0 would make the widget vanish.
    widget->setScaleX(json()->getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(json()->getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(json()->getFloatValue(options, "rotation"));
    if (hasJsonBool(options, "visible")) {
        widget->setVisible(json()->getBoolValue(options, "visible"));
    }
    widget->setZOrder(json()->getIntValue(options, "ZOrder"));

    setLayoutParameterFromJsonDictionary(widget, options);
}

void WidgetReader::addOptionKeys(std::set<std::string>* keys) const {
    // Covers the JSON and binary forms together, including cap insets, which are read by the
    // readers that use them. Derived readers call this first and add their own names.
    keys->insert({"ignoreSize", "sizeType", "positionType", "sizePercentX", "sizePercentY",
                  "positionPercentX", "positionPercentY", "width", "height", "tag", "actiontag", "actionTag",
                  "touchAble", "name", "x", "y", "scaleX", "scaleY", "rotation", "visible", "ZOrder",
                  "layoutParameter", "anchorPointX", "anchorPointY", "colorR", "colorG", "colorB", "opacity",
                  "flipX", "flipY", "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight",
                  "adaptScreen"});
}

// Replaces the widget's layout parameter only if the record has a known type: 1 builds a linear
// one with a gravity, 2 a relative one with names and an alignment. Without the key, or with
// another type, the widget's present parameter stays.
void WidgetReader::setLayoutParameterFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    if (!json()->checkKeyExists(options, "layoutParameter")) {
        return;
    }
    const rapidjson::Value& parameterDic = json()->getSubDictionary(options, "layoutParameter");
    ui::LayoutParameter* parameter = nullptr;
    switch (json()->getIntValue(parameterDic, "type")) {
        case 1: {
            ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
            linear->setGravity(json()->getIntValue(parameterDic, "gravity"));
            parameter = linear;
            break;
        }
        case 2: {
            ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
            relative->setRelativeName(json()->getStringValue(parameterDic, "relativeName"));
            relative->setRelativeToWidgetName(json()->getStringValue(parameterDic, "relativeToName"));
            relative->setAlign(json()->getIntValue(parameterDic, "align"));
            parameter = relative;
            break;
        }
        default:
            break;
    }
    // Null here means an unknown type. The margin is common to both kinds, so it is set once
    // through the base pointer; "marginDown" fills the bottom side.
    if (parameter) {
        parameter->setMargin(ui::Margin(json()->getFloatValue(parameterDic, "marginLeft"),
                                        json()->getFloatValue(parameterDic, "marginTop"),
                                        json()->getFloatValue(parameterDic, "marginRight"),
                                        json()->getFloatValue(parameterDic, "marginDown")));
        widget->setLayoutParameter(parameter);
    }
}

// Second half of the JSON path. Opacity, anchor and flips are set in every case, so calling it
// again with the same options gives the same result; colour is set only when complete.
void WidgetReader::setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    if (!widget) {
        return;
    }
    // Colour components keep their low 8 bits: the files' convention.
    widget->setOpacity(colorByte(json()->getIntValue(options, "opacity", 255)));
    // All three channels must be numbers. With "colorR" and "colorG" but no "colorB", the widget
    // keeps its whole colour instead of getting a partial one.
    const bool hasColor = json()->getSubDictionary(options, "colorR").IsNumber() &&
                          json()->getSubDictionary(options, "colorG").IsNumber() &&
                          json()->getSubDictionary(options, "colorB").IsNumber();
    if (hasColor) {
        // With the low 8 bits kept, 300 becomes 44 and 256 becomes 0.
        widget->setColor(wkc3(colorByte(json()->getIntValue(options, "colorR")),
                              colorByte(json()->getIntValue(options, "colorG")),
                              colorByte(json()->getIntValue(options, "colorB"))));
    }
    // Widgets of type 0 default to a centred anchor, others to the lower left corner. The default
    // works per axis, so a type 0 widget with just "anchorPointX" 1 gets (1, 0.5).
    const float missing = widget->getWidgetType() == 0 ? 0.5f : 0.0f;
    widget->setAnchorPoint(WKPoint(anchorComponent(options, "anchorPointX", missing),
                                   anchorComponent(options, "anchorPointY", missing)));
    widget->setFlipX(json()->getBoolValue(options, "flipX"));
    widget->setFlipY(json()->getBoolValue(options, "flipY"));
}

// The direct binary form: each key is applied as it is met and nothing is stored in the reader.
// Colour, opacity, anchor, flips and "adaptScreen" are not handled here; a reader gets them from
// the collecting pass. Keys without a branch are ignored, and missing keys leave the widget
// unchanged.
void WidgetReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    if (!widget || !loader || !options) {
        return;
    }
    const int count = options->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = options->GetChild(loader, i);
        if (!child) {
            continue;
        }
        const std::string key = child->GetName(loader);
        const char* value = child->GetValue(loader);
        if (key == "ignoreSize") {
            widget->ignoreContentAdaptWithSize(valueToBool(value));
        } else if (key == "sizeType") {
            widget->setSizeType(valueToInt(value));
        } else if (key == "positionType") {
            widget->setPositionType(valueToInt(value));
        } else if (key == "sizePercentX") {
            // Paired values arrive one at a time, so the other half is read back from the widget
            // and set again unchanged.
            widget->setSizePercent(WKPoint(valueToFloat(value), widget->getSizePercent().y));
        } else if (key == "sizePercentY") {
            widget->setSizePercent(WKPoint(widget->getSizePercent().x, valueToFloat(value)));
        } else if (key == "positionPercentX") {
            widget->setPositionPercent(WKPoint(valueToFloat(value), widget->getPositionPercent().y));
        } else if (key == "positionPercentY") {
            widget->setPositionPercent(WKPoint(widget->getPositionPercent().x, valueToFloat(value)));
        } else if (key == "width") {
            // Merges with the custom size, the one set by hand: on (40, 30) a width of 100 gives
            // (100, 30), and a height of 50 after it gives (100, 50).
            widget->setSize(WKSize(valueToFloat(value), widget->getCustomSize().height));
        } else if (key == "height") {
            widget->setSize(WKSize(widget->getCustomSize().width, valueToFloat(value)));
        } else if (key == "tag") {
            widget->setTag(valueToInt(value));
        } else if (key == "actiontag") {
            widget->setActionTag(valueToInt(value));
        } else if (key == "touchAble") {
            widget->setTouchEnabled(valueToBool(value));
        } else if (key == "name") {
            // An empty name becomes "default", the same name JSON gives when the key is missing.
            widget->setName(value[0] != '\0' ? value : "default");
        } else if (key == "x") {
            widget->setPosition(WKPoint(valueToFloat(value), widget->getPosition().y));
        } else if (key == "y") {
            widget->setPosition(WKPoint(widget->getPosition().x, valueToFloat(value)));
        } else if (key == "scaleX") {
            widget->setScaleX(valueToFloat(value));
        } else if (key == "scaleY") {
            widget->setScaleY(valueToFloat(value));
        } else if (key == "rotation") {
            widget->setRotation(valueToFloat(value));
        } else if (key == "visible") {
            widget->setVisible(valueToBool(value));
        } else if (key == "ZOrder") {
            widget->setZOrder(valueToInt(value));
        } else if (key == "layoutParameter") {
            setLayoutParameterFromBinary(widget, loader, child);
        }
    }
}

// The binary counterpart of the JSON version, with the same types and keys. Since the children can
// come in any order, the type may be known only after the values, so both kinds are filled side by
// side and one is chosen at the end. The node must not be null.
void WidgetReader::setLayoutParameterFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* node) {
    ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
    ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
    ui::Margin margin;
    // No kind matches -1, so a record without a "type" leaves the widget's layout parameter as it
    // is.
    int type = -1;
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = node->GetChild(loader, i);
        if (!child) {
            continue;
        }
        const std::string key = child->GetName(loader);
        const char* value = child->GetValue(loader);
        if (key == "type") {
            type = valueToInt(value);
        } else if (key == "gravity") {
            linear->setGravity(valueToInt(value));
        } else if (key == "relativeName") {
            relative->setRelativeName(value);
        } else if (key == "relativeToName") {
            relative->setRelativeToWidgetName(value);
        } else if (key == "align") {
            relative->setAlign(valueToInt(value));
        } else if (key == "marginLeft") {
            margin.left = valueToFloat(value);
        } else if (key == "marginTop") {
            margin.top = valueToFloat(value);
        } else if (key == "marginRight") {
            margin.right = valueToFloat(value);
        } else if (key == "marginDown") {
            margin.bottom = valueToFloat(value);
        }
    }
    // Set after the loop, when all sides have been read; sides without a key keep the default of
    // ui::Margin.
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == 1) {
        widget->setLayoutParameter(linear);
    } else if (type == 2) {
        widget->setLayoutParameter(relative);
    }
}

// Starts the collecting pass. The values are members of this reader, so endSetBasicProperties must
// run for this widget before another begins on the same reader; otherwise the second widget's
// values replace the first's.
void WidgetReader::beginSetBasicProperties(ui::Widget* widget) {
    // Every collected value starts from the widget itself, so a key the node
    // lacks leaves the widget's own value rather than the previous widget's.
    m_sizePercentX = widget->getSizePercent().x;
    m_sizePercentY = widget->getSizePercent().y;
    m_positionPercentX = widget->getPositionPercent().x;
    m_positionPercentY = widget->getPositionPercent().y;
    m_width = widget->getCustomSize().width;
    m_height = widget->getCustomSize().height;
    // Belongs to the node rather than the widget, so it is cleared here to keep one node's setting
    // from reaching the next.
    m_isAdaptScreen = false;
    m_position = widget->getPosition();
    // Colour is the exception: it restarts from white instead of the widget's colour. A node with
    // just "colorR" 10 therefore ends as (10, 255, 255), where JSON would leave the colour alone.
    m_color = wkc3(255, 255, 255);
    widget->setColor(m_color);
    m_opacity = widget->getOpacity();
    m_anchorPoint = widget->getAnchorPoint();
}

// Handles one child during the collecting pass and tells whether the key was a common one. Keys
// that stand alone go straight to the widget; those that form pairs, or that the end step sets in
// order, are stored in members. The child must not be null, which forEachOption ensures.
bool WidgetReader::setBasicPropertyFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* child) {
    const std::string key = child->GetName(loader);
    const char* value = child->GetValue(loader);
    if (key == "ignoreSize") {
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    } else if (key == "sizeType") {
        widget->setSizeType(valueToInt(value));
    } else if (key == "positionType") {
        widget->setPositionType(valueToInt(value));
    } else if (key == "sizePercentX") {
        m_sizePercentX = valueToFloat(value);
    } else if (key == "sizePercentY") {
        m_sizePercentY = valueToFloat(value);
    } else if (key == "positionPercentX") {
        m_positionPercentX = valueToFloat(value);
    } else if (key == "positionPercentY") {
        m_positionPercentY = valueToFloat(value);
    } else if (key == "adaptScreen") {
        // Only noted here, because "width" and "height" may still follow and would replace the
        // screen size.
        m_isAdaptScreen = valueToBool(value);
    } else if (key == "width") {
        m_width = valueToFloat(value);
    } else if (key == "height") {
        m_height = valueToFloat(value);
    } else if (key == "tag") {
        widget->setTag(valueToInt(value));
    } else if (key == "actiontag") {
        widget->setActionTag(valueToInt(value));
    } else if (key == "touchAble") {
        widget->setTouchEnabled(valueToBool(value));
    } else if (key == "name") {
        widget->setName(value[0] != '\0' ? value : "default");
    } else if (key == "x") {
        m_position.x = valueToFloat(value);
    } else if (key == "y") {
        m_position.y = valueToFloat(value);
    } else if (key == "scaleX") {
        widget->setScaleX(valueToFloat(value));
    } else if (key == "scaleY") {
        widget->setScaleY(valueToFloat(value));
    } else if (key == "rotation") {
        widget->setRotation(valueToFloat(value));
    } else if (key == "visible") {
        widget->setVisible(valueToBool(value));
    } else if (key == "ZOrder") {
        widget->setZOrder(valueToInt(value));
    } else if (key == "layoutParameter") {
        setLayoutParameterFromBinary(widget, loader, child);
    } else if (key == "opacity") {
        m_opacity = colorByte(valueToInt(value));
    } else if (key == "colorR") {
        m_color.r = colorByte(valueToInt(value));
    } else if (key == "colorG") {
        m_color.g = colorByte(valueToInt(value));
    } else if (key == "colorB") {
        m_color.b = colorByte(valueToInt(value));
    } else if (key == "flipX") {
        widget->setFlipX(valueToBool(value));
    } else if (key == "flipY") {
        widget->setFlipY(valueToBool(value));
    } else if (key == "anchorPointX") {
        m_anchorPoint.x = valueToFloat(value);
    } else if (key == "anchorPointY") {
        m_anchorPoint.y = valueToFloat(value);
    } else {
        // Tells walkOptions to offer the key to the reader's own handler. The cap inset keys end
        // here too, which is how they reach the readers that use them.
        return false;
    }
    return true;
}

// Moves the collected values to the widget and closes the pass. It sets the size itself, so a
// reader that wants another size, such as a nine-slice slider, has to set it after this call.
void WidgetReader::endSetBasicProperties(ui::Widget* widget) {
    widget->setPositionPercent(WKPoint(m_positionPercentX, m_positionPercentY));
    widget->setSizePercent(WKPoint(m_sizePercentX, m_sizePercentY));
    // The window size replaces both sides from the file: a 480 x 320 node in a 960 x 640 window
    // becomes 960 x 640.
    if (m_isAdaptScreen) {
        const WKSize screen = WKDirector::sharedDirector()->getWinSize();
        m_width = screen.width;
        m_height = screen.height;
    }
    widget->setOpacity(m_opacity);
    widget->setColor(m_color);
    widget->setSize(WKSize(m_width, m_height));
    widget->setAnchorPoint(m_anchorPoint);
    widget->setPosition(m_position);
}

// Resolves a name from a GUI file relative to the path GUIReader holds for the file being read, so
// that path must be set before textures are resolved. A null or empty name gives an empty string,
// which callers take as no image.
std::string WidgetReader::getFileResourcePath(const char* name) {
    if (!name || name[0] == '\0') {
        return std::string();
    }
    // The file utilities hold every name out of a data file to one rule
    // (and log a refusal): a GUI file cannot reach outside the resources.
    return WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(name,
                                                                      GUIReader::getInstance()->getFilePath().c_str());
}

// Turns a binary resource record into a texture name: type 0 is a file and is resolved to a path,
// type 1 is a sprite-frame name and is returned as it stands. Other types, a missing path node and
// null arguments give an empty string.
std::string WidgetReader::getResourcePath(CsbLoader* loader, const CsbNode* resourceNode, int textureType) {
    if (!loader || !resourceNode) {
        return std::string();
    }
    // The path is found by position, as the record's first child, not by its key.
    const CsbNode* pathNode = resourceNode->GetChild(loader, 0);
    if (!pathNode) {
        return std::string();
    }
    const char* value = pathNode->GetValue(loader);
    // Names under three characters count as no resource, whatever the type: "ab" gives an empty
    // string, "a.b" goes on.
    if (std::strlen(value) < 3) {
        return std::string();
    }
    if (textureType == 0) {
        return getFileResourcePath(value);
    }
    if (textureType == 1) {
        return value;
    }
    return std::string();
}

// The widget must not be null, as its name goes into the message.
void WidgetReader::logForeignWidget(ui::Widget* widget, const char* readerName) {
    WKLog("%s: widget %s is not of the reader's class; only its common properties are read", readerName,
          HostQuote::quoted(widget->getName()).c_str());
}

// The fallback for a widget of a foreign class, run from inside the derived readers' overrides.
// The calls are qualified for that reason: a virtual call would return to the same override, fail
// its class test again and recurse without end.
void WidgetReader::setCommonPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void WidgetReader::setCommonPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    if (!widget || !loader || !options) {
        return;
    }
    beginSetBasicProperties(widget);
    // The empty handler makes walkOptions drop the keys that are not common ones.
    walkOptions(widget, loader, options, OptionHandler());
    endSetBasicProperties(widget);
}

// Calls the handler for each child in file order, skipping null ones. The node itself is passed
// along with key and value, since records such as "textureData" keep their data in children. Null
// arguments mean no calls.
void WidgetReader::forEachOption(CsbLoader* loader, const CsbNode* options, const OptionHandler& handler) {
    if (!loader || !options) {
        return;
    }
    const int count = options->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = options->GetChild(loader, i);
        if (child) {
            handler(child->GetName(loader), child->GetValue(loader), child);
        }
    }
}

// Runs between beginSetBasicProperties and endSetBasicProperties. A common key is consumed by the
// first test, so a reader's handler does not see "width" or "opacity"; the test of own allows an
// empty handler.
void WidgetReader::walkOptions(ui::Widget* widget, CsbLoader* loader, const CsbNode* options,
                               const OptionHandler& own) {
    forEachOption(loader, options, [&](const std::string& key, const char* value, const CsbNode* child) {
        if (!setBasicPropertyFromBinary(widget, loader, child) && own) {
            own(key, value, child);
        }
    });
}

// Reads a JSON resource record and returns true when there is a name to load. The type is written
// in either case, so callers should use it only on true. Type 0 resolves a file, type 1 takes a
// frame name, and another type, say 2, clears the name and gives false.
bool WidgetReader::jsonResource(const rapidjson::Value& record, std::string* name, int* type) {
    *type = json()->getIntValue(record, "resourceType");
    const char* path = json()->getStringValue(record, "path");
    if (*type == 0) {
        *name = getFileResourcePath(path);
    } else if (*type == 1 && path) {
        // A sprite-frame name is a name, not a path.
        *name = path;
    } else {
        name->clear();
    }
    return !name->empty();
}

// Returns true when the record has a type node, which says nothing about the name: that can still
// be empty, so callers test it too. On false neither output has been written.
bool WidgetReader::binaryResource(CsbLoader* loader, const CsbNode* record, std::string* name, int* type) {
    // Found by position: the type is the third child, while getResourcePath takes the path from
    // the first.
    const CsbNode* typeNode = record ? record->GetChild(loader, 2) : nullptr;
    if (!typeNode) {
        return false;
    }
    *type = valueToInt(typeNode->GetValue(loader));
    *name = getResourcePath(loader, record, *type);
    return true;
}

// Tells whether an optional numeric key should be applied. A number or an explicit null counts as
// present; a missing key or a string does not, and the caller then leaves the widget's value
// alone.
bool WidgetReader::hasJsonNumber(const rapidjson::Value& options, const char* key) {
    const rapidjson::Value& value = json()->getSubDictionary(options, key);
    return value.IsNumber() || (value.IsNull() && json()->checkKeyExists(options, key));
}

// Limits the upper end only; sizes at or below the maximum, zero and negative ones included, are
// returned unchanged.
int WidgetReader::fileFontSize(int size) { return std::min(size, ui::Label::kMaxFontSize); }

// The same cap for sizes held as floats, so a fraction below the maximum is kept.
float WidgetReader::fileFontSize(float size) {
    return size > static_cast<float>(ui::Label::kMaxFontSize) ? static_cast<float>(ui::Label::kMaxFontSize) : size;
}

// Each side is capped by itself, so an area that is too wide keeps its height.
WKSize WidgetReader::fileTextArea(const WKSize& area) {
    return WKSize(area.width > ui::Label::kMaxTextSide ? ui::Label::kMaxTextSide : area.width,
                  area.height > ui::Label::kMaxTextSide ? ui::Label::kMaxTextSide : area.height);
}

// Used for JSON directions, which are read as floats and passed to the view as integers.
int WidgetReader::truncateToInt(float value) { return truncatedInt(value); }

int WidgetReader::valueToInt(const char* text) { return TextNumber::toInt(text); }

// Only a value that parses to 1 is true; "0" and "2" are both false.
bool WidgetReader::valueToBool(const char* text) { return TextNumber::toInt(text) == 1; }

float WidgetReader::valueToFloat(const char* text) { return TextNumber::toFloat(text); }

// The default applies to width and height, not to the origin. The loading bar passes 1, so a node
// without these keys gets insets one unit wide and high.
WKRect WidgetReader::capInsetsFromJsonDictionary(const rapidjson::Value& options, float defaultSize) {
    return WKRect(json()->getFloatValue(options, "capInsetsX"), json()->getFloatValue(options, "capInsetsY"),
                  json()->getFloatValue(options, "capInsetsWidth", defaultSize),
                  json()->getFloatValue(options, "capInsetsHeight", defaultSize));
}

// Stores one component and returns true if the key was a cap inset key, which lets readers use it
// as a branch in their key chains. The caller must initialise the rectangle, since components
// without a key are not written: from zeros, "capInsetsX" 12 alone leaves (12, 0, 0, 0).
bool WidgetReader::readCapInsetsKey(const std::string& key, const char* value, WKRect* capInsets) {
    if (key == "capInsetsX") {
        capInsets->origin.x = valueToFloat(value);
    } else if (key == "capInsetsY") {
        capInsets->origin.y = valueToFloat(value);
    } else if (key == "capInsetsWidth") {
        capInsets->size.width = valueToFloat(value);
    } else if (key == "capInsetsHeight") {
        capInsets->size.height = valueToFloat(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace extension
}  // namespace wick
