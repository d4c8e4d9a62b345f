#pragma once

#include <string>

#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/UIScrollInterface.h"

namespace wick {

class WKArray;

namespace ui {

// The code a page view's listener receives.
enum PageViewEventType {
    kPageViewEventTurning = 0,
};

// One page at a time out of a horizontal row of pages, each a layout of the
// view's own size; page i stands at (i - current index) x view width, so
// the current page covers the view and the view clips its neighbours.
//
// The user drags the row sideways (clamped so the first page's left edge
// and the last page's right edge stay at the view's edges). On release,
// or when the touch is cancelled, the row snaps in 0.2 s to the next or
// previous page when the current one was dragged past half the view's
// width, else back to the current page; at the outer pages it moves back
// at once. The index changes when the snap starts; the page-turn event is
// sent when a snap ends, whether the index changed or not. A touch on a
// widget inside a page stays that widget's until the finger has moved more
// than 5 points sideways; then the view takes its focus away and drags.
// Snaps advance in the per-frame update while the view is in the running
// scene; a press does not stop one.
class PageView : public Layout, public UIScrollInterface {
public:
    PageView();
    ~PageView() override;

    // Autoreleased; null when init fails.
    static PageView* create();
    // The object factory's maker for "PageView".
    static WKObject* createInstance();

    // The layout's init, then clipping and touch on.
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // Ignored for null, a widget that is not a container, a page already
    // present, or a widget that is another node's child; the page takes the
    // view's size.
    void addPage(Layout* page);
    // Snaps to the page; ignored outside 0 .. count - 1.
    void scrollToPage(int idx);
    // A notch towards the user (or to the right) turns to the next page,
    // away (or to the left) to the previous; fractions add up.
    bool onMouseWheel(float dx, float dy) override;
    int getCurPageIndex() const { return m_curPageIdx; }
    WKArray* getPages() const { return m_pages; }
    bool isAutoScrolling() const { return m_isAutoScrolling; }

    // Moves every page by offset, clamped at the outer pages by the last
    // drag's direction; false when clamped or there is nothing to move.
    virtual bool scrollPages(float touchOffset);

    // Replaces the listener (codes PageViewEventType); a null target means
    // none. The target is not retained.
    void setPageViewEventListener(WKObject* target, SEL_WidgetEvent selector);

    void handlePressLogic(const WKPoint& touchPoint) override;
    void handleMoveLogic(const WKPoint& touchPoint) override;
    void handleReleaseLogic(const WKPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) override;

    void removeChild(WKNode* child) override;
    // A page leaves the pages too; the others keep their places.
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void handleChildTouch(int phase, Widget* sender, const WKPoint& point) override;
    bool onTouchBegan(WKTouch* touch, WKEvent* event) override;
    void onTouchMoved(WKTouch* touch, WKEvent* event) override;
    void onTouchEnded(WKTouch* touch, WKEvent* event) override;
    void onTouchCancelled(WKTouch* touch, WKEvent* event) override;

    // No arrangement mode: always absolute, and the pass places nothing.
    void setLayoutType(int mode) override;
    int getLayoutType() override;
    void doLayout() override;

    std::string getDescription() const override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

protected:
    void updateEdgePages();
    void movePages(float offset);
    void sendPageTurningEvent();

    int m_curPageIdx;
    float m_wheelTravel = 0.0f;
    WKArray* m_pages;
    int m_touchMoveDir;
    float m_touchStartLocation;
    WKPoint m_movePagePoint;
    Widget* m_pLeftChild;
    Widget* m_pRightChild;
    float m_leftBoundary;
    float m_rightBoundary;
    bool m_isAutoScrolling;
    float m_autoScrollDistance;
    float m_autoScrollSpeed;
    int m_autoScrollDir;
    float m_childFocusCancelOffset;
    WKObject* m_pPageViewEventListener;
    SEL_WidgetEvent m_pfnPageViewEventSelector;
};

}  // namespace ui
}  // namespace wick
