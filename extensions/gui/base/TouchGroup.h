#pragma once

#include <vector>

#include "engine/nodes/WKLayer.h"

namespace wick {
namespace ui {

class Widget;

// The layer that puts widget trees into a scene and hands them touches.
//
// While it is in the running scene it is one targeted handler of the
// engine's touch dispatcher (one by one, at the layer's touch priority,
// swallowing what it claims). A new touch goes to the widget on top under
// it: the search visits each widget's children from the last to the first
// (the topmost drawn first) before the widget itself, and the first widget
// whose onTouchBegan hits takes the touch. Visibility is not consulted.
//
// Each touch keeps its own claimed widgets: a touch claims only when it hit
// a widget, and its moves, end and cancellation reach only the widgets it
// claimed, so a second finger never drives the first finger's widget nor
// ends it. A widget is kept alive while a call forwarded to it runs.
//
// The mouse: the touchable widget on top under it shows highlighted while
// it is there (unless a touch holds it), and the wheel goes to the widget
// under the mouse, then to its ancestors, until one takes it (scroll, list
// and page views, sliders).
//
// The trees hang below a root widget (a plain widget of size (0, 0), so
// percent sizes and positions of the trees' roots come out 0).
class TouchGroup : public WKLayer {
public:
    TouchGroup();
    ~TouchGroup() override;

    // Autoreleased; null when the layer's init fails.
    static TouchGroup* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Adds a tree below the root widget.
    void addWidget(Widget* widget);
    // Removes every tree; the root widget stays.
    virtual void clear();
    Widget* getRootWidget() const { return m_pRootWidget; }

    bool touchBegan(WKTouch* touch, WKEvent* event) override;
    void touchMoved(WKTouch* touch, WKEvent* event) override;
    void touchEnded(WKTouch* touch, WKEvent* event) override;
    void touchCancelled(WKTouch* touch, WKEvent* event) override;
    void mouseMoved(WKPoint position) override;
    void mouseWheel(float dx, float dy) override;
    // The widget shown highlighted under the mouse, or null.
    Widget* getHoveredWidget() const { return m_pHovered; }

protected:
    // The widgets the touch of this id holds, in the order they claimed it.
    std::vector<Widget*> getHitWidgets(int touchId) const;
    // Depth first, topmost first: true when the widget or a descendant took
    // the touch (and was recorded for it).
    bool checkTouchEvent(Widget* root, WKTouch* touch, WKEvent* event);
    // Takes the touch's widgets out of the bookkeeping, still retained.
    std::vector<Widget*> takeHitWidgets(int touchId);

    struct Claim {
        int touchId;
        Widget* widget;  // retained
    };

    // The topmost widget under the point, depth first as touches search;
    // only touchable ones when asked.
    Widget* widgetAt(Widget* root, const WKPoint& point, bool touchableOnly);
    void setHovered(Widget* widget);

    Widget* m_pRootWidget;
    // Retained.
    Widget* m_pHovered = nullptr;
    std::vector<Claim> m_claims;
};

}  // namespace ui
}  // namespace wick
