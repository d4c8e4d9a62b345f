#pragma once

namespace wick {

class WKEvent;
class WKSet;
class WKTouch;

// What a touch handler calls on the object it wraps. Targeted (one by one)
// registrations use the single-touch callbacks: answering true to touchBegan
// claims the touch, and only claimed touches are followed by moved, ended and
// cancelled. Standard registrations get the touch sets. Every delegate must
// also be a WKObject: its handler keeps it alive through that side.
class WKTouchDelegate {
public:
    WKTouchDelegate() {}
    virtual ~WKTouchDelegate() {}

    virtual bool touchBegan(WKTouch* /*pTouch*/, WKEvent* /*pEvent*/) { return false; }
    virtual void touchMoved(WKTouch* /*pTouch*/, WKEvent* /*pEvent*/) {}
    virtual void touchEnded(WKTouch* /*pTouch*/, WKEvent* /*pEvent*/) {}
    virtual void touchCancelled(WKTouch* /*pTouch*/, WKEvent* /*pEvent*/) {}

    virtual void touchesBegan(WKSet* /*pTouches*/, WKEvent* /*pEvent*/) {}
    virtual void touchesMoved(WKSet* /*pTouches*/, WKEvent* /*pEvent*/) {}
    virtual void touchesEnded(WKSet* /*pTouches*/, WKEvent* /*pEvent*/) {}
    virtual void touchesCancelled(WKSet* /*pTouches*/, WKEvent* /*pEvent*/) {}
};

}  // namespace wick
