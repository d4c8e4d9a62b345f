#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "LabelAtlas" node of a GUI file: the common keys
// and the character map (text, map image beside the GUI file, cell size,
// first character), set in one call, then colour, opacity, anchor and flips.
// Only a map of resource type 0 is used; with another type nothing of the
// map is set.
//
// JSON sets the map while reading, with the editor's defaults
// ("0123456789", 24 x 32); a record without a usable "path" sets nothing.
// Binary sets it once after the last key (empty text and zero cells when
// absent, cells truncated toward zero), so key order does not matter.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "LabelAtlasReader"; never released.
class LabelAtlasReader : public WidgetReader {
public:
    static LabelAtlasReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    LabelAtlasReader() = default;
};

}  // namespace extension
}  // namespace wick
