#pragma once

#include "engine/input/WKAccelerometerDelegate.h"
#include "engine/input/WKKeypadDelegate.h"
#include "engine/input/WKTouchDelegate.h"

namespace wick {
namespace extension {

// The input side of an editor logic component: it registers itself with the
// shared director's touch dispatcher, accelerometer and keypad dispatcher
// when the matching input is switched on, and unregisters when it is
// switched off, as the engine's layers do. Every switch acts at once;
// switching to the current state does nothing, so nothing is registered
// twice.
//
// Touch mode 0 registers a standard (all touches at once) delegate at
// priority 0, mode 1 a targeted delegate at the touch priority that
// swallows the touches it claims; changing the mode or the priority while
// touch is on registers again. A targeted registration claims every touch
// it is offered.
//
// The class that mixes this in must also be a WKObject: the touch and keypad
// dispatchers keep a registered delegate alive through that side. The
// accelerometer does not, so the destructor hands it no delegate when it
// still holds this one. An owner that leaves the scene withdraws its
// registrations with withdrawInput (the switches stay on) and makes them
// again with restoreInput.
class WKInputDelegate : public WKTouchDelegate, public WKAccelerometerDelegate, public WKKeypadDelegate {
public:
    WKInputDelegate();
    ~WKInputDelegate() override;

    bool touchBegan(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchMoved(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchEnded(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchCancelled(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchesBegan(WKSet* pTouches, WKEvent* pEvent) override;
    void touchesMoved(WKSet* pTouches, WKEvent* pEvent) override;
    void touchesEnded(WKSet* pTouches, WKEvent* pEvent) override;
    void touchesCancelled(WKSet* pTouches, WKEvent* pEvent) override;

    void didAccelerate(WKAcceleration* pAccelerationValue) override;

    virtual bool isTouchEnabled() const;
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    // 0 all touches at once, 1 one touch at a time.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const;
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const;

protected:
    // Takes back every registration that is on; the switches keep their
    // state.
    void withdrawInput();
    // Makes every registration that is on and not made.
    void restoreInput();

private:
    void registerTouch();
    void unregisterTouch();
    void registerAccelerometer();
    void unregisterAccelerometer();
    void registerKeypad();
    void unregisterKeypad();

    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    int m_nTouchPriority;
    int m_nTouchMode;
    // What is registered now, which withdrawInput can make differ from the
    // switches above.
    bool m_bTouchRegistered;
    bool m_bAccelerometerRegistered;
    bool m_bKeypadRegistered;
};

}  // namespace extension
}  // namespace wick
