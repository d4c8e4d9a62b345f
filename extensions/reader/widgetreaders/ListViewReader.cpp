/*
 * Fills a list view from its node in two passes, the scroll view step first and then the keys a
 * list adds. Both passes look at "direction", so the list's own pass has to come second for its
 * value to stand. The JSON form calls each list setter whether or not the key is there, while the
 * binary form calls a setter only for a key the node holds.
 */
#include "extensions/reader/widgetreaders/ListViewReader.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/scroll/ListView.h"

namespace wick {
namespace extension {

namespace {

JsonDictionaryHelper* json() { return JsonDictionaryHelper::sharedHelper(); }

}  // namespace

ListViewReader* ListViewReader::getInstance() {
    static ListViewReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new ListViewReader();
    }
    return s_instance;
}

WKObject* ListViewReader::createInstance() { return getInstance(); }

void ListViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) {
    ui::ListView* listView = widgetAs<ui::ListView>(widget, "ListViewReader");
    if (!listView) {
        setCommonPropsFromJsonDictionary(widget, options);
        return;
    }
    ScrollViewReader::setPropsFromJsonDictionary(widget, options);
    // The second direction, with the list's own default (horizontal).
    listView->setDirection(truncateToInt(json()->getFloatValue(options, "direction", 2.0f)));
    listView->setGravity(json()->getIntValue(options, "gravity", 3));
    listView->setItemMargin(json()->getFloatValue(options, "itemMargin"));
}

void ListViewReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, const CsbNode* options) {
    ui::ListView* listView = widgetAs<ui::ListView>(widget, "ListViewReader");
    // A null loader or null options also lands here; the common step then returns without touching
    // the widget.
    if (!listView || !loader || !options) {
        setCommonPropsFromBinary(widget, loader, options);
        return;
    }
    ScrollViewReader::setPropsFromBinary(widget, loader, options);
    // A second walk over the children: keys that match no branch belong to the scroll view step
    // above and are skipped.
    forEachOption(loader, options, [&](const std::string& key, const char* value, const CsbNode*) {
        if (key == "direction") {
            listView->setDirection(valueToInt(value));
        } else if (key == "gravity") {
            listView->setGravity(valueToInt(value));
        } else if (key == "itemMargin") {
            listView->setItemMargin(valueToFloat(value));
        }
    });
}

void ListViewReader::addOptionKeys(std::set<std::string>* keys) const {
    ScrollViewReader::addOptionKeys(keys);
    // "direction" is in the scroll view's keys as well; the set keeps one copy.
    keys->insert({"direction", "gravity", "itemMargin"});
}

}  // namespace extension
}  // namespace wick
