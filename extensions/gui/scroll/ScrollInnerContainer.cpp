/*
 * Supplies the content area's creation and a layout size that is looked up from the widget parent
 * on each call, so a resized or changed parent counts at once.
 */
#include "extensions/gui/scroll/ScrollInnerContainer.h"

namespace wick {
namespace ui {

ScrollInnerContainer::ScrollInnerContainer() {}

ScrollInnerContainer::~ScrollInnerContainer() {}

ScrollInnerContainer* ScrollInnerContainer::create() {
    ScrollInnerContainer* container = new ScrollInnerContainer();
    if (container->init()) {
        container->autorelease();
        return container;
    }
    delete container;
    return nullptr;
}

const WKSize& ScrollInnerContainer::getLayoutSize() {
    if (Widget* parent = getWidgetParent()) {
        return parent->getSize();
    }
    return m_size;
}

}  // namespace ui
}  // namespace wick
