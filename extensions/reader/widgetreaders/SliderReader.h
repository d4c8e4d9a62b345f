#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "Slider" node of a GUI file: the common keys,
// nine-slice mode, the bar, ball (normal, pressed, disabled) and progress
// images, the length and the percentage, then colour, opacity, anchor and
// flips. In nine-slice mode the widget becomes the length wide and as high
// as the bar image.
//
// JSON sets the length (default 290) right after the bar image and the
// percentage (default 0) before the progress image; binary keeps both to the
// end (0 when absent) and applies them after the end step. No cap insets
// are read in either form.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "SliderReader"; never released.
class SliderReader : public WidgetReader {
public:
    static SliderReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    SliderReader() = default;
};

}  // namespace extension
}  // namespace wick
