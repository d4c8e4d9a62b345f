#pragma once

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
    // or for a value shorter than 3 characters "". A file name that is
    // absolute or has a ".." segment gives "" with one log line.
    std::string getResourcePath(CsbLoader* loader, const CsbNode* resourceNode, int textureType);
    // The path of a JSON resource name of type 0: the GUI file's directory
    // followed by the name; "" for a null or empty name, and "" with one log
    // line for an absolute name or one with a ".." segment.
    static std::string getFileResourcePath(const char* name);

    // Numbers stored as text, read like atoi/atof but saturating and
    // finite; a bool is true only for the integer value 1.
    static int valueToInt(const char* text);
    static bool valueToBool(const char* text);
    static float valueToFloat(const char* text);

protected:
    WidgetReader();
    ~WidgetReader() override;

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
