#pragma once

#include "extensions/gui/layout/Layout.h"

namespace wick {
namespace ui {

// The content area of a scroll view: a layout that the view moves inside
// itself. Its children measure percent sizes and positions against the
// view (the visible window), not against the larger content area; without
// a widget parent, against itself.
class ScrollInnerContainer : public Layout {
public:
    ScrollInnerContainer();
    ~ScrollInnerContainer() override;

    // Autoreleased; null when init fails.
    static ScrollInnerContainer* create();

    const WKSize& getLayoutSize() override;
};

}  // namespace ui
}  // namespace wick
