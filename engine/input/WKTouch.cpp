/*
 * Keeps a finger's start, previous and current points as the view gave them, and converts them to
 * GL coordinates on each request.
 */
#include "engine/input/WKTouch.h"

#include "engine/director/WKDirector.h"

namespace wick {

WKTouch::WKTouch() : m_nId(0), m_startPointCaptured(false) {}

WKPoint WKTouch::getLocation() const { return WKDirector::sharedDirector()->convertPointerToGL(m_point); }

WKPoint WKTouch::getPreviousLocation() const { return WKDirector::sharedDirector()->convertPointerToGL(m_prevPoint); }

WKPoint WKTouch::getStartLocation() const { return WKDirector::sharedDirector()->convertPointerToGL(m_startPoint); }

WKPoint WKTouch::getDelta() const { return getLocation() - getPreviousLocation(); }

void WKTouch::setTouchInfo(int id, float x, float y) {
    m_nId = id;
    // Must run before m_point is overwritten: after (10, 10) and then (14, 10), the previous point
    // is (10, 10).
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

}  // namespace wick
