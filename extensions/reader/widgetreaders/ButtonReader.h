#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "Button" node of a GUI file: the common keys,
// nine-slice mode, the normal, pressed and disabled images (files beside the
// GUI file or sprite-frame names), cap insets and nine-slice size, and the
// title (text, colour, font size and name), then colour, opacity, anchor and
// flips.
//
// The forms differ as the editor wrote them: JSON gives a missing title font
// the editor's defaults (14, "微软雅黑") and sets the nine-slice size only
// when both keys are there; binary keeps the title label's own font, and
// after the end step sets the cap insets and the nine-slice size (zero when
// absent) in nine-slice mode, then the title colour (white when absent).
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "ButtonReader"; never released.
class ButtonReader : public WidgetReader {
public:
    static ButtonReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    ButtonReader() = default;
};

}  // namespace extension
}  // namespace wick
