#pragma once

#include "extensions/reader/widgetreaders/LayoutReader.h"

namespace wick {
namespace extension {

// Applies the options of a "ScrollView" node of a GUI file: the layout
// reader's keys, then the inner container size (JSON default 200 x 200,
// binary 0 x 0, raised to the view's size by the view), the direction and
// bouncing. It is also the first step of the list view reader.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "ScrollViewReader"; never released.
class ScrollViewReader : public LayoutReader {
public:
    static ScrollViewReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    ScrollViewReader() = default;
};

}  // namespace extension
}  // namespace wick
