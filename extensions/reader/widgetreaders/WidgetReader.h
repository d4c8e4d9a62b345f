#pragma once

#include <functional>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/base/wkTypes.h"
#include "extensions/reader/widgetreaders/WidgetReaderProtocol.h"

namespace wick {
namespace extension {

// Reads the properties every widget has (size and position with their
// modes, name, tags, touch, scale, rotation, visibility, z order, layout
// parameter, colour, opacity, flips and anchor point) from a widget's
// options in a GUI file, JSON or binary, and applies them. The base of every
// per-widget reader and the reader of widgets without one of their own.
//
// JSON: missing or mistyped keys take their defaults. Binary: each key is
// applied as it is met, or (in a per-widget reader's walk between
// beginSetBasicProperties and endSetBasicProperties) collected and applied
// at the end; a key the node lacks leaves the widget's own value, colour
// aside (it ends white without the three colour keys).
//
// A process-wide singleton registered with the object factory as
// "WidgetReader"; never released. Main thread only.
class WidgetReader : public WKObject, public WidgetReaderProtocol {
public:
    static WidgetReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    virtual void setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    // Adds the JSON option keys this reader reads, its bases' too, to the
    // set. A key of a widget's options outside it is read by no one: most
    // often a misspelt key, which the GUI reader names.
    virtual void addOptionKeys(std::set<std::string>* keys) const;
    virtual void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

    // Takes every collected value from the widget being read (size and
    // position percents, size, position, anchor point, opacity; adapt screen
    // off) and sets its colour, and the collected colour, to white.
    void beginSetBasicProperties(ui::Widget* widget);
    // Applies the collected values: position percent, size percent (the
    // window size when adapt screen is on), opacity, colour, size, anchor
    // point, position.
    void endSetBasicProperties(ui::Widget* widget);
    // Handles one common key of a binary walk (collected or applied at
    // once); false when the key is not a common one.
    bool setBasicPropertyFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* child);

    // The path of a binary resource record (path, property-list file, type):
    // for type 0 the GUI file's directory followed by the first child's
    // value, for type 1 the value itself as a sprite-frame name, otherwise
    // or for a value shorter than 3 characters "". A file name the file
    // utilities refuse as a data-file name (one leading out of the resource
    // folders, or absolute) gives "".
    std::string getResourcePath(CsbLoader* loader, const CsbNode* resourceNode, int textureType);
    // The path of a JSON resource name of type 0: the GUI file's directory
    // followed by the name; "" for a null or empty name and for a name the
    // file utilities refuse as a data-file name (they log it).
    static std::string getFileResourcePath(const char* name);

    // Numbers stored as text, read like atoi/atof but saturating and
    // finite; a bool is true only for the integer value 1.
    static int valueToInt(const char* text);
    static bool valueToBool(const char* text);
    static float valueToFloat(const char* text);
    // Takes a binary "capInsetsX", "capInsetsY", "capInsetsWidth" or
    // "capInsetsHeight" value into the rectangle; false for any other key.
    static bool readCapInsetsKey(const std::string& key, const char* value, WKRect* capInsets);
    // The JSON "capInsetsX", "capInsetsY", "capInsetsWidth" and
    // "capInsetsHeight" keys as a rectangle: a missing origin reads as 0, a
    // missing width or height as `defaultSize`.
    static WKRect capInsetsFromJsonDictionary(const rapidjson::Value& options, float defaultSize = 0.0f);
    // A float truncated toward zero and held inside the int range.
    static int truncateToInt(float value);
    // A font size or text area read from a file, held to what the text
    // renderer draws on a screen (ui::Label's bounds); smaller values,
    // which render nothing or little, pass as they are.
    static int fileFontSize(int size);
    static float fileFontSize(float size);
    static WKSize fileTextArea(const WKSize& area);
    // Reads a JSON "layoutParameter" object (type 1 linear with its gravity,
    // type 2 relative with its names and alignment, then the margins) and
    // sets it on the widget; other types and a missing object set nothing.
    static void setLayoutParameterFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

protected:
    WidgetReader();
    ~WidgetReader() override;

    // What a reader does with one key of a binary walk: the key, its value
    // text and its node.
    typedef std::function<void(const std::string& key, const char* value, const CsbNode* node)> OptionHandler;

    // The widget as the class a per-widget reader needs, or null (and one log
    // line naming the reader) for a widget of another class: a game may
    // register its own class under a built-in widget name.
    template <class T>
    static T* widgetAs(ui::Widget* widget, const char* readerName) {
        T* typed = dynamic_cast<T*>(widget);
        if (widget && !typed) {
            logForeignWidget(widget, readerName);
        }
        return typed;
    }
    static void logForeignWidget(ui::Widget* widget, const char* readerName);

    // The common keys alone, for a widget a per-widget reader cannot read as
    // its own class: in JSON the common and colour keys, in binary the
    // begin, common walk and end steps.
    void setCommonPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setCommonPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options);

    // Calls the handler for every child of the options node, in file order.
    static void forEachOption(CsbLoader* loader, const CsbNode* options, const OptionHandler& handler);
    // The per-widget walk between the begin and end steps: common keys are
    // handled here, every other key goes to the handler (when there is one).
    void walkOptions(ui::Widget* widget, CsbLoader* loader, const CsbNode* options, const OptionHandler& own);

    // A JSON resource record ("resourceType", "path"): true with the name
    // and type to load for type 0 (a file beside the GUI file that the file
    // utilities accept) and type 1 (a sprite-frame name); false when there
    // is nothing to load.
    static bool jsonResource(const rapidjson::Value& record, std::string* name, int* type);
    // A binary resource record: false when it has fewer than three children
    // (path, property-list file, type); otherwise true with its type and
    // path (the path may be empty: nothing to load).
    bool binaryResource(CsbLoader* loader, const CsbNode* record, std::string* name, int* type);

    // Whether the JSON key is present with a number or null (null reads as
    // the key's default); a value of another type counts as missing.
    static bool hasJsonNumber(const rapidjson::Value& options, const char* key);
    // A colour component read from a file: its low 8 bits.
    static uint8_t colorByte(int value) { return static_cast<uint8_t>(value); }
    // Reads a binary "layoutParameter" node and stores the parameter its
    // type names.
    void setLayoutParameterFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* node);

    float m_sizePercentX;
    float m_sizePercentY;
    float m_positionPercentX;
    float m_positionPercentY;
    float m_width;
    float m_height;
    wkColor3B m_color;
    uint8_t m_opacity;
    WKPoint m_position;
    bool m_isAdaptScreen;
    WKPoint m_anchorPoint;
};

}  // namespace extension
}  // namespace wick
