#pragma once

#include "extensions/reader/widgetreaders/LayoutReader.h"

namespace wick {
namespace extension {

// Applies the options of a "PageView" node of a GUI file: the layout
// reader's keys only. Pages are the node's children, added by the GUI file
// reader.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "PageViewReader"; never released.
class PageViewReader : public LayoutReader {
public:
    static PageViewReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    PageViewReader() = default;
};

}  // namespace extension
}  // namespace wick
