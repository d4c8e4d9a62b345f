#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "Label" node of a GUI file: the common keys, touch
// scale, text, font size and name, text area and alignments, then colour,
// opacity, anchor and flips.
//
// JSON gives missing keys the editor's defaults ("Text Label", 20,
// "微软雅黑"), sets the text area only when both sides are there and an
// alignment only when present, and takes a font name ending in ".ttf" (any
// case) as a font file beside the GUI file, any other as a system font.
// Binary has no defaults, and always takes the font name as a file beside
// the GUI file. A font file name the file utilities refuse (leading out of
// the resources, or absolute) sets no font.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "LabelReader"; never released.
class LabelReader : public WidgetReader {
public:
    static LabelReader* getInstance();
    // The object-factory maker: the singleton.
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    LabelReader() = default;
};

}  // namespace extension
}  // namespace wick
