#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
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

    // NULL is ignored.
    void addDelegate(WKKeypadDelegate* pDelegate);
    void removeDelegate(WKKeypadDelegate* pDelegate);
    void forceAddDelegate(WKKeypadDelegate* pDelegate);
    // The first handler of the delegate goes; nothing when there is none.
    void forceRemoveDelegate(WKKeypadDelegate* pDelegate);

    // Calls the key's callback on every delegate in registration order;
    // false when the kind is unknown.
    bool dispatchKeypadMSG(wkKeypadMSGType nMsgType);

    unsigned int getHandlerCount();

protected:
    WKArray* m_pDelegates;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    wkCArray* m_pHandlersToAdd;
    wkCArray* m_pHandlersToRemove;
};

}  // namespace wick
