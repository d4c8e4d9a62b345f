#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "LabelBMFont" node of a GUI file: the common keys,
// the font file (resource type 0, beside the GUI file; any other type loads
// no font) and the text, then colour, opacity, anchor and flips. JSON gives
// a missing text "Text Label"; binary has no default text. A record without
// a usable path loads no font.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "LabelBMFontReader"; never released.
class LabelBMFontReader : public WidgetReader {
public:
    static LabelBMFontReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    LabelBMFontReader() = default;
};

}  // namespace extension
}  // namespace wick
