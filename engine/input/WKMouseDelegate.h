#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKMouseButton.h"

namespace wick {

// Receives the mouse from the mouse dispatcher. Points are in GL
// coordinates of the view's design points (where a touch's getLocation puts
// the same spot), inside the picture or outside it (over the bars, or
// beyond the window while a button is held). The wheel comes in notches,
// fractions kept, in the window's sense: positive dy away from the user,
// positive dx to the right. The modifier keys held with an event are
// WKKeyboard::modifiers() while it is delivered.
//
// The left button also makes touches, as it always has; these callbacks
// come besides them.
class WKMouseDelegate {
public:
    // Leaves every mouse dispatcher: deleting a delegate that was never
    // removed is safe (a node delegate is kept alive while registered).
    virtual ~WKMouseDelegate() { WKInputDelegateList<WKMouseDelegate>::forgetEverywhere(this); }
    virtual void mouseMoved(WKPoint /*position*/) {}
    virtual void mousePressed(WKMouseButton /*button*/, WKPoint /*position*/) {}
    virtual void mouseReleased(WKMouseButton /*button*/, WKPoint /*position*/) {}
    virtual void mouseWheel(float /*dx*/, float /*dy*/) {}
    // Asked before a press, a move or a wheel movement is delivered to a
    // delegate registered as swallowing: whether it stops there, the mouse
    // being at the position. Every one, unless a delegate takes only those
    // over itself (a modal layer takes every one, so nothing under it
    // hovers). A release is not asked: it goes to the delegates its press
    // reached.
    virtual bool swallowsMouse(WKPoint /*position*/) { return true; }
};

}  // namespace wick
