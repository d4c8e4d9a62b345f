#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKKeyboardDispatcher;
class WKKeypadDelegate;
struct wkCArray;

// Keypad message kinds for dispatchKeypadMSG.
enum wkKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

// The list of objects that want the back and menu keys. One handler per
// registration: adding a delegate twice gives it two handlers, and one
// removal takes one away. Changes made while keys are being delivered are
// queued and applied after the delivery. The host has no such keys of its
// own; a platform layer or a test delivers them through dispatchKeypadMSG.
class WKKeypadDispatcher : public WKObject {
public:
    WKKeypadDispatcher();
    ~WKKeypadDispatcher() override;

    // Takes every handler of the delegate out of every dispatcher (marked
    // and skipped while a delivery runs, erased when it ends), and drops its
    // queued additions and removals. Only pointer comparisons: safe from the
    // delegate's destructor.
    static void forgetEverywhere(const WKKeypadDelegate* pDelegate);

    // NULL is ignored.
    void addDelegate(WKKeypadDelegate* pDelegate);
    void removeDelegate(WKKeypadDelegate* pDelegate);
    void forceAddDelegate(WKKeypadDelegate* pDelegate);
    // The first handler of the delegate goes; nothing when there is none.
    void forceRemoveDelegate(WKKeypadDelegate* pDelegate);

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

    unsigned int getHandlerCount();

protected:
    WKArray* m_pDelegates;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    wkCArray* m_pHandlersToAdd;
    wkCArray* m_pHandlersToRemove;

private:
    void forget(const WKKeypadDelegate* pDelegate);
    // Erases the handlers whose delegate was forgotten during a delivery.
    void eraseForgotten();

    bool m_bDispatchEvents = true;
    bool m_bForgotten = false;
    bool m_bBothNamed = false;
};

}  // namespace wick
