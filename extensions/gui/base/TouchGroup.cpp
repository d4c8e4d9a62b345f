/*
 * Routes touches and mouse input from a layer to the widget trees below its root widget. A
 * beginning touch searches the tree and records the widget that hit as a claim under the touch's
 * id; moves look the claims up, while an end or a cancellation takes them out first and then calls
 * the widgets. Each claim owns one reference, which whoever removes the claim gives back. Hovering
 * is tracked apart from the claims, yet both drive a widget's bright style, so the hover code
 * checks the focus flag that touches set.
 */
#include "extensions/gui/base/TouchGroup.h"

#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTouch.h"
#include "extensions/gui/base/Widget.h"

namespace wick {
namespace ui {

TouchGroup::TouchGroup() : m_pRootWidget(nullptr) {}

TouchGroup::~TouchGroup() {
    for (const Claim& claim : m_claims) {
        claim.widget->release();
    }
    m_claims.clear();
    WK_SAFE_RELEASE_NULL(m_pHovered);
    WK_SAFE_RELEASE_NULL(m_pRootWidget);
}

TouchGroup* TouchGroup::create() {
    TouchGroup* group = new TouchGroup();
    if (group->init()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

bool TouchGroup::init() {
    if (!WKLayer::init()) {
        return false;
    }
    m_pRootWidget = Widget::create();
    // The group's own reference, given back in the destructor, keeps the pointer valid even if the
    // root is taken out of the layer.
    m_pRootWidget->retain();
    addChild(m_pRootWidget);
    return true;
}

void TouchGroup::onEnter() {
    setTouchMode(kWKTouchesOneByOne);
    setTouchEnabled(true);
    setMouseEnabled(true);
    WKLayer::onEnter();
}

void TouchGroup::onExit() {
    // Unregisters from the dispatcher while the layer still counts as running.
    setTouchEnabled(false);
    setMouseEnabled(false);
    // Gives back the hovered widget's reference and highlight, which would otherwise still show
    // when the layer enters again.
    setHovered(nullptr);
    WKLayer::onExit();
}

Widget* TouchGroup::widgetAt(Widget* root, const WKPoint& point, bool touchableOnly) {
    // A hidden widget takes its whole subtree out of the search; the root is exempt from this
    // check.
    if (root != m_pRootWidget && !root->isVisible()) {
        return nullptr;
    }
    WKArray* children = root->getChildren();
    for (unsigned int i = children ? children->count() : 0; i > 0; --i) {
        if (Widget* found = widgetAt(static_cast<Widget*>(children->objectAtIndex(i - 1)), point, touchableOnly)) {
            return found;
        }
    }
    // The touchable filter comes after the children, so a touchable button inside an untouchable
    // panel is still found.
    if (root == m_pRootWidget || (touchableOnly && (!root->isTouchEnabled() || !root->isEnabled()))) {
        return nullptr;
    }
    return root->hitTest(point) ? root : nullptr;
}

void TouchGroup::setHovered(Widget* widget) {
    if (widget == m_pHovered) {
        return;
    }
    if (Widget* old = m_pHovered) {
        // Cleared before the old widget is restyled and released, so code run by either step no
        // longer finds it as the hovered one.
        m_pHovered = nullptr;
        // A widget a touch holds keeps its pressed look.
        if (old->isBright() && !old->isFocused()) {
            old->setBrightStyle(kWidgetBrightNormal);
        }
        old->release();
    }
    if (widget) {
        widget->retain();
        m_pHovered = widget;
        if (widget->isBright()) {
            widget->setBrightStyle(kWidgetBrightHighlight);
        }
    }
}

void TouchGroup::mouseMoved(WKPoint position) { setHovered(widgetAt(m_pRootWidget, position, true)); }

void TouchGroup::mouseWheel(float dx, float dy) {
    WKMouseDispatcher* mouse = WKDirector::sharedDirector()->getMouseDispatcher();
    Widget* widget = widgetAt(m_pRootWidget, mouse->position(), false);
    while (widget && widget != m_pRootWidget) {
        if (widget->onMouseWheel(dx, dy)) {
            return;
        }
        // A parent that is not a widget gives null and ends the climb; the root widget is not
        // asked either.
        widget = dynamic_cast<Widget*>(widget->getParent());
    }
}

void TouchGroup::addWidget(Widget* widget) { m_pRootWidget->addChild(widget); }

void TouchGroup::clear() { m_pRootWidget->removeAllChildren(); }

bool TouchGroup::checkTouchEvent(Widget* root, WKTouch* touch, WKEvent* event) {
    WKArray* children = root->getChildren();
    // Walked by index from the end and re-checked at each step: a listener
    // may change the tree while the search runs.
    for (unsigned int i = children ? children->count() : 0; i > 0; --i) {
        // Skips instead of stopping: if five children shrink to two after i was 5, the steps 4 and
        // 3 are passed over and the search goes on at 2.
        if (i > children->count()) {
            continue;
        }
        Widget* child = static_cast<Widget*>(children->objectAtIndex(i - 1));
        if (checkTouchEvent(child, touch, event)) {
            return true;
        }
    }
    // Held across the callback, which may remove the widget from its tree.
    root->retain();
    root->onTouchBegan(touch, event);
    // The hit flag decides, not the return value. On a hit the reference taken above passes to the
    // claim.
    if (root->isHit()) {
        m_claims.push_back(Claim{touch->getID(), root});
        return true;
    }
    root->release();
    return false;
}

bool TouchGroup::touchBegan(WKTouch* touch, WKEvent* event) {
    // A new touch with this id means the earlier one of the id is over.
    std::vector<Widget*> stale = takeHitWidgets(touch->getID());
    // The stale widgets are only released; they get no end or cancel call.
    for (Widget* widget : stale) {
        widget->release();
    }
    return checkTouchEvent(m_pRootWidget, touch, event);
}

void TouchGroup::touchMoved(WKTouch* touch, WKEvent* event) {
    // Works on a copy with references of its own, since a callback may change the claims.
    std::vector<Widget*> widgets = getHitWidgets(touch->getID());
    for (Widget* widget : widgets) {
        widget->retain();
    }
    for (Widget* widget : widgets) {
        widget->onTouchMoved(touch, event);
    }
    for (Widget* widget : widgets) {
        widget->release();
    }
}

void TouchGroup::touchEnded(WKTouch* touch, WKEvent* event) {
    std::vector<Widget*> widgets = takeHitWidgets(touch->getID());
    for (Widget* widget : widgets) {
        widget->onTouchEnded(touch, event);
        widget->release();
    }
    // The end showed the widget normal; the mouse may still be over it.
    if (m_pHovered && m_pHovered->isBright() && !m_pHovered->isFocused()) {
        m_pHovered->setBrightStyle(kWidgetBrightHighlight);
    }
}

void TouchGroup::touchCancelled(WKTouch* touch, WKEvent* event) {
    std::vector<Widget*> widgets = takeHitWidgets(touch->getID());
    for (Widget* widget : widgets) {
        widget->onTouchCancelled(touch, event);
        widget->release();
    }
}

std::vector<Widget*> TouchGroup::getHitWidgets(int touchId) const {
    std::vector<Widget*> widgets;
    for (const Claim& claim : m_claims) {
        if (claim.touchId == touchId) {
            widgets.push_back(claim.widget);
        }
    }
    return widgets;
}

// The caller inherits one reference per returned widget and must release it. With claims for ids
// 1, 2, 1, taking id 1 returns the first and third widgets and keeps the second claim.
std::vector<Widget*> TouchGroup::takeHitWidgets(int touchId) {
    std::vector<Widget*> widgets;
    std::vector<Claim> kept;
    for (const Claim& claim : m_claims) {
        if (claim.touchId == touchId) {
            widgets.push_back(claim.widget);
        } else {
            kept.push_back(claim);
        }
    }
    m_claims.swap(kept);
    return widgets;
}

}  // namespace ui
}  // namespace wick
