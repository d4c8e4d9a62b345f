/*
 * Connects an object to the shared director's touch, accelerometer and keypad input, holding two
 * flags for each: the switch a caller set, and whether a registration is in place. The setters
 * store the switch and then call the matching register or unregister method. Withdrawing and
 * restoring change only the second flag, so the switches survive the time between. A register
 * method that finds no dispatcher leaves its flag false, and a later restoreInput tries again.
 */
#include "extensions/reader/components/WKInputDelegate.h"

#include "engine/director/WKDirector.h"
#include "engine/input/AccelerometerDispatcher.h"
#include "engine/input/WKAccelerometer.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKTouchDispatcher.h"

namespace wick {
namespace extension {

WKInputDelegate::WKInputDelegate()
    : m_bTouchEnabled(false),
      m_bAccelerometerEnabled(false),
      m_bKeypadEnabled(false),
      m_nTouchPriority(0),
      m_nTouchMode(0),
      m_bTouchRegistered(false),
      m_bAccelerometerRegistered(false),
      m_bKeypadRegistered(false) {}

WKInputDelegate::~WKInputDelegate() {
    // The accelerometer holds a bare pointer: a sample after this object is
    // gone must find no delegate rather than this one.
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
    // The test asks the dispatcher who its delegate is and ignores the registered flag, so another
    // object that has taken over since is left in place.
    if (accelerometer->getDelegate() == static_cast<WKAccelerometerDelegate*>(this)) {
        accelerometer->addDelegate(nullptr);
    }
}

// Returning true claims the touch, and registerTouch asks for claimed touches to be swallowed. An
// override that wants a touch to reach other targeted delegates returns false for it.
bool WKInputDelegate::touchBegan(WKTouch*, WKEvent*) {
    return true;
}
void WKInputDelegate::touchMoved(WKTouch*, WKEvent*) {}
void WKInputDelegate::touchEnded(WKTouch*, WKEvent*) {}
void WKInputDelegate::touchCancelled(WKTouch*, WKEvent*) {}
void WKInputDelegate::touchesBegan(WKSet*, WKEvent*) {}
void WKInputDelegate::touchesMoved(WKSet*, WKEvent*) {}
void WKInputDelegate::touchesEnded(WKSet*, WKEvent*) {}
void WKInputDelegate::touchesCancelled(WKSet*, WKEvent*) {}
void WKInputDelegate::didAccelerate(WKAcceleration*) {}

bool WKInputDelegate::isTouchEnabled() const {
    return m_bTouchEnabled;
}

// The switch is stored before anything is registered and stays on even when no dispatcher was
// there to take the registration. A second call with true then returns early; restoreInput is the
// call that makes the registration.
void WKInputDelegate::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) {
        return;
    }
    m_bTouchEnabled = enabled;
    if (enabled) {
        registerTouch();
    } else {
        unregisterTouch();
    }
}

bool WKInputDelegate::isAccelerometerEnabled() const {
    return m_bAccelerometerEnabled;
}

void WKInputDelegate::setAccelerometerEnabled(bool enabled) {
    if (m_bAccelerometerEnabled == enabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (enabled) {
        registerAccelerometer();
    } else {
        unregisterAccelerometer();
    }
}

bool WKInputDelegate::isKeypadEnabled() const {
    return m_bKeypadEnabled;
}

void WKInputDelegate::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (enabled) {
        registerKeypad();
    } else {
        unregisterKeypad();
    }
}

// The off and on pair is needed because setTouchEnabled(true) alone would return early with the
// switch already on. The new mode is stored first, so the registration made by the second call
// uses it.
void WKInputDelegate::setTouchMode(int mode) {
    if (m_nTouchMode == mode) {
        return;
    }
    m_nTouchMode = mode;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int WKInputDelegate::getTouchMode() const {
    return m_nTouchMode;
}

// In mode 0 the stored priority is not passed on: with priority 5 the delegate is still added at
// 0, and 5 takes effect once the mode changes.
void WKInputDelegate::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) {
        return;
    }
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int WKInputDelegate::getTouchPriority() const {
    return m_nTouchPriority;
}

void WKInputDelegate::withdrawInput() {
    unregisterTouch();
    unregisterAccelerometer();
    unregisterKeypad();
}

void WKInputDelegate::restoreInput() {
    if (m_bTouchEnabled && !m_bTouchRegistered) {
        registerTouch();
    }
    if (m_bAccelerometerEnabled && !m_bAccelerometerRegistered) {
        registerAccelerometer();
    }
    if (m_bKeypadEnabled && !m_bKeypadRegistered) {
        registerKeypad();
    }
}

void WKInputDelegate::registerTouch() {
    WKTouchDispatcher* dispatcher = WKDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    // Only 0 selects the standard form; 1, 2 or -1 would register a targeted delegate alike.
    if (m_nTouchMode == 0) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
    m_bTouchRegistered = true;
}

void WKInputDelegate::unregisterTouch() {
    if (!m_bTouchRegistered) {
        return;
    }
    // The flag is cleared before the dispatcher is called, since removal may drop the last
    // reference to this object; no member is touched after it.
    m_bTouchRegistered = false;
    WKTouchDispatcher* dispatcher = WKDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher) {
        dispatcher->removeDelegate(this);
    }
}

void WKInputDelegate::registerAccelerometer() {
    WKAccelerometer* accelerometer = WKDirector::sharedDirector()->getAccelerometer();
    if (!accelerometer) {
        return;
    }
    accelerometer->setDelegate(this);
    m_bAccelerometerRegistered = true;
}

void WKInputDelegate::unregisterAccelerometer() {
    if (!m_bAccelerometerRegistered) {
        return;
    }
    m_bAccelerometerRegistered = false;
    // Another delegate may have taken the accelerometer since; it keeps it.
    if (AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate() !=
        static_cast<WKAccelerometerDelegate*>(this)) {
        return;
    }
    WKAccelerometer* accelerometer = WKDirector::sharedDirector()->getAccelerometer();
    if (accelerometer) {
        accelerometer->setDelegate(nullptr);
    }
}

void WKInputDelegate::registerKeypad() {
    WKKeypadDispatcher* dispatcher = WKDirector::sharedDirector()->getKeypadDispatcher();
    if (!dispatcher) {
        return;
    }
    dispatcher->addDelegate(this);
    m_bKeypadRegistered = true;
}

void WKInputDelegate::unregisterKeypad() {
    if (!m_bKeypadRegistered) {
        return;
    }
    m_bKeypadRegistered = false;
    WKKeypadDispatcher* dispatcher = WKDirector::sharedDirector()->getKeypadDispatcher();
    if (dispatcher) {
        dispatcher->removeDelegate(this);
    }
}

}  // namespace extension
}  // namespace wick
