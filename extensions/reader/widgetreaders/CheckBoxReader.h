#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "CheckBox" node of a GUI file: the common keys and
// the five images (box, box selected, front cross, box disabled, front cross
// disabled), each a file beside the GUI file or a sprite-frame name, then
// colour, opacity, anchor and flips. No form carries the selected state: a
// check box read from a file starts not selected. In binary the images load
// in file order and the collected common values come at the end step.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "CheckBoxReader"; never released.
class CheckBoxReader : public WidgetReader {
public:
    static CheckBoxReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    CheckBoxReader() = default;
};

}  // namespace extension
}  // namespace wick
