#pragma once

#include <unordered_map>

#include "engine/base/WKObject.h"

namespace wick {

namespace ui {
class Widget;
}

namespace extension {

// The widgets of one GUI tree by action tag, made once per file so that
// each of the file's animation tracks finds its widget in constant time
// instead of searching the whole tree (tracks x widgets). For every tag the
// widget kept is the one ui::seekWidgetByActionTag finds: the first in
// depth-first order, the root first. The tree must not change while the
// index is in use; the index holds no references.
class ActionTagIndex {
public:
    // An empty index when root is not a widget.
    explicit ActionTagIndex(WKObject* root);

    // The first widget with the tag, or null.
    ui::Widget* find(int tag) const;

private:
    std::unordered_map<int, ui::Widget*> m_widgets;
};

}  // namespace extension
}  // namespace wick
