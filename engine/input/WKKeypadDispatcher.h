#pragma once

#include "engine/base/WKObject.h"
#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKKeypadDelegate.h"

namespace wick {

class WKKeyboardDispatcher;

// Keypad message kinds for dispatchKeypadMSG.
enum wkKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

// The list of objects that want the back and menu keys, in registration
// order. A delegate is listed at most once: adding it again keeps its first
// registration, and one removal takes it away. Delivery goes through
// WKInputDelegateList, as every input dispatcher's does: changes made while
// keys are being delivered are applied after the delivery, and a delegate
// removed (or deleted) meanwhile gets nothing more, while every other one
// still gets this key and every later one. The host has no such keys of its
// own; a platform layer or a test delivers them through dispatchKeypadMSG.
class WKKeypadDispatcher : public WKObject {
public:
    // NULL is ignored.
    void addDelegate(WKKeypadDelegate* pDelegate);
    void removeDelegate(WKKeypadDelegate* pDelegate);
    bool containsDelegate(WKKeypadDelegate* pDelegate) { return m_delegates.contains(pDelegate); }

    // Calls the key's callback on every delegate in registration order;
    // false (nothing delivered) when the kind is unknown or dispatching is
    // off.
    bool dispatchKeypadMSG(wkKeypadMSGType nMsgType);
    // The back or menu that a key press stands for (Escape; Menu or F10),
    // after the keyboard dispatcher took the press: nothing when it held the
    // press back or a delegate swallowed it (the key wins: a delegate that
    // swallows Escape gets no back). An object reached both through
    // keyPressed and here for one press is named once in a log line: a
    // program acting on both would act twice.
    bool dispatchKeypadMSGForKey(wkKeypadMSGType nMsgType, WKKeyboardDispatcher* pKeys);

    // Off during a scene transition, as the other dispatchers are.
    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    unsigned int getHandlerCount() { return m_delegates.count(); }

private:
    WKInputDelegateList<WKKeypadDelegate> m_delegates;
    // Registration order, as ascending priorities.
    int m_nNextOrder = 0;
    bool m_bDispatchEvents = true;
    bool m_bBothNamed = false;
};

}  // namespace wick
