/*
 * Loads a scroll view by running the layout step and then setting the scrolling properties on the
 * same widget. The inner container size comes after the layout step because the view compares it
 * with its own size. In binary the node's children are walked again for the scroll keys, with the
 * two inner sides gathered first and applied together at the end. The list view reader calls these
 * methods and then sets its own values over them.
 */
#include "extensions/reader/widgetreaders/ScrollViewReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/scroll/ScrollView.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

ScrollViewReader* ScrollViewReader::getInstance() {
    static ScrollViewReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new ScrollViewReader();
    }
    return s_instance;
}

WKObject* ScrollViewReader::createInstance() { return getInstance(); }

void ScrollViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::ScrollView* scrollView = widgetAs<ui::ScrollView>(widget, "ScrollViewReader");
    if (!scrollView) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    // The qualified name picks the layout version; a plain virtual call would enter this method,
    // or the list view's, again.
    LayoutReader::setPropsFromJsonDictionary(widget, options);
    // The view raises each side of the inner container to its own.
    scrollView->setInnerContainerSize(WKSize(json()->getFloatValue(options, "innerWidth", 200.0f),
                                             json()->getFloatValue(options, "innerHeight", 200.0f)));
    // Virtual: a list view applies its own rule.
    scrollView->setDirection(truncateToInt(json()->getFloatValue(options, "direction", 1.0f)));
    scrollView->setBounceEnabled(json()->getBoolValue(options, "bounceEnable"));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ScrollViewReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::ScrollView* scrollView = widgetAs<ui::ScrollView>(widget, "ScrollViewReader");
    // With a null loader or options the common step does nothing either, so the widget stays as it
    // was.
    if (!scrollView || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    LayoutReader::setPropsFromBinary(widget, loader, options);
    // Collects both sides, as they arrive under separate keys but are set as one size. A node with
    // just "innerWidth" 600 ends with (600, 0).
    WKSize innerSize(0, 0);
    forEachOption(loader, options, [&](const std::string& key, const char* value, const CsbNode*) {
        if (key == "innerWidth") {
            innerSize.width = valueToFloat(value);
        } else if (key == "innerHeight") {
            innerSize.height = valueToFloat(value);
        } else if (key == "direction") {
            // Applied as soon as it is met, unlike the size; without the key the view keeps its
            // direction.
            scrollView->setDirection(valueToInt(value));
        } else if (key == "bounceEnable") {
            scrollView->setBounceEnabled(valueToBool(value));
        }
    });
    // Missing sides are 0, which the view raises to its own size.
    scrollView->setInnerContainerSize(innerSize);
}

void ScrollViewReader::addOptionKeys(std::set<std::string>* keys) const {
    LayoutReader::addOptionKeys(keys);
    // These names join the layout's own, so the set covers both steps.
    keys->insert({"innerWidth", "innerHeight", "direction", "bounceEnable"});
}

}  // namespace extension
}  // namespace wick
