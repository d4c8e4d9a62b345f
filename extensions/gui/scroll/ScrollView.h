#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/UIScrollInterface.h"

namespace wick {
namespace ui {

class ScrollInnerContainer;

// Which axes a scroll view's content moves along.
enum ScrollViewDirection {
    kScrollViewDirectionNone = 0,
    kScrollViewDirectionVertical = 1,
    kScrollViewDirectionHorizontal = 2,
    kScrollViewDirectionBoth = 3,
};

// The codes a scroll view's listener receives.
enum ScrollViewEventType {
    kScrollViewScrollToTop = 0,
    kScrollViewScrollToBottom = 1,
    kScrollViewScrollToLeft = 2,
    kScrollViewScrollToRight = 3,
    kScrollViewScrolling = 4,
    kScrollViewBounceTop = 5,
    kScrollViewBounceBottom = 6,
    kScrollViewBounceLeft = 7,
    kScrollViewBounceRight = 8,
};

// A window of its own size onto a larger content area that the user drags.
//
// The content lives in an inner container (never smaller than the view)
// that receives every child given to the view; scrolling moves it with one
// setPosition, the content widgets are never placed one by one. The view
// clips to its rectangle and keeps the content edges at its own edges, or
// with bounce on lets them overshoot by up to a third of the view and
// springs them back in 0.2 s. A released drag (longer than 0.016 s, with
// inertia on) continues as a slide at the touch's average speed (at most
// 1000 points per second), decelerating at 1000 points per second squared
// until it stops or meets an edge. A new press stops a slide or spring-back
// where it is.
//
// A touch that lands on a content widget stays that widget's; once the
// finger has moved more than 5 points from where it began, the view takes
// the widget's focus away (its touch ends as cancelled) and scrolls with
// the finger. Slides and spring-backs advance in the per-frame update,
// which runs while the view is in the running scene.
//
// The arrangement mode applies to the content (the inner container); the
// view's own layout pass places nothing.
class ScrollView : public Layout, public UIScrollInterface {
public:
    ScrollView();
    ~ScrollView() override;

    // Autoreleased; null when init fails.
    static ScrollView* create();
    // The object factory's maker for "ScrollView".
    static WKObject* createInstance();

    // The layout's init, then touch and clipping on (the inner container
    // takes no touches).
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // At least the view's size on each axis; keeps the visible part in
    // place along the direction and the edges within the view.
    void setInnerContainerSize(const WKSize& size);
    const WKSize& getInnerContainerSize() const;
    Layout* getInnerContainer() const;

    // ScrollViewDirection; any value is stored.
    virtual void setDirection(int direction);
    int getDirection() const { return m_direction; }
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaScrollEnabled; }
    bool isAutoScrolling() const { return m_autoScroll; }
    bool isBouncing() const { return m_bouncing; }

    // Replaces the listener (codes ScrollViewEventType); a null target
    // means none. The target is not retained.
    void setScrollEventListener(WKObject* target, SEL_WidgetEvent selector);

    // Moves the content by (dx, dy) within the limits of the direction;
    // false when a limit stopped it.
    virtual bool scrollChildren(float touchOffsetX, float touchOffsetY);
    // The end of a drag: a spring-back or a slide.
    virtual void endRecordSlidAction();
    // kWheelStep points a notch along the direction (a view that only runs
    // sideways takes the wheel's y sideways too), a slide stopped first;
    // taken by every view with a direction.
    bool onMouseWheel(float dx, float dy) override;
    static constexpr float kWheelStep = 40.0f;

    void handlePressLogic(const WKPoint& touchPoint) override;
    void handleMoveLogic(const WKPoint& touchPoint) override;
    void handleReleaseLogic(const WKPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) override;

    // The widget children are the inner container's.
    using WKNode::addChild;
    void addChild(WKNode* child) override;
    void addChildWithZ(WKNode* child, int zOrder) override;
    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    WKNode* getChildByTag(int tag) override;
    Widget* getChildByName(const char* name) override;
    WKArray* getChildren() override;
    unsigned int getChildrenCount() override;
    void removeChild(WKNode* child) override;
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Plain nodes too (addNode and addNodeWithZ end here).
    void addNodeWithZTag(WKNode* node, int zOrder, int tag) override;
    WKNode* getNodeByTag(int tag) override;
    WKArray* getNodes() override;
    void removeNode(WKNode* node) override;
    void removeNodeByTag(int tag) override;
    void removeAllNodes() override;

    void handleChildTouch(int phase, Widget* sender, const WKPoint& point) override;
    bool onTouchBegan(WKTouch* touch, WKEvent* event) override;
    void onTouchMoved(WKTouch* touch, WKEvent* event) override;
    void onTouchEnded(WKTouch* touch, WKEvent* event) override;
    void onTouchCancelled(WKTouch* touch, WKEvent* event) override;

    // The content's arrangement.
    void setLayoutType(int mode) override;
    int getLayoutType() override;
    // Places nothing: the inner container places the content.
    void doLayout() override;

    std::string getDescription() const override;
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

protected:
    void moveInnerContainer(float offsetX, float offsetY);
    void startAutoScroll(const WKPoint& direction, float speed, bool attenuated, float acceleration);
    void stopAutoScroll();
    void stepAutoScroll(float dt);
    // Shortens the step to the destination; false once it is reached.
    bool clampToAutoScrollDestination(float& touchOffsetX, float& touchOffsetY);
    void recordSlideTime(float dt);
    void updateBounceNeeds();
    bool bounceBackIfNeeded();
    void startBounce(float speed);
    void stopBounce();
    void stepBounce(float dt);
    bool moveBackInside(float touchOffsetX, float touchOffsetY);
    void sendScrollEvent(int eventType);

    ScrollInnerContainer* m_pInnerContainer;
    int m_direction;
    WKPoint m_touchBeganPoint;
    WKPoint m_touchMovedPoint;
    WKPoint m_touchEndedPoint;
    WKPoint m_touchMovingPoint;
    WKPoint m_autoScrollDir;
    float m_topBoundary;
    float m_bottomBoundary;
    float m_leftBoundary;
    float m_rightBoundary;
    float m_bounceTopBoundary;
    float m_bounceBottomBoundary;
    float m_bounceLeftBoundary;
    float m_bounceRightBoundary;
    bool m_autoScroll;
    float m_autoScrollAddUpTime;
    float m_autoScrollOriginalSpeed;
    float m_autoScrollAcceleration;
    bool m_isAutoScrollSpeedAttenuated;
    bool m_needCheckAutoScrollDestination;
    WKPoint m_autoScrollDestination;
    bool m_bePressed;
    float m_slidTime;
    WKPoint m_moveChildPoint;
    float m_childFocusCancelOffset;
    bool m_leftBounceNeeded;
    bool m_topBounceNeeded;
    bool m_rightBounceNeeded;
    bool m_bottomBounceNeeded;
    bool m_bounceEnabled;
    bool m_bouncing;
    WKPoint m_bounceDir;
    float m_bounceOriginalSpeed;
    bool m_inertiaScrollEnabled;
    WKObject* m_pScrollViewEventListener;
    SEL_WidgetEvent m_pfnScrollViewEventSelector;
};

}  // namespace ui
}  // namespace wick
