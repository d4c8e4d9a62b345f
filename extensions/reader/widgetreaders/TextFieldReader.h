#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "TextField" node of a GUI file: the common keys,
// place holder, text, font, touch size, maximum length, password mode, text
// area and alignments, then colour, opacity, anchor and flips.
//
// JSON gives missing keys the editor's defaults ("inputs words here", "Text
// Field", 20, "微软雅黑"), reads the maximum length and password style only
// when their mode is on, and the paired sizes only when both are there.
// Binary applies each key at once in file order and has no defaults, area
// or alignment keys.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "TextFieldReader"; never released.
class TextFieldReader : public WidgetReader {
public:
    static TextFieldReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    TextFieldReader() = default;
};

}  // namespace extension
}  // namespace wick
