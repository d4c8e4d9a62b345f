#pragma once

#include "extensions/reader/widgetreaders/ScrollViewReader.h"

namespace wick {
namespace extension {

// Applies the options of a "ListView" node of a GUI file: the scroll view
// reader's keys, then the list's direction, gravity and item margin. In JSON
// the direction is applied twice, first with the scroll view's default 1 and
// then with the list's default 2, so a list without "direction" ends up
// horizontal; in binary a missing key leaves the value set before.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "ListViewReader"; never released.
class ListViewReader : public ScrollViewReader {
public:
    static ListViewReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    ListViewReader() = default;
};

}  // namespace extension
}  // namespace wick
