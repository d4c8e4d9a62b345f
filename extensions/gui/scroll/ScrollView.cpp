/*
 * Moves a content area, the inner container, inside a clipping view and keeps its edges within
 * limits. Children, nodes and the layout type are passed on to that container, so callers see the
 * content as if the view held it directly. Touches, from the view or from widgets inside, go
 * through the press, move and release handlers: moves shift the content by scrollChildren, and a
 * release starts either a spring-back or a slide. The per-frame update plays these out and also
 * times the touch. Positions are the container's edges in the view, with y growing upwards.
 */
#include "extensions/gui/scroll/ScrollView.h"

#include <cmath>

#include "engine/input/WKTouch.h"
#include "extensions/gui/scroll/ScrollInnerContainer.h"

namespace wick {
namespace ui {

namespace {

// The slide's unit vectors.
const WKPoint kScrollUp(0.0f, 1.0f);
const WKPoint kScrollDown(0.0f, -1.0f);
const WKPoint kScrollLeft(-1.0f, 0.0f);
const WKPoint kScrollRight(1.0f, 0.0f);

// Every spring-back takes this long, at constant speed.
const float kBounceDuration = 0.2f;
// A release after a shorter touch starts no slide.
const float kMinSlideTime = 0.016f;
// The fastest slide, and how fast a slide loses speed.
const double kMaxSlideSpeed = 1000.0;
// At this rate a slide from the top speed of 1000 lasts 1 s and covers 500 points; one from 400
// lasts 0.4 s and covers 80.
const float kSlideAcceleration = -1000.0f;

float lengthOf(const WKPoint& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// The unit vector along p; (1, 0) for the zero vector, which has none.
WKPoint normalized(const WKPoint& p) {
    const float length = lengthOf(p);
    if (length == 0.0f) {
        return WKPoint(1.0f, 0.0f);
    }
    return WKPoint(p.x / length, p.y / length);
}

}  // namespace

ScrollView::ScrollView()
    : m_pInnerContainer(nullptr),
      m_direction(kScrollViewDirectionVertical),
      m_topBoundary(0.0f),
      m_bottomBoundary(0.0f),
      m_leftBoundary(0.0f),
      m_rightBoundary(0.0f),
      m_bounceTopBoundary(0.0f),
      m_bounceBottomBoundary(0.0f),
      m_bounceLeftBoundary(0.0f),
      m_bounceRightBoundary(0.0f),
      m_autoScroll(false),
      m_autoScrollAddUpTime(0.0f),
      m_autoScrollOriginalSpeed(0.0f),
      m_autoScrollAcceleration(kSlideAcceleration),
      m_isAutoScrollSpeedAttenuated(false),
      m_needCheckAutoScrollDestination(false),
      m_bePressed(false),
      m_slidTime(0.0f),
      m_childFocusCancelOffset(5.0f),
      m_leftBounceNeeded(false),
      m_topBounceNeeded(false),
      m_rightBounceNeeded(false),
      m_bottomBounceNeeded(false),
      m_bounceEnabled(false),
      m_bouncing(false),
      m_bounceOriginalSpeed(0.0f),
      m_inertiaScrollEnabled(true),
      m_pScrollViewEventListener(nullptr),
      m_pfnScrollViewEventSelector(nullptr) {}

ScrollView::~ScrollView() {
    m_pScrollViewEventListener = nullptr;
    m_pfnScrollViewEventSelector = nullptr;
}

ScrollView* ScrollView::create() {
    ScrollView* view = new ScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

WKObject* ScrollView::createInstance() { return ScrollView::create(); }

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    // This needs the container, which initRenderer creates, so that must have run by the time
    // Layout::init returns. With touch off, the container leaves drags on bare content to the
    // view.
    m_pInnerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    // The pointer is not retained here: the container arrives autoreleased and lives on as a child
    // of the view.
    m_pInnerContainer = ScrollInnerContainer::create();
    // The layout's own add: the forwarding one would put it into itself.
    Layout::addChildWithZTag(m_pInnerContainer, 1, 1);
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Slides, spring-backs and the timing of a touch all advance in update, so none of them works
    // before this.
    scheduleUpdate();
}

// ---- size ----

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    m_topBoundary = m_size.height;
    m_rightBoundary = m_size.width;
    // With bounce on, an edge may be dragged a third of the view inside it. A view of 300 x 600
    // gives 100 and 200 for left and right, and 200 and 400 for bottom and top, while the plain
    // limits are 0, 300, 0 and 600.
    const float bounceBoundaryParameterX = m_size.width / 3.0f;
    const float bounceBoundaryParameterY = m_size.height / 3.0f;
    m_bounceTopBoundary = m_size.height - bounceBoundaryParameterY;
    m_bounceBottomBoundary = bounceBoundaryParameterY;
    m_bounceLeftBoundary = bounceBoundaryParameterX;
    m_bounceRightBoundary = m_size.width - bounceBoundaryParameterX;
    const WKSize innerSize = m_pInnerContainer->getSize();
    // The content is not allowed to be smaller than the view; otherwise opposite edges could both
    // lie inside it and the limits would contradict each other.
    const float innerWidth = m_size.width > innerSize.width ? m_size.width : innerSize.width;
    const float innerHeight = m_size.height > innerSize.height ? m_size.height : innerSize.height;
    m_pInnerContainer->setSize(WKSize(innerWidth, innerHeight));
    // The content's top goes to the view's top and any earlier scroll position is lost. For a
    // container anchored at its lower left corner, a view of 600 and content of 900 give y = -300.
    m_pInnerContainer->setPosition(WKPoint(0.0f, m_size.height - m_pInnerContainer->getSize().height));
}

void ScrollView::setInnerContainerSize(const WKSize& size) {
    const WKSize originalInnerSize = m_pInnerContainer->getSize();
    const float innerWidth = size.width < m_size.width ? m_size.width : size.width;
    const float innerHeight = size.height < m_size.height ? m_size.height : size.height;
    m_pInnerContainer->setSize(WKSize(innerWidth, innerHeight));
    const WKSize newInnerSize = m_pInnerContainer->getSize();
    // The part the user was looking at stays where it was.
    switch (m_direction) {
        case kScrollViewDirectionVertical:
            // A container anchored at its bottom grows upwards, so its top has to be brought back:
            // from 600 to 900 the offset is -300, and the top stays at the view's top. As this is
            // a scroll, it also sends scroll events.
            scrollChildren(0.0f, originalInnerSize.height - newInnerSize.height);
            break;
        case kScrollViewDirectionHorizontal:
            // Only content that now ends at or short of the view's right edge is shifted. In a
            // view of 300, content cut from 900 to 700 with its left at -600 ends at 100 and is
            // moved by 200, back to 300.
            if (m_pInnerContainer->getRightInParent() <= m_size.width) {
                scrollChildren(originalInnerSize.width - newInnerSize.width, 0.0f);
            }
            break;
        case kScrollViewDirectionBoth: {
            const float offsetY = originalInnerSize.height - newInnerSize.height;
            const float offsetX = m_pInnerContainer->getRightInParent() <= m_size.width
                                      ? originalInnerSize.width - newInnerSize.width
                                      : 0.0f;
            scrollChildren(offsetX, offsetY);
            break;
        }
        default:
            break;
    }
    // scrollChildren may leave an edge inside the view when bounce is on, so the edges are checked
    // once more. Positions refer to the anchor point: for a view of 300, content of 500 and an
    // anchor of 0, the right edge meets the view's at 300 - 500 = -200.
    const WKPoint& anchor = m_pInnerContainer->getAnchorPoint();
    if (m_pInnerContainer->getLeftInParent() > 0.0f) {
        m_pInnerContainer->setPosition(
            WKPoint(anchor.x * newInnerSize.width, m_pInnerContainer->getPosition().y));
    }
    if (m_pInnerContainer->getRightInParent() < m_size.width) {
        m_pInnerContainer->setPosition(WKPoint(m_size.width - (1.0f - anchor.x) * newInnerSize.width,
                                               m_pInnerContainer->getPosition().y));
    }
    if (m_pInnerContainer->getPosition().y > 0.0f) {
        m_pInnerContainer->setPosition(
            WKPoint(m_pInnerContainer->getPosition().x, anchor.y * newInnerSize.height));
    }
    if (m_pInnerContainer->getTopInParent() < m_size.height) {
        m_pInnerContainer->setPosition(WKPoint(m_pInnerContainer->getPosition().x,
                                               m_size.height - (1.0f - anchor.y) * newInnerSize.height));
    }
}

const WKSize& ScrollView::getInnerContainerSize() const { return m_pInnerContainer->getSize(); }

Layout* ScrollView::getInnerContainer() const { return m_pInnerContainer; }

void ScrollView::setDirection(int direction) { m_direction = direction; }

// ---- moving the content ----

void ScrollView::moveInnerContainer(float offsetX, float offsetY) {
    // No limit is applied here: scrollChildren and moveBackInside cut the offsets first.
    m_moveChildPoint = m_pInnerContainer->getPosition() + WKPoint(offsetX, offsetY);
    m_pInnerContainer->setPosition(m_moveChildPoint);
}

// Moves the content by the offset, cut where an edge would pass its limit. The result is false
// once an edge has reached its limit, even if the content still moved up to it; stepAutoScroll
// ends the slide on that.
bool ScrollView::scrollChildren(float touchOffsetX, float touchOffsetY) {
    // Listeners are told before the content moves, here and in the edge tests, so the position
    // they read is the old one.
    sendScrollEvent(kScrollViewScrolling);
    const float topLimit = m_bounceEnabled ? m_bounceTopBoundary : m_topBoundary;
    const float bottomLimit = m_bounceEnabled ? m_bounceBottomBoundary : m_bottomBoundary;
    const float leftLimit = m_bounceEnabled ? m_bounceLeftBoundary : m_leftBoundary;
    const float rightLimit = m_bounceEnabled ? m_bounceRightBoundary : m_rightBoundary;
    // The edges before the move; every test below reads these.
    const float left = m_pInnerContainer->getLeftInParent();
    const float right = m_pInnerContainer->getRightInParent();
    const float top = m_pInnerContainer->getTopInParent();
    const float bottom = m_pInnerContainer->getBottomInParent();
    bool scrollEnabled = true;
    float realOffsetX = touchOffsetX;
    float realOffsetY = touchOffsetY;

    // In a view of 300 without bounce, a left edge at -10 and an offset of 25 give 15, past the
    // limit 0, so the offset is cut to 10. With bounce the limit is 100 and the full 25 passes.
    auto testLeft = [&]() {
        if (left + touchOffsetX >= leftLimit) {
            realOffsetX = leftLimit - left;
            sendScrollEvent(kScrollViewScrollToLeft);
            scrollEnabled = false;
        }
    };
    auto testRight = [&]() {
        if (right + touchOffsetX <= rightLimit) {
            realOffsetX = rightLimit - right;
            sendScrollEvent(kScrollViewScrollToRight);
            scrollEnabled = false;
        }
    };
    // The top limit is passed downwards: in a view of 600 without bounce, a top at 620 and an
    // offset of -50 give 570, so the offset becomes -20.
    auto testTop = [&]() {
        if (top + touchOffsetY <= topLimit) {
            realOffsetY = topLimit - top;
            sendScrollEvent(kScrollViewScrollToTop);
            scrollEnabled = false;
        }
    };
    auto testBottom = [&]() {
        if (bottom + touchOffsetY >= bottomLimit) {
            realOffsetY = bottomLimit - bottom;
            sendScrollEvent(kScrollViewScrollToBottom);
            scrollEnabled = false;
        }
    };

    switch (m_direction) {
        case kScrollViewDirectionVertical:
            // Both edges, whatever the sign of the move.
            testBottom();
            // Both tests can hit in one call: without bounce, content just as high as the view and
            // an offset of 0 report the bottom and the top.
            testTop();
            moveInnerContainer(0.0f, realOffsetY);
            break;
        case kScrollViewDirectionHorizontal:
            testRight();
            testLeft();
            moveInnerContainer(realOffsetX, 0.0f);
            break;
        case kScrollViewDirectionBoth:
            // Only the edges the move drives towards their limits.
            if (touchOffsetX > 0.0f && touchOffsetY > 0.0f) {
                testLeft();
                testBottom();
            } else if (touchOffsetX < 0.0f && touchOffsetY > 0.0f) {
                testRight();
                testBottom();
            } else if (touchOffsetX < 0.0f && touchOffsetY < 0.0f) {
                testRight();
                testTop();
            } else if (touchOffsetX > 0.0f && touchOffsetY < 0.0f) {
                testLeft();
                testTop();
            } else if (touchOffsetX == 0.0f && touchOffsetY > 0.0f) {
                testBottom();
            } else if (touchOffsetX < 0.0f && touchOffsetY == 0.0f) {
                testRight();
            } else if (touchOffsetX == 0.0f && touchOffsetY < 0.0f) {
                testTop();
            } else if (touchOffsetX > 0.0f && touchOffsetY == 0.0f) {
                testLeft();
            }
            moveInnerContainer(realOffsetX, realOffsetY);
            break;
        default:
            break;
    }
    return scrollEnabled;
}

// ---- release: slide and spring-back ----

void ScrollView::endRecordSlidAction() {
    // Content outside its edges springs back and does not slide, as both would move it at once.
    if (bounceBackIfNeeded()) {
        return;
    }
    // m_slidTime adds up whole frames and is 0 when no update ran during the touch, so this check
    // also guards the division below.
    if (!m_inertiaScrollEnabled || m_slidTime <= kMinSlideTime) {
        return;
    }
    float totalDis = 0.0f;
    WKPoint dir;
    switch (m_direction) {
        case kScrollViewDirectionVertical:
            totalDis = m_touchEndedPoint.y - m_touchBeganPoint.y;
            dir = totalDis < 0.0f ? kScrollDown : kScrollUp;
            break;
        case kScrollViewDirectionHorizontal:
            totalDis = m_touchEndedPoint.x - m_touchBeganPoint.x;
            dir = totalDis < 0.0f ? kScrollLeft : kScrollRight;
            break;
        case kScrollViewDirectionBoth: {
            const WKPoint subVector = m_touchEndedPoint - m_touchBeganPoint;
            totalDis = lengthOf(subVector);
            dir = normalized(subVector);
            break;
        }
        default:
            break;
    }
    // The average speed of the whole touch, not of its last movement.
    double speed = std::fabs(static_cast<double>(totalDis)) / static_cast<double>(m_slidTime);
    // 120 points in 0.1 s would give 1200 and are held to 1000, while 60 points in 0.2 s give 300.
    // A touch that did not travel gives 0, and the first step then ends the slide.
    if (speed > kMaxSlideSpeed) {
        speed = kMaxSlideSpeed;
    }
    startAutoScroll(dir, static_cast<float>(speed), true, kSlideAcceleration);
    m_slidTime = 0.0f;
}

void ScrollView::startAutoScroll(const WKPoint& direction, float speed, bool attenuated, float acceleration) {
    // This comes first: it clears the time of an earlier slide, and called later it would wipe the
    // new speed and flag.
    stopAutoScroll();
    m_autoScrollDir = direction;
    m_isAutoScrollSpeedAttenuated = attenuated;
    m_autoScrollOriginalSpeed = speed;
    m_autoScroll = true;
    m_autoScrollAcceleration = acceleration;
}

// Only ends the slide; content left past an edge stays there unless the caller also calls
// bounceBackIfNeeded, as stepAutoScroll does.
void ScrollView::stopAutoScroll() {
    m_autoScroll = false;
    m_autoScrollOriginalSpeed = 0.0f;
    m_autoScrollAddUpTime = 0.0f;
}

void ScrollView::stepAutoScroll(float dt) {
    const float lastTime = m_autoScrollAddUpTime;
    m_autoScrollAddUpTime += dt;
    if (m_isAutoScrollSpeedAttenuated) {
        // The speed at the end of this step. Once it is down to 0 the slide ends without a last
        // move.
        const float nowSpeed = m_autoScrollOriginalSpeed + m_autoScrollAcceleration * m_autoScrollAddUpTime;
        if (nowSpeed <= 0.0f) {
            stopAutoScroll();
            bounceBackIfNeeded();
            return;
        }
        // The mean speed over the step.
        const float timeParam = lastTime * 2.0f + dt;
        // With a start speed of 1000, an acceleration of -1000, time 0.1 and dt 0.1, timeParam is
        // 0.3 and the mean is 1000 - 150 = 850, halfway between 900 and 800; the content moves 85.
        // The distance thus hardly depends on the frame rate.
        const float offset = (m_autoScrollOriginalSpeed + m_autoScrollAcceleration * timeParam * 0.5f) * dt;
        if (!scrollChildren(offset * m_autoScrollDir.x, offset * m_autoScrollDir.y)) {
            stopAutoScroll();
            bounceBackIfNeeded();
        }
        return;
    }
    float offsetX = m_autoScrollDir.x * dt * m_autoScrollOriginalSpeed;
    float offsetY = m_autoScrollDir.y * dt * m_autoScrollOriginalSpeed;
    if (m_needCheckAutoScrollDestination) {
        // The destination cuts the offsets in place, so it must come before the scroll, which then
        // applies the edge limits to what is left. Either one ends the slide.
        const bool notDone = clampToAutoScrollDestination(offsetX, offsetY);
        const bool scrollCheck = scrollChildren(offsetX, offsetY);
        if (!notDone || !scrollCheck) {
            stopAutoScroll();
            bounceBackIfNeeded();
        }
        return;
    }
    if (!scrollChildren(offsetX, offsetY)) {
        stopAutoScroll();
        bounceBackIfNeeded();
    }
}

// Shortens the offsets so that the content does not overshoot m_autoScrollDestination, and returns
// false on arrival. A vertical view measures the bottom edge and a horizontal one the left; with
// both axes the edge depends on the sign of the move: left or right for x, bottom or top for y.
bool ScrollView::clampToAutoScrollDestination(float& touchOffsetX, float& touchOffsetY) {
    bool scrollEnabled = true;
    const float left = m_pInnerContainer->getLeftInParent();
    const float right = m_pInnerContainer->getRightInParent();
    const float top = m_pInnerContainer->getTopInParent();
    const float bottom = m_pInnerContainer->getBottomInParent();
    const WKPoint& destination = m_autoScrollDestination;
    switch (m_direction) {
        case kScrollViewDirectionVertical:
            if ((m_autoScrollDir.y <= 0.0f && bottom + touchOffsetY <= destination.y) ||
                (m_autoScrollDir.y > 0.0f && bottom + touchOffsetY >= destination.y)) {
                touchOffsetY = destination.y - bottom;
                scrollEnabled = false;
            }
            break;
        case kScrollViewDirectionHorizontal:
            if ((m_autoScrollDir.x <= 0.0f && left + touchOffsetX <= destination.x) ||
                (m_autoScrollDir.x > 0.0f && left + touchOffsetX >= destination.x)) {
                touchOffsetX = destination.x - left;
                scrollEnabled = false;
            }
            break;
        case kScrollViewDirectionBoth: {
            const float dx = touchOffsetX;
            const float dy = touchOffsetY;
            if (dx > 0.0f && left + dx >= destination.x) {
                touchOffsetX = destination.x - left;
                scrollEnabled = false;
            } else if (dx < 0.0f && right + dx <= destination.x) {
                touchOffsetX = destination.x - right;
                scrollEnabled = false;
            }
            if (dy > 0.0f && bottom + dy >= destination.y) {
                touchOffsetY = destination.y - bottom;
                scrollEnabled = false;
            } else if (dy < 0.0f && top + dy <= destination.y) {
                touchOffsetY = destination.y - top;
                scrollEnabled = false;
            }
            break;
        }
        default:
            break;
    }
    return scrollEnabled;
}

void ScrollView::recordSlideTime(float dt) {
    // Time counts only between press and release; endRecordSlidAction divides by it.
    if (m_bePressed) {
        m_slidTime += dt;
    }
}

// Marks each side where the content's edge lies inside the view and leaves a gap. The tests are
// strict, so content resting exactly at a boundary needs nothing. Each gap found also sends the
// matching scroll-to-edge event.
void ScrollView::updateBounceNeeds() {
    const float bottom = m_pInnerContainer->getBottomInParent();
    m_bottomBounceNeeded = bottom > m_bottomBoundary;
    if (m_bottomBounceNeeded) {
        sendScrollEvent(kScrollViewScrollToBottom);
    }
    const float top = m_pInnerContainer->getTopInParent();
    m_topBounceNeeded = top < m_topBoundary;
    if (m_topBounceNeeded) {
        sendScrollEvent(kScrollViewScrollToTop);
    }
    const float right = m_pInnerContainer->getRightInParent();
    m_rightBounceNeeded = right < m_rightBoundary;
    if (m_rightBounceNeeded) {
        sendScrollEvent(kScrollViewScrollToRight);
    }
    const float left = m_pInnerContainer->getLeftInParent();
    m_leftBounceNeeded = left > m_leftBoundary;
    if (m_leftBounceNeeded) {
        sendScrollEvent(kScrollViewScrollToLeft);
    }
}

bool ScrollView::bounceBackIfNeeded() {
    if (!m_bounceEnabled) {
        return false;
    }
    updateBounceNeeds();
    if (!(m_topBounceNeeded || m_bottomBounceNeeded || m_leftBounceNeeded || m_rightBounceNeeded)) {
        return false;
    }
    const float left = m_pInnerContainer->getLeftInParent();
    const float right = m_pInnerContainer->getRightInParent();
    const float top = m_pInnerContainer->getTopInParent();
    const float bottom = m_pInnerContainer->getBottomInParent();
    const float w = m_size.width;
    const float h = m_size.height;
    WKPoint scrollVector;
    // Corners come first so that both axes are corrected in one straight move. Opposite edges are
    // not paired, since onSizeChanged and setInnerContainerSize keep the content at least as large
    // as the view.
    if (m_topBounceNeeded && m_leftBounceNeeded) {
        scrollVector = WKPoint(0.0f, h) - WKPoint(left, top);
    } else if (m_topBounceNeeded && m_rightBounceNeeded) {
        scrollVector = WKPoint(w, h) - WKPoint(right, top);
    } else if (m_bottomBounceNeeded && m_leftBounceNeeded) {
        scrollVector = WKPoint(0.0f, 0.0f) - WKPoint(left, bottom);
    } else if (m_bottomBounceNeeded && m_rightBounceNeeded) {
        scrollVector = WKPoint(w, 0.0f) - WKPoint(right, bottom);
    } else if (m_topBounceNeeded) {
        scrollVector = WKPoint(0.0f, h) - WKPoint(0.0f, top);
    } else if (m_bottomBounceNeeded) {
        scrollVector = WKPoint(0.0f, 0.0f) - WKPoint(0.0f, bottom);
    } else if (m_leftBounceNeeded) {
        scrollVector = WKPoint(0.0f, 0.0f) - WKPoint(left, 0.0f);
    } else {
        scrollVector = WKPoint(w, 0.0f) - WKPoint(right, 0.0f);
    }
    // In a view of 300 x 600, a left edge at 30 and a top at 560 give the vector (-30, 40): length
    // 50, speed 50 / 0.2 = 250, direction (-0.6, 0.8).
    const float orSpeed = lengthOf(scrollVector) / kBounceDuration;
    m_bounceDir = normalized(scrollVector);
    startBounce(orSpeed);
    return true;
}

void ScrollView::startBounce(float speed) {
    m_bounceOriginalSpeed = speed;
    m_bouncing = true;
}

void ScrollView::stopBounce() {
    m_bouncing = false;
    m_bounceOriginalSpeed = 0.0f;
    m_leftBounceNeeded = false;
    m_rightBounceNeeded = false;
    m_topBounceNeeded = false;
    m_bottomBounceNeeded = false;
}

void ScrollView::stepBounce(float dt) {
    if (m_bounceOriginalSpeed <= 0.0f) {
        stopBounce();
    }
    if (!moveBackInside(m_bounceDir.x * dt * m_bounceOriginalSpeed, m_bounceDir.y * dt * m_bounceOriginalSpeed)) {
        stopBounce();
    }
}

// The counterpart of scrollChildren for the spring-back: the limits are the plain boundaries, not
// the bounce ones, the comparisons are reversed, and false means that an edge has arrived, which
// ends the bounce.
bool ScrollView::moveBackInside(float touchOffsetX, float touchOffsetY) {
    const float left = m_pInnerContainer->getLeftInParent();
    const float right = m_pInnerContainer->getRightInParent();
    const float top = m_pInnerContainer->getTopInParent();
    const float bottom = m_pInnerContainer->getBottomInParent();
    bool scrollEnabled = true;
    float realOffsetX = touchOffsetX;
    float realOffsetY = touchOffsetY;
    // Turned towards the inside: each edge stops where it belongs.
    auto testRight = [&]() {
        if (right + touchOffsetX >= m_rightBoundary) {
            realOffsetX = m_rightBoundary - right;
            sendScrollEvent(kScrollViewBounceRight);
            scrollEnabled = false;
        }
    };
    auto testLeft = [&]() {
        if (left + touchOffsetX <= m_leftBoundary) {
            realOffsetX = m_leftBoundary - left;
            sendScrollEvent(kScrollViewBounceLeft);
            scrollEnabled = false;
        }
    };
    auto testTop = [&]() {
        // With a top at 590, a boundary of 600 and an offset of 15, the result of 605 is too far,
        // so the offset becomes 10 and the top lands on 600.
        if (top + touchOffsetY >= m_topBoundary) {
            realOffsetY = m_topBoundary - top;
            sendScrollEvent(kScrollViewBounceTop);
            scrollEnabled = false;
        }
    };
    auto testBottom = [&]() {
        if (bottom + touchOffsetY <= m_bottomBoundary) {
            realOffsetY = m_bottomBoundary - bottom;
            sendScrollEvent(kScrollViewBounceBottom);
            scrollEnabled = false;
        }
    };
    // The sign of the move tells which gap is being closed: content going right closes one on the
    // right, content going up one at the top.
    if (touchOffsetX > 0.0f && touchOffsetY > 0.0f) {
        testRight();
        testTop();
    } else if (touchOffsetX < 0.0f && touchOffsetY > 0.0f) {
        testLeft();
        testTop();
    } else if (touchOffsetX < 0.0f && touchOffsetY < 0.0f) {
        testLeft();
        testBottom();
    } else if (touchOffsetX > 0.0f && touchOffsetY < 0.0f) {
        testRight();
        testBottom();
    } else if (touchOffsetX == 0.0f && touchOffsetY > 0.0f) {
        testTop();
    } else if (touchOffsetX < 0.0f && touchOffsetY == 0.0f) {
        testLeft();
    } else if (touchOffsetX == 0.0f && touchOffsetY < 0.0f) {
        testBottom();
    } else if (touchOffsetX > 0.0f && touchOffsetY == 0.0f) {
        testRight();
    } else {
        return true;
    }
    moveInnerContainer(realOffsetX, realOffsetY);
    return scrollEnabled;
}

void ScrollView::update(float dt) {
    // The slide goes before the bounce: a slide that ends past an edge starts the bounce, which
    // then takes its first step in the same frame.
    if (m_autoScroll) {
        stepAutoScroll(dt);
    }
    if (m_bouncing) {
        stepBounce(dt);
    }
    recordSlideTime(dt);
}

// ---- touches ----

void ScrollView::handlePressLogic(const WKPoint& touchPoint) {
    m_touchBeganPoint = convertToNodeSpace(touchPoint);
    m_touchMovingPoint = m_touchBeganPoint;
    // A press catches the content where it is, even in mid-bounce. The release calls
    // bounceBackIfNeeded again, so content held outside its edges still comes back.
    stopAutoScroll();
    stopBounce();
    m_slidTime = 0.0f;
    m_bePressed = true;
}

void ScrollView::handleMoveLogic(const WKPoint& touchPoint) {
    m_touchMovedPoint = convertToNodeSpace(touchPoint);
    // This is the travel since the previous call, not since the press. The view's own space does
    // not move with the content, so the two points are comparable.
    const WKPoint delta = m_touchMovedPoint - m_touchMovingPoint;
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_direction) {
        case kScrollViewDirectionVertical:
            scrollChildren(0.0f, delta.y);
            break;
        case kScrollViewDirectionHorizontal:
            scrollChildren(delta.x, 0.0f);
            break;
        case kScrollViewDirectionBoth:
            scrollChildren(delta.x, delta.y);
            break;
        default:
            break;
    }
}

void ScrollView::handleReleaseLogic(const WKPoint& touchPoint) {
    m_touchEndedPoint = convertToNodeSpace(touchPoint);
    // The end point must be stored first, because the slide's direction and speed come from it.
    endRecordSlidAction();
    m_bePressed = false;
}

void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) {
    switch (handleState) {
        case kWidgetTouchBegan:
            handlePressLogic(touchPoint);
            break;
        case kWidgetTouchMoved: {
            // The distance counts in any direction: 3 across and 4 up is 5, which is not yet more
            // than the limit of 5. The first move past it carries the content all the way from the
            // press point.
            const float offset = lengthOf(sender->getTouchStartPos() - touchPoint);
            // Small moves stay the content widget's: a tap may shiver.
            if (offset > m_childFocusCancelOffset) {
                sender->setFocused(false);
                handleMoveLogic(touchPoint);
            }
            break;
        }
        case kWidgetTouchEnded:
        // A cancelled touch is treated as a release, or the content would stay past its edge and
        // m_bePressed would stay set.
        case kWidgetTouchCancelled:
            handleReleaseLogic(touchPoint);
            break;
        default:
            break;
    }
}

void ScrollView::handleChildTouch(int phase, Widget* sender, const WKPoint& point) {
    interceptTouchEvent(phase, sender, point);
}

bool ScrollView::onTouchBegan(WKTouch* touch, WKEvent* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    if (m_hit) {
        handlePressLogic(m_touchStartPos);
    }
    return pass;
}

void ScrollView::onTouchMoved(WKTouch* touch, WKEvent* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(m_touchMovePos);
}

void ScrollView::onTouchEnded(WKTouch* touch, WKEvent* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void ScrollView::onTouchCancelled(WKTouch* touch, WKEvent* event) {
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void ScrollView::setScrollEventListener(WKObject* target, SEL_WidgetEvent selector) {
    // The target is not retained, so it must be cleared here before it is destroyed.
    m_pScrollViewEventListener = target;
    m_pfnScrollViewEventSelector = target ? selector : nullptr;
}

void ScrollView::sendScrollEvent(int eventType) {
    if (m_pScrollViewEventListener && m_pfnScrollViewEventSelector) {
        (m_pScrollViewEventListener->*m_pfnScrollViewEventSelector)(this, eventType);
    }
}

// ---- children: the inner container's ----

void ScrollView::addChild(WKNode* child) {
    if (child == nullptr) {
        // A null child has no order or tag to read, so the container's own add decides what to do
        // with it.
        m_pInnerContainer->addChild(child);
        return;
    }
    // The adds of a non-null child all go through addChildWithZTag, so a subclass can catch them
    // in one place.
    addChildWithZTag(child, child->getZOrder(), child->getTag());
}

void ScrollView::addChildWithZ(WKNode* child, int zOrder) {
    if (child == nullptr) {
        m_pInnerContainer->addChildWithZ(child, zOrder);
        return;
    }
    addChildWithZTag(child, zOrder, child->getTag());
}

void ScrollView::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    m_pInnerContainer->addChildWithZTag(child, zOrder, tag);
}

WKNode* ScrollView::getChildByTag(int tag) { return m_pInnerContainer->getChildByTag(tag); }

Widget* ScrollView::getChildByName(const char* name) { return m_pInnerContainer->getChildByName(name); }

WKArray* ScrollView::getChildren() { return m_pInnerContainer->getChildren(); }

unsigned int ScrollView::getChildrenCount() { return m_pInnerContainer->getChildrenCount(); }

void ScrollView::removeChild(WKNode* child) { removeChildWithCleanup(child, true); }

void ScrollView::removeChildWithCleanup(WKNode* child, bool cleanup) {
    m_pInnerContainer->removeChildWithCleanup(child, cleanup);
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { m_pInnerContainer->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::addNodeWithZTag(WKNode* node, int zOrder, int tag) {
    m_pInnerContainer->addNodeWithZTag(node, zOrder, tag);
}

WKNode* ScrollView::getNodeByTag(int tag) { return m_pInnerContainer->getNodeByTag(tag); }

WKArray* ScrollView::getNodes() { return m_pInnerContainer->getNodes(); }

void ScrollView::removeNode(WKNode* node) { m_pInnerContainer->removeNode(node); }

void ScrollView::removeNodeByTag(int tag) { m_pInnerContainer->removeNodeByTag(tag); }

void ScrollView::removeAllNodes() { m_pInnerContainer->removeAllNodes(); }

// ---- arrangement ----

void ScrollView::setLayoutType(int mode) { m_pInnerContainer->setLayoutType(mode); }

int ScrollView::getLayoutType() { return m_pInnerContainer->getLayoutType(); }

// The container is placed by scrolling, and the content is arranged by the container, so the
// view's own pass only clears its flag.
void ScrollView::doLayout() { m_doLayoutDirty = false; }

std::string ScrollView::getDescription() const { return "ScrollView"; }

// ---- cloning ----

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyClonedWidgetChildren(Widget* model) { Layout::copyClonedWidgetChildren(model); }

void ScrollView::copySpecialProperties(Widget* widget) {
    ScrollView* model = dynamic_cast<ScrollView*>(widget);
    if (model == nullptr) {
        return;
    }
    Layout::copySpecialProperties(widget);
    // The size is set while this view still has its own direction and bounce setting, so those
    // decide how the content shifts. The scroll position and the listener are not copied here.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->m_direction);
    setBounceEnabled(model->m_bounceEnabled);
    setInertiaScrollEnabled(model->m_inertiaScrollEnabled);
}


bool ScrollView::onMouseWheel(float dx, float dy) {
    if (m_direction == kScrollViewDirectionNone) {
        return false;
    }
    // A running slide would go on adding its own movement to the wheel's.
    m_autoScroll = false;
    // Towards the user shows what lies below (the content moves up) or,
    // sideways, what lies to the right.
    float offsetX = -dx * kWheelStep;
    float offsetY = -dy * kWheelStep;
    // When only dy is given, a horizontal view turns it into sideways movement: dy = -1 gives
    // -kWheelStep, so the content goes left and shows what lies to the right.
    if (m_direction == kScrollViewDirectionHorizontal && dx == 0.0f) {
        offsetX = dy * kWheelStep;
    }
    if (m_direction == kScrollViewDirectionHorizontal) {
        offsetY = 0.0f;
    } else if (m_direction == kScrollViewDirectionVertical) {
        offsetX = 0.0f;
    }
    scrollChildren(offsetX, offsetY);
    return true;
}

}  // namespace ui
}  // namespace wick
