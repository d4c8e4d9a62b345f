#pragma once

namespace wick {

class WKEvent;
class WKSet;

// What the GL view hands each touch event to: the set of touches of one
// event, in design coordinates.
class EGLTouchDelegate {
public:
    virtual void touchesBegan(WKSet* touches, WKEvent* pEvent) = 0;
    virtual void touchesMoved(WKSet* touches, WKEvent* pEvent) = 0;
    virtual void touchesEnded(WKSet* touches, WKEvent* pEvent) = 0;
    virtual void touchesCancelled(WKSet* touches, WKEvent* pEvent) = 0;

    virtual ~EGLTouchDelegate() {}
};

}  // namespace wick
