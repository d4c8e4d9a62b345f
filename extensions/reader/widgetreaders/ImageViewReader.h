#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of an "ImageView" node of a GUI file: the common keys,
// the image ("fileNameData": a file beside the GUI file or a sprite-frame
// name), nine-slice mode with its size and cap insets, then colour, opacity,
// anchor and flips. In JSON the nine-slice size replaces the common size; in
// the binary form the common size, applied at the end, wins.
//
// A widget of another class (a game may register its own class under the
// name) gets the common keys only, with one log line.
// A process-wide singleton registered as "ImageViewReader"; never released.
class ImageViewReader : public WidgetReader {
public:
    static ImageViewReader* getInstance();
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    ImageViewReader() = default;
};

}  // namespace extension
}  // namespace wick
