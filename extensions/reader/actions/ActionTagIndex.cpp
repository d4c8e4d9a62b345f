#include "extensions/reader/actions/ActionTagIndex.h"

#include <vector>

#include "engine/base/WKArray.h"
#include "extensions/gui/base/Widget.h"

namespace wick {
namespace extension {

ActionTagIndex::ActionTagIndex(WKObject* root) {
    ui::Widget* rootWidget = dynamic_cast<ui::Widget*>(root);
    if (rootWidget == nullptr) {
        return;
    }
    // Pre-order, children in array order (pushed last to first), with a
    // stack of our own: a file's tree may be thousands of levels deep. The
    // first widget met with a tag keeps it.
    std::vector<ui::Widget*> pending(1, rootWidget);
    while (!pending.empty()) {
        ui::Widget* widget = pending.back();
        pending.pop_back();
        m_widgets.emplace(widget->getActionTag(), widget);
        WKArray* children = widget->getChildren();
        for (unsigned int i = children ? children->count() : 0; i > 0; --i) {
            pending.push_back(static_cast<ui::Widget*>(children->objectAtIndex(i - 1)));
        }
    }
}

ui::Widget* ActionTagIndex::find(int tag) const {
    const auto it = m_widgets.find(tag);
    return it == m_widgets.end() ? nullptr : it->second;
}

}  // namespace extension
}  // namespace wick
