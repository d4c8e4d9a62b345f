#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a container node of a GUI file ("Layout", the older
// "Panel") to a layout: the common keys, size, clipping, background colour
// fill (mode, colours, gradient, opacity), background image with its
// nine-slice cap insets, colour and opacity, and the layout mode. It is also
// the first step of the scroll, list and page view readers.
//
// JSON gives missing colours defaults by the container's class (page view,
// list view, scroll view, other layout) and a solid fill of opacity 100;
// binary gives black, opacity 0 and no fill, and applies the fill and the
// image colour before the end step and the layout mode after it.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "LayoutReader"; never released.
class LayoutReader : public WidgetReader {
public:
    static LayoutReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    LayoutReader() = default;
};

}  // namespace extension
}  // namespace wick
