/*
 * Checks that the widget is a page view and hands the whole node to the layout step, in JSON and
 * binary alike. No page view setter is called here.
 */
#include "extensions/reader/widgetreaders/PageViewReader.h"

#include "extensions/gui/scroll/PageView.h"

namespace wick {
namespace extension {

PageViewReader* PageViewReader::getInstance() {
    static PageViewReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new PageViewReader();
    }
    return s_instance;
}

WKObject* PageViewReader::createInstance() { return getInstance(); }

void PageViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    // The cast serves as a test; its result is not needed afterwards.
    if (!widgetAs<ui::PageView>(widget, "PageViewReader")) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    LayoutReader::setPropsFromJsonDictionary(widget, options);
}

void PageViewReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    if (!widgetAs<ui::PageView>(widget, "PageViewReader")) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    // Named with its class to run the layout step itself; an unqualified call would come back to
    // this method.
    LayoutReader::setPropsFromBinary(widget, loader, options);
}

}  // namespace extension
}  // namespace wick
