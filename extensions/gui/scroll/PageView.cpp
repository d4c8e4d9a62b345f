/*
 * Lays pages out side by side and slides the whole row, either under the finger or in a timed
 * snap. Touches come in directly or through handleChildTouch and end up in the press, move and
 * release handlers. A release picks the target page, scrollToPage sets up the snap, and update
 * plays it out frame by frame. Drags and snaps both go through scrollPages, which clamps the row
 * before movePages shifts it. m_pages holds the order of the pages, and the two edge page pointers
 * must be renewed after each change to it.
 */
#include "extensions/gui/scroll/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/WKArray.h"
#include "engine/input/WKTouch.h"

namespace wick {
namespace ui {

namespace {

// Every snap takes this long, at constant speed.
const double kSnapDuration = 0.2;

// The direction of the last drag step, and of a snap.
const int kMoveLeft = 0;
const int kMoveRight = 1;

}  // namespace

PageView::PageView()
    : m_curPageIdx(0),
      m_pages(nullptr),
      m_touchMoveDir(kMoveLeft),
      m_touchStartLocation(0.0f),
      m_pLeftChild(nullptr),
      m_pRightChild(nullptr),
      m_leftBoundary(0.0f),
      m_rightBoundary(0.0f),
      m_isAutoScrolling(false),
      m_autoScrollDistance(0.0f),
      m_autoScrollSpeed(0.0f),
      m_autoScrollDir(0),
      m_childFocusCancelOffset(5.0f),
      m_pPageViewEventListener(nullptr),
      m_pfnPageViewEventSelector(nullptr) {}

PageView::~PageView() {
    // m_pages is still null when the layout's init failed, since create deletes such a view.
    if (m_pages) {
        m_pages->removeAllObjects();
    }
    WK_SAFE_RELEASE_NULL(m_pages);
    m_pPageViewEventListener = nullptr;
    m_pfnPageViewEventSelector = nullptr;
}

PageView* PageView::create() {
    PageView* view = new PageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

WKObject* PageView::createInstance() { return PageView::create(); }

bool PageView::init() {
    if (!Layout::init()) {
        return false;
    }
    // The array comes autoreleased, so it is retained here and released in the destructor. Until
    // this point, while the layout's init runs, m_pages is null.
    m_pages = WKArray::create();
    m_pages->retain();
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    // Snaps advance only in update, so without this a snap would start and stay where it is.
    scheduleUpdate();
}

// ---- pages ----

void PageView::addPage(Layout* page) {
    // Every page is a child of this view: a widget of another parent is
    // refused (the node would refuse it as a child, leaving a page that is
    // drawn elsewhere), and only a child of this view needs the search of
    // the pages, so adding n fresh pages stays linear.
    if (page == nullptr || page->getWidgetType() != kWidgetKindContainer) {
        return;
    }
    WKNode* parent = page->getParent();
    if ((parent != nullptr && parent != this) || (parent == this && m_pages->containsObject(page))) {
        return;
    }
    if (!page->getSize().equals(m_size)) {
        page->setSize(m_size);
    }
    // The count before the add is the new page's index. With a width of 300, two pages present and
    // page 1 current, the new page goes to 300 * (2 - 1) = 300.
    const float pagesBefore = static_cast<float>(m_pages->count());
    page->setPosition(WKPoint(m_size.width * (pagesBefore - static_cast<float>(m_curPageIdx)), 0.0f));
    m_pages->addObject(page);
    addChild(page);
    updateEdgePages();
}

void PageView::updateEdgePages() {
    if (m_pages->count() == 0) {
        m_pLeftChild = nullptr;
        m_pRightChild = nullptr;
        return;
    }
    m_pLeftChild = static_cast<Widget*>(m_pages->objectAtIndex(0));
    m_pRightChild = static_cast<Widget*>(m_pages->objectAtIndex(m_pages->count() - 1));
}

void PageView::removeChild(WKNode* child) { removeChildWithCleanup(child, true); }

void PageView::removeChildWithCleanup(WKNode* child, bool cleanup) {
    if (child && m_pages && m_pages->containsObject(child)) {
        // The edge pointers are renewed right after the array changes, so scrollPages cannot reach
        // a removed page through them. m_curPageIdx stays as it is.
        m_pages->removeObject(child, true);
        updateEdgePages();
    }
    Layout::removeChildWithCleanup(child, cleanup);
}

void PageView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pages) {
        m_pages->removeAllObjects();
        // The edge pages are not retained: they must not outlive the pages.
        updateEdgePages();
    }
    Layout::removeAllChildrenWithCleanup(cleanup);
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    m_rightBoundary = m_size.width;
    if (m_pages == nullptr) {
        return;
    }
    const unsigned int count = m_pages->count();
    for (unsigned int i = 0; i < count; ++i) {
        // A page the pass above has sized already (a percent page) is not
        // sized again: its own pages would be too, once per level above.
        Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(i));
        const WKSize& size = page->getSize();
        if (size.width != m_size.width || size.height != m_size.height) {
            page->setSize(m_size);
        }
    }
    if (count == 0) {
        m_curPageIdx = 0;
    } else if (m_curPageIdx >= static_cast<int>(count)) {
        m_curPageIdx = static_cast<int>(count) - 1;
    }
    // The pages are placed anew from the index, which drops any drag offset: with a width of 300
    // and page 1 current, three pages stand at -300, 0 and 300.
    for (unsigned int i = 0; i < count; ++i) {
        Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(i));
        page->setPosition(WKPoint((static_cast<float>(i) - static_cast<float>(m_curPageIdx)) * m_size.width, 0.0f));
    }
}

// ---- moving ----

void PageView::scrollToPage(int idx) {
    if (idx < 0 || idx >= static_cast<int>(m_pages->count())) {
        return;
    }
    m_curPageIdx = idx;
    Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(idx)));
    // The row has to move by the opposite of the page's position. A page at 300 gives a distance
    // of -300, a speed of 300 / 0.2 = 1500 and the direction left. A page already at 0 gives
    // distance and speed 0, so the next update ends the snap and sends the event.
    m_autoScrollDistance = -page->getPosition().x;
    m_autoScrollSpeed = static_cast<float>(std::fabs(static_cast<double>(m_autoScrollDistance)) / kSnapDuration);
    m_autoScrollDir = m_autoScrollDistance > 0.0f ? kMoveRight : kMoveLeft;
    m_isAutoScrolling = true;
}

void PageView::update(float dt) {
    if (!m_isAutoScrolling) {
        return;
    }
    float step = m_autoScrollSpeed * dt;
    // m_autoScrollDistance is what remains, with its sign, and shrinks towards 0. From -300 at
    // speed 1500 and dt 0.06 the step is 90: -210, -120, -30, and then the last step is cut to 30.
    if (m_autoScrollDir == kMoveLeft) {
        if (m_autoScrollDistance + step < 0.0f) {
            m_autoScrollDistance += step;
        } else {
            // The last step moves exactly what remains.
            step = -m_autoScrollDistance;
            m_autoScrollDistance = 0.0f;
            m_isAutoScrolling = false;
        }
        scrollPages(-step);
    } else {
        if (m_autoScrollDistance - step > 0.0f) {
            m_autoScrollDistance -= step;
        } else {
            step = m_autoScrollDistance;
            m_autoScrollDistance = 0.0f;
            m_isAutoScrolling = false;
        }
        scrollPages(step);
    }
    // The flag is already down when the event goes out, so a listener may call scrollToPage from
    // it and that new snap is kept.
    if (!m_isAutoScrolling) {
        sendPageTurningEvent();
    }
}

bool PageView::scrollPages(float touchOffset) {
    if (m_pages->count() == 0 || m_pLeftChild == nullptr || m_pRightChild == nullptr) {
        return false;
    }
    // The clamp follows m_touchMoveDir, which drags set and snaps do not. On a drag to the right
    // with the first page at -10 and an offset of 25, the row moves by 10 and the result is false.
    switch (m_touchMoveDir) {
        case kMoveRight:
            if (m_pLeftChild->getLeftInParent() + touchOffset >= m_leftBoundary) {
                movePages(m_leftBoundary - m_pLeftChild->getLeftInParent());
                return false;
            }
            break;
        case kMoveLeft:
            if (m_pRightChild->getRightInParent() + touchOffset <= m_rightBoundary) {
                movePages(m_rightBoundary - m_pRightChild->getRightInParent());
                return false;
            }
            break;
        default:
            break;
    }
    movePages(touchOffset);
    return true;
}

void PageView::movePages(float offset) {
    const unsigned int count = m_pages->count();
    for (unsigned int i = 0; i < count; ++i) {
        Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(i));
        m_movePagePoint = WKPoint(page->getPosition().x + offset, page->getPosition().y);
        page->setPosition(m_movePagePoint);
    }
}

// ---- touches ----

void PageView::handlePressLogic(const WKPoint& touchPoint) {
    m_touchStartLocation = convertToNodeSpace(touchPoint).x;
}

void PageView::handleMoveLogic(const WKPoint& touchPoint) {
    const float moveX = convertToNodeSpace(touchPoint).x;
    const float offset = moveX - m_touchStartLocation;
    // The start moves along with the finger, so each call sees only the travel since the last one:
    // from 100 to 80 gives -20, then on to 70 gives -10. An offset of 0 keeps the last direction.
    m_touchStartLocation = moveX;
    if (offset < 0.0f) {
        m_touchMoveDir = kMoveLeft;
    } else if (offset > 0.0f) {
        m_touchMoveDir = kMoveRight;
    }
    scrollPages(offset);
}

void PageView::handleReleaseLogic(const WKPoint& touchPoint) {
    const int count = static_cast<int>(m_pages->count());
    // Removing pages does not lower the index, so it can lie past the end; then there is no page
    // to snap to.
    if (count == 0 || m_curPageIdx < 0 || m_curPageIdx >= count) {
        return;
    }
    Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(m_curPageIdx)));
    // During a snap the index names the target already, so a release then measures that page: with
    // a width of 300, a target still at 200 is past the half of 150, and the row goes back to the
    // page before it.
    const float x = page->getPosition().x;
    const float boundary = m_size.width / 2.0f;
    if (x <= -boundary) {
        if (m_curPageIdx >= count - 1) {
            scrollPages(-x);
        } else {
            scrollToPage(m_curPageIdx + 1);
        }
    } else if (x >= boundary) {
        if (m_curPageIdx <= 0) {
            scrollPages(-x);
        } else {
            scrollToPage(m_curPageIdx - 1);
        }
    } else {
        scrollToPage(m_curPageIdx);
    }
}

void PageView::interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) {
    switch (handleState) {
        case kWidgetTouchBegan:
            handlePressLogic(touchPoint);
            break;
        case kWidgetTouchMoved: {
            // Only sideways travel counts: a vertical move never turns pages.
            const float offset = std::fabs(sender->getTouchStartPos().x - touchPoint.x);
            // The press point is still the drag's start here, so the first move past the limit
            // carries the row the whole distance from the press.
            if (offset > m_childFocusCancelOffset) {
                sender->setFocused(false);
                handleMoveLogic(touchPoint);
            }
            break;
        }
        case kWidgetTouchEnded:
        // A cancelled touch would otherwise leave the row between two pages
        // until the next touch.
        case kWidgetTouchCancelled:
            handleReleaseLogic(touchPoint);
            break;
        default:
            break;
    }
}

void PageView::handleChildTouch(int phase, Widget* sender, const WKPoint& point) {
    interceptTouchEvent(phase, sender, point);
}

bool PageView::onTouchBegan(WKTouch* touch, WKEvent* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    if (m_hit) {
        handlePressLogic(touch->getLocation());
    }
    return pass;
}

void PageView::onTouchMoved(WKTouch* touch, WKEvent* event) {
    m_touchMovePos = touch->getLocation();
    // The layout's own handler is not called here, so the parent and the touch listener are told
    // below, after the pages have moved.
    handleMoveLogic(m_touchMovePos);
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(kWidgetTouchMoved, this, m_touchMovePos);
    }
    sendTouchMovedEvent();
}

void PageView::onTouchEnded(WKTouch* touch, WKEvent* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void PageView::onTouchCancelled(WKTouch* touch, WKEvent* event) {
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void PageView::setPageViewEventListener(WKObject* target, SEL_WidgetEvent selector) {
    m_pPageViewEventListener = target;
    m_pfnPageViewEventSelector = target ? selector : nullptr;
}

void PageView::sendPageTurningEvent() {
    if (m_pPageViewEventListener && m_pfnPageViewEventSelector) {
        (m_pPageViewEventListener->*m_pfnPageViewEventSelector)(this, kPageViewEventTurning);
    }
}

// ---- arrangement ----

void PageView::setLayoutType(int mode) {}

int PageView::getLayoutType() { return kLayoutAbsolute; }

// Pages get their places from addPage, onSizeChanged and the moves, so the pass only clears its
// flag.
void PageView::doLayout() { m_doLayoutDirty = false; }

std::string PageView::getDescription() const { return "PageView"; }

// ---- cloning ----

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyClonedWidgetChildren(Widget* model) {
    PageView* view = dynamic_cast<PageView*>(model);
    if (view == nullptr) {
        return;
    }
    WKArray* pages = view->getPages();
    for (unsigned int i = 0; i < pages->count(); ++i) {
        Widget* page = static_cast<Widget*>(pages->objectAtIndex(i));
        // A clone that is not a layout casts to null, which addPage ignores.
        addPage(dynamic_cast<Layout*>(page->clone()));
    }
}

void PageView::copySpecialProperties(Widget* widget) {
    if (dynamic_cast<PageView*>(widget) == nullptr) {
        return;
    }
    Layout::copySpecialProperties(widget);
}


bool PageView::onMouseWheel(float dx, float dy) {
    const int count = m_pages ? static_cast<int>(m_pages->count()) : 0;
    if (count == 0) {
        return false;
    }
    // Three moves with dy = -0.4 add up to 1.2, which turns one page and drops the remaining 0.2.
    // At the last page the target is the current page, so the snap covers no distance but still
    // sends its event.
    m_wheelTravel += dx - dy;
    if (m_wheelTravel >= 1.0f) {
        m_wheelTravel = 0.0f;
        scrollToPage(std::min(m_curPageIdx + 1, count - 1));
    } else if (m_wheelTravel <= -1.0f) {
        m_wheelTravel = 0.0f;
        scrollToPage(std::max(m_curPageIdx - 1, 0));
    }
    return true;
}

}  // namespace ui
}  // namespace wick
