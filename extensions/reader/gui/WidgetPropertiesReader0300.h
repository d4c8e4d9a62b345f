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
    ui::Widget* createWidget(const rapidjson::Value& document, const char* fileDirectory,
                             const char* fileName) override;
    ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& node) override;
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(CsbLoader* loader, const CsbNode* root, const char* fileName) override;
    ui::Widget* widgetFromBinary(CsbLoader* loader, const CsbNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, CsbLoader* loader,
                                        const CsbNode* options) override;

private:
    ui::Widget* widgetFromJsonNode(const rapidjson::Value& node, int depth);
    ui::Widget* widgetFromBinaryNode(CsbLoader* loader, const CsbNode* node, int depth);
    // Parses the custom text and runs the custom step with it.
    void applyCustomProperty(const std::string& className, ui::Widget* widget, const char* text);
};

}  // namespace extension
}  // namespace wick
