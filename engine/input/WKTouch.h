#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

// The platform event a touch set came with. Nothing in the engine reads it;
// every event argument handed to touch delegates is NULL.
class WKEvent : public WKObject {};

// One finger on the screen from its began event to its ended or cancelled
// event. Its id is the view's slot for it (0 to 4), not the platform's id.
// Points are design points with y growing downwards; getLocation gives the
// current point in GL coordinates.
class WKTouch : public WKObject {
public:
    WKTouch();

    int getID() const { return m_nId; }
    // The current point.
    WKPoint getLocationInView() const { return m_point; }
    WKPoint getPreviousLocationInView() const { return m_prevPoint; }
    WKPoint getStartLocationInView() const { return m_startPoint; }
    // The same points in GL coordinates (WKDirector::convertPointerToGL):
    // exact design points under the director's own projections.
    WKPoint getLocation() const;
    WKPoint getPreviousLocation() const;
    WKPoint getStartLocation() const;
    // Current minus previous, in GL coordinates.
    WKPoint getDelta() const;

    // The previous point becomes the old current one; the first call also
    // fixes the start point.
    void setTouchInfo(int id, float x, float y);

private:
    int m_nId;
    bool m_startPointCaptured;
    WKPoint m_startPoint;
    WKPoint m_point;
    WKPoint m_prevPoint;
};

}  // namespace wick
