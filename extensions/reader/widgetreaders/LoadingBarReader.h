#pragma once

#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// Applies the options of a "LoadingBar" node of a GUI file: the common keys,
// the bar texture ("textureData"), nine-slice mode with cap insets,
// direction and percent, then colour, opacity, anchor and flips. JSON
// defaults: percent 100, cap insets (0, 0, 1, 1); the binary form sets the
// percent (0 without the key) and the cap insets (0 each without their keys)
// after the common end step.
//
// A widget of another class gets the common keys only, with one log line.
// A process-wide singleton registered as "LoadingBarReader"; never released.
class LoadingBarReader : public WidgetReader {
public:
    static LoadingBarReader* getInstance();
    static WKObject* createInstance();

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void addOptionKeys(std::set<std::string>* keys) const override;
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) override;

protected:
    LoadingBarReader() = default;
};

}  // namespace extension
}  // namespace wick
