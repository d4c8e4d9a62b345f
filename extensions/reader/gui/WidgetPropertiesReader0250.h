#pragma once

#include "extensions/reader/gui/WidgetPropertiesReader.h"

namespace wick {
namespace extension {

// The reader of GUI JSON files before version 250 (and of those without a
// version). This generation knows a fixed set of class names and reads
// every widget's options itself: plain image names with a
// "useMergedTexture" switch (sprite-frame names when on), no layout
// parameters, percent sizes, custom properties, list views or page views.
// Children are always plain widget children. Binary files are never of this
// generation: its binary operations build nothing.
class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(CsbLoader* loader, const CsbNode* root, const char* fileName) override;
    ui::Widget* widgetFromBinary(CsbLoader* loader, const CsbNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, CsbLoader* loader,
                                        const CsbNode* options) override;

    // The property operations of this generation, each for its own widget
    // class (another class gets nothing).
    void setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForImageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForTextFieldFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

private:
    // An image name of the options: with "useMergedTexture" the name as a
    // sprite-frame name, else the GUI file's directory followed by the name
    // (none for an absent, empty or refused name).
    struct ImageName {
        std::string path;
        bool present = false;
        int textureType = 0;
        const char* c_str() const { return present ? path.c_str() : nullptr; }
    };
    ImageName imageName(const rapidjson::Value& options, const char* key, bool merged) const;

    ui::Widget* widgetFromJsonNode(const rapidjson::Value& node, int depth) override;
};

}  // namespace extension
}  // namespace wick
