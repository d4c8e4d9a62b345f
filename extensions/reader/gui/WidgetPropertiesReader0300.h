#pragma once

#include "extensions/reader/gui/WidgetPropertiesReader.h"

namespace wick {
namespace extension {

// The reader of GUI files of version 250 and later, JSON and binary.
//
// Each node's widget and its property reader are found by class name
// through the object factory (the editor's older names read as today's);
// the reader applies the node's "options" before the children are built;
// each child is complete when it is attached (page of a page view, item of a
// list view, else a plain child). A class without a reader of its own is
// read by the reader of its nearest known class and then gets the custom
// step with its "customProperty" text (skipped when there is none). After
// the tree, the "animation" section goes to the action manager under the
// file name with the root.
class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(CsbLoader* loader, const CsbNode* root, const char* fileName) override;
    ui::Widget* widgetFromBinary(CsbLoader* loader, const CsbNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, CsbLoader* loader,
                                        const CsbNode* options) override;

    // Property operations for applying one widget's "options" object
    // directly (the tree builder uses the per-widget readers instead). Each
    // widget operation applies the common keys first and the colour keys
    // last (the list view's applies no colour keys); a widget of another
    // class than the operation's gets the common keys only. Resource
    // records ("...Data" objects) load a sprite-frame name (type 1) or a
    // file beside the GUI file (type 0; a name the file utilities refuse or
    // an empty one loads nothing); values of the wrong JSON type read as
    // missing.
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
    void setPropsForPageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsForListViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

private:
    // The name and type a resource record loads: false when it loads
    // nothing (unknown type, empty or refused path).
    bool resource(const rapidjson::Value& options, const char* key, std::string* name, int* type) const;

    ui::Widget* widgetFromJsonNode(const rapidjson::Value& node, int depth) override;
    ui::Widget* widgetFromBinaryNode(CsbLoader* loader, const CsbNode* node, int depth);
    // Parses the custom text and runs the custom step with it.
    void applyCustomProperty(const std::string& className, ui::Widget* widget, const char* text);
};

}  // namespace extension
}  // namespace wick
