/*
 * Delivers back and menu to the registered delegates, either directly or on behalf of a key press.
 * The key route first consults the keyboard dispatcher's record of its last press, then joins the
 * direct route. No delegate can stop a message here, since none is registered as swallowing.
 */
#include "engine/input/WKKeypadDispatcher.h"

#include <typeinfo>

#include "engine/base/TypeInfo.h"
#include "engine/base/WKLog.h"
#include "engine/input/WKKeyboardDispatcher.h"

namespace wick {

void WKKeypadDispatcher::addDelegate(WKKeypadDelegate* pDelegate) {
    // The counter serves as the priority: delegates added first, second and third get 0, 1 and 2
    // and are served in that order.
    m_delegates.add(pDelegate, m_nNextOrder++, false);
}

void WKKeypadDispatcher::removeDelegate(WKKeypadDelegate* pDelegate) { m_delegates.remove(pDelegate); }

bool WKKeypadDispatcher::dispatchKeypadMSG(wkKeypadMSGType nMsgType) {
    if ((nMsgType != kTypeBackClicked && nMsgType != kTypeMenuClicked) || !m_bDispatchEvents) {
        return false;
    }
    m_delegates.deliver(
        [nMsgType](WKKeypadDelegate* d) {
            if (nMsgType == kTypeBackClicked) {
                d->keyBackClicked();
            } else {
                d->keyMenuClicked();
            }
        },
        [](WKKeypadDelegate*) { return false; });
    return true;
}

bool WKKeypadDispatcher::dispatchKeypadMSGForKey(wkKeypadMSGType nMsgType, WKKeyboardDispatcher* pKeys) {
    // Without a keyboard dispatcher there is no press to consult, and the message goes straight
    // on.
    if (pKeys && (!pKeys->isDispatchEvents() || pKeys->lastPressSwallowed())) {
        return false;
    }
    if (pKeys && !m_bBothNamed && m_bDispatchEvents) {
        m_delegates.forEach([this, pKeys, nMsgType](WKKeypadDelegate* d) {
            const void* whole = dynamic_cast<const void*>(d);
            // The flag is tested again because forEach carries on after a match; one log line is
            // written in this dispatcher's lifetime, however many objects qualify.
            if (m_bBothNamed || !pKeys->lastPressReached(whole)) {
                return;
            }
            m_bBothNamed = true;
            const char* callback = nMsgType == kTypeBackClicked ? "keyBackClicked" : "keyMenuClicked";
            WKLog("%s %p gets the key both as keyPressed and as %s: acting on both acts twice; swallow the key in "
                  "keyPressed (register as swallowing) to get no %s",
                  wkShortTypeName(typeid(*d)).c_str(), whole, callback, nMsgType == kTypeBackClicked ? "back" : "menu");
        });
    }
    // The log line does not hold the message back: the object it named still gets the callback.
    return dispatchKeypadMSG(nMsgType);
}

}  // namespace wick
